// The running executable's path, and the one helper that starts an executable for every caller.
#include <windows.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>
#include "io/Executables.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Handles.h"

namespace fs = std::filesystem;

namespace {

TEST(ExecutablePath, IsThisProgramsFullPath)
{
    const std::wstring self = ExecutablePath();
    wchar_t reported[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, reported, MAX_PATH);
    EXPECT_EQ(self, reported);
    EXPECT_TRUE(self.ends_with(L"\\test_io.exe"));
    EXPECT_TRUE(fs::is_regular_file(self));
}

DWORD PriorityClassOf(DWORD processId)
{
    const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    return process ? ::GetPriorityClass(process.get()) : 0;
}

TEST(StartExecutable, StartsWithTheCallersPriorityAndRefusesAQuote)
{
    TScratchFolder folder{L"vivorin start"};
    const std::wstring exe = folder.CopyTarget(L"vivorin start target.exe");
    const std::wstring name = L"vivorin start target.exe";

    // Each caller's own flags reach the new process (self-deletion: idle; the watched program: normal).
    for (const DWORD priority : {DWORD{IDLE_PRIORITY_CLASS}, DWORD{NORMAL_PRIORITY_CLASS}}) {
        ASSERT_TRUE(StartExecutable(exe, SW_HIDE, priority | CREATE_NEW_CONSOLE));
        std::vector<unsigned long> ids;
        ASSERT_TRUE(PumpUntil([&] { return !(ids = ProcessIdsNamed(name)).empty(); }, 5000));
        ASSERT_EQ(ids.size(), 1u);
        // Wine (8.0) starts every process at normal priority whatever the flags say.
        if (!RunningUnderWine()) {
            EXPECT_EQ(PriorityClassOf(ids[0]), priority);
        }
        KillAllNamed(name);
    }

    // The quote would end the quoted name; the text after it would reach the program.
    EXPECT_FALSE(StartExecutable(exe + L"\" x", SW_HIDE, NORMAL_PRIORITY_CLASS));
    EXPECT_FALSE(StartExecutable(folder / L"missing.exe", SW_HIDE, NORMAL_PRIORITY_CLASS));
    PumpFor(200);
    EXPECT_TRUE(ProcessIdsNamed(name).empty());
}

}  // namespace
