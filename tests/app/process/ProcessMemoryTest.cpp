// Reading a running program's private memory: a probe holding 50 MB against one holding none.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdint>
#include "app/watch/MemoryRules.h"
#include "app/process/ProcessExec.h"
#include "app/process/ProcessMemory.h"
#include "support/Processes.h"
#include "ui/Handles.h"

namespace {
// A probe that is ended with the test, whatever the test's outcome.
class TProbeRun {
public:
    explicit TProbeRun(const std::wstring& arguments)
        : start_(LaunchProcess(ProbeExe(), arguments, L"", SW_SHOWNOACTIVATE))
    {
    }
    ~TProbeRun()
    {
        if (!start_.Process) return;
        ::TerminateProcess(start_.Process.get(), 0);
        ::WaitForSingleObject(start_.Process.get(), 5000);
    }
    HANDLE Process() const { return start_.Process.get(); }
    unsigned long Id() const { return start_.Id; }

private:
    TExecutableStart start_;
};

// The figure once the probe has started: it allocates before it first waits for messages.
std::uint64_t StartedPrivateBytes(HANDLE process)
{
    ::WaitForInputIdle(process, 5000);
    std::uint64_t bytes = 0;
    EXPECT_TRUE(ReadPrivateBytes(process, bytes));
    return bytes;
}

// Wine leaves PrivateUsage at zero and fills in PagefileUsage, the same figure on Windows: the
// fallback is what these readings take under Wine.
TEST(ProcessMemory, ReadsWhatAProgramHolds)
{
    TProbeRun holding(L"alloc=50");
    TProbeRun idle(L"alloc=0");
    ASSERT_TRUE(holding.Process() && idle.Process());
    const std::uint64_t held = StartedPrivateBytes(holding.Process());
    const std::uint64_t base = StartedPrivateBytes(idle.Process());
    ASSERT_GT(base, 0u);
    // The 50 MB and a little more for what allocating them costs.
    EXPECT_GE(held - base, 50 * kBytesPerMB);
    EXPECT_LE(held - base, 52 * kBytesPerMB) << held << " " << base;
    EXPECT_TRUE(OverMemoryLimit(held, 50));
    EXPECT_FALSE(OverMemoryLimit(base, 50));
}

TEST(ProcessMemory, NoFigureWithoutTheRight)
{
    TProbeRun probe(L"alloc=1");
    ASSERT_TRUE(probe.Process());
    std::uint64_t bytes = 12345;
    const UniqueHandle waitOnly(::OpenProcess(SYNCHRONIZE, FALSE, probe.Id()));
    ASSERT_TRUE(waitOnly);
    EXPECT_FALSE(ReadPrivateBytes(waitOnly.get(), bytes));
    EXPECT_FALSE(ReadPrivateBytes(nullptr, bytes));
    EXPECT_EQ(bytes, 12345u);
}
}  // namespace
