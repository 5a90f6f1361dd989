// A started program's job on real process trees: every generation is in it, also after its
// parent has gone, all of them end together, and letting go of the job ends nothing.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/process/ProcessExec.h"
#include "app/process/ProcessJob.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"

namespace {
const wchar_t kJobProbe[] = L"vivorin_job_probe.exe";

class ProcessJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Under Wine the first program that needs the desktop starts its host (explorer.exe) as a
        // child: that must be this test program, never a program in a job that a test ends.
        ::GetDesktopWindow();
        probe_ = scratch_.CopyProgram(ProbeExe(), kJobProbe);
    }
    void TearDown() override { KillAllNamed(kJobProbe); }

    TExecutableStart Launch(const std::wstring& arguments, TProcessJob& job)
    {
        return LaunchProcessInJob(probe_, arguments, L"", SW_SHOWNOACTIVATE, job);
    }
    static bool ProbesAre(size_t count)
    {
        return PumpUntil([&] { return ProcessIdsNamed(kJobProbe).size() == count; }, 5000);
    }
    static std::vector<unsigned long> Sorted(std::vector<unsigned long> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    TScratchFolder scratch_{L"vivorin_job"};
    std::wstring probe_;
};

TEST_F(ProcessJobTest, EveryGenerationIsInTheJobAndEndsWithIt)
{
    TProcessJob job;
    ASSERT_TRUE(job.Valid());
    TExecutableStart start = Launch(L"spawn=2", job);
    ASSERT_TRUE(start.Started());
    EXPECT_FALSE(start.Thread) << "the thread is resumed and let go";
    EXPECT_TRUE(job.Contains(start.Process.get()));
    ASSERT_TRUE(ProbesAre(3));
    // The grandchild too, which its parent started without any word of a job.
    EXPECT_EQ(Sorted(job.ProcessIds()), Sorted(ProcessIdsNamed(kJobProbe)));

    const TJobMemory memory = job.Memory();
    EXPECT_EQ(memory.Processes, 3);
    EXPECT_EQ(memory.Unread, 0);
    // Read from the commit charge (PagefileUsage): Wine 8 leaves PrivateUsage at 0 for every process.
    EXPECT_GT(memory.PrivateBytes, 3u * 64 * 1024) << "each process commits more than that";

    int ended = 0;
    ASSERT_TRUE(job.TerminateAll(9, ended));
    EXPECT_EQ(ended, 3);
    EXPECT_TRUE(ProbesAre(0));
    DWORD code = 0;
    EXPECT_TRUE(::GetExitCodeProcess(start.Process.get(), &code));
    EXPECT_EQ(code, 9u);
    EXPECT_TRUE(job.ProcessIds().empty());
    EXPECT_EQ(job.Memory().Processes, 0);
}

TEST_F(ProcessJobTest, AnOrphanStaysInTheJob)
{
    // The program ends at once and leaves its child running: no parent leads to it any more.
    TProcessJob job;
    TExecutableStart start = Launch(L"spawn=1 exit=0", job);
    ASSERT_TRUE(start.Started());
    ASSERT_EQ(::WaitForSingleObject(start.Process.get(), 5000), WAIT_OBJECT_0);
    ASSERT_TRUE(ProbesAre(1));
    EXPECT_EQ(job.ProcessIds(), ProcessIdsNamed(kJobProbe));
    int ended = 0;
    EXPECT_TRUE(job.TerminateAll(1, ended));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(ProbesAre(0));
}

TEST_F(ProcessJobTest, LettingGoOfTheJobEndsNothing)
{
    TExecutableStart start;
    {
        TProcessJob job;
        start = Launch(L"spawn=1", job);
        ASSERT_TRUE(start.Started());
        ASSERT_TRUE(ProbesAre(2));
    }
    // Vivorin's end closes its handles: the programs it watches run on.
    PumpFor(300);
    EXPECT_EQ(::WaitForSingleObject(start.Process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(CountProcessesNamed(kJobProbe), 2);
}

TEST_F(ProcessJobTest, AProgramTheJobCannotTakeRunsAllTheSame)
{
    TProcessJob job;
    TProcessJob gone = std::move(job);  // `job` is left without a job object
    EXPECT_FALSE(job.Valid());
    TExecutableStart start = Launch(L"", job);
    ASSERT_TRUE(start.Started());
    EXPECT_FALSE(job.Contains(start.Process.get()));
    EXPECT_FALSE(gone.Contains(start.Process.get()));
    EXPECT_EQ(::WaitForSingleObject(start.Process.get(), 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "left suspended";
    int ended = -1;
    EXPECT_FALSE(job.TerminateAll(1, ended));
    EXPECT_EQ(ended, 0);

    // A handle without the rights a job needs is refused.
    const UniqueHandle limited(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, start.Id));
    ASSERT_TRUE(limited);
    EXPECT_FALSE(gone.Assign(limited.get()));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(ProcessJobTest, AProcessInAnotherJobIsNestedIntoOurs)
{
    // Windows 8 and later nest jobs; Wine 8 does too. (Windows 7 refused: ERROR_ACCESS_DENIED.)
    TProcessJob outer;
    TExecutableStart start = Launch(L"", outer);
    ASSERT_TRUE(outer.Contains(start.Process.get()));
    TProcessJob inner;
    ASSERT_TRUE(inner.Assign(start.Process.get())) << ::GetLastError();
    EXPECT_TRUE(inner.Contains(start.Process.get()));
    EXPECT_TRUE(outer.Contains(start.Process.get()));
    int ended = 0;
    EXPECT_TRUE(inner.TerminateAll(1, ended));
    EXPECT_EQ(ended, 1);
}

// A launcher or updater that starts its child outside its job (CREATE_BREAKAWAY_FROM_JOB) starts it
// fine, and that child is not the job's: ending the job leaves it running. Windows refuses such a
// start (access denied) in a job without JOB_OBJECT_LIMIT_BREAKAWAY_OK, so there the job's limit
// is read too. Wine 8 lets any process break away, and answers a query of a job's limits with
// zeros.
TEST_F(ProcessJobTest, AChildStartedOutsideTheJobStartsAndOutlivesIt)
{
    TProcessJob job;
    if (!RunningUnderWine()) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        ASSERT_TRUE(::QueryInformationJobObject(job.Handle(), JobObjectExtendedLimitInformation, &limits,
                                                sizeof(limits), nullptr));
        EXPECT_EQ(limits.BasicLimitInformation.LimitFlags, static_cast<DWORD>(JOB_OBJECT_LIMIT_BREAKAWAY_OK));
    }

    TExecutableStart start = Launch(L"breakaway", job);
    ASSERT_TRUE(start.Started());
    if (!ProbesAre(2)) {
        DWORD code = 0;
        ::GetExitCodeProcess(start.Process.get(), &code);
        FAIL() << "the child was not started; the launcher's exit code: " << code;
    }
    EXPECT_EQ(job.ProcessIds(), std::vector<unsigned long>{start.Id});
    int ended = 0;
    ASSERT_TRUE(job.TerminateAll(1, ended));
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(::WaitForSingleObject(start.Process.get(), 5000), WAIT_OBJECT_0);
    PumpFor(200);
    EXPECT_EQ(CountProcessesNamed(kJobProbe), 1) << "the child that broke away was ended with the job";
}
}  // namespace
