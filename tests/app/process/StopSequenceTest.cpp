// Stopping a program on real processes: one that closes at once, one that ignores WM_CLOSE, one
// that leaves children behind, a console program, and one out of reach of any job; then how the
// outcome reads in the history.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include "app/process/ProcessExec.h"
#include "app/process/ProcessJob.h"
#include "app/process/StopRules.h"
#include "app/process/StopSequence.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"

namespace {
const wchar_t kStopProbe[] = L"vivorin_stop_probe.exe";
const wchar_t kConsole[] = L"vivorin_stop_console.exe";

// Whether process `id` shows a top-level window: only then can it be asked to close.
bool HasVisibleWindow(unsigned long id)
{
    struct TQuery {
        unsigned long Id;
        bool Found;
    } query{id, false};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) {
            auto* q = reinterpret_cast<TQuery*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(hwnd, &pid);
            if (pid == q->Id && ::IsWindowVisible(hwnd)) q->Found = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&query));
    return query.Found;
}

class StopSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Under Wine the first program that needs the desktop starts its host (explorer.exe) as a
        // child: that must be this test program, never a program in a job that a test ends.
        ::GetDesktopWindow();
        probe_ = scratch_.CopyProgram(ProbeExe(), kStopProbe);
        console_ = scratch_.CopyProgram(ConsoleExe(), kConsole);
    }
    void TearDown() override
    {
        KillAllNamed(kStopProbe);
        KillAllNamed(kConsole);
    }

    // Starts `path` in a job of its own (or without one) and waits until `processes` of its name
    // run and, with `window`, its window is up.
    TExecutableStart Launch(const std::wstring& path, const std::wstring& arguments, size_t processes, bool window,
                            bool inJob = true)
    {
        TExecutableStart start = inJob ? LaunchProcessInJob(path, arguments, L"", SW_SHOWNOACTIVATE, *job_)
                                       : LaunchProcess(path, arguments, L"", SW_SHOWNOACTIVATE);
        EXPECT_TRUE(start.Started());
        const std::wstring name = path.substr(path.rfind(L'\\') + 1);
        EXPECT_TRUE(PumpUntil(
            [&] { return ProcessIdsNamed(name).size() == processes && (!window || HasVisibleWindow(start.Id)); },
            5000));
        return start;
    }

    // Stops and waits for the outcome; `startSeconds` is how long Start itself took.
    TStopOutcome Stop(const TExecutableStart& start, double wait, bool inJob = true)
    {
        std::optional<TStopOutcome> done;
        sequence_.OnDone = [&](const TStopOutcome& outcome) { done = outcome; };
        const ULONGLONG before = ::GetTickCount64();
        EXPECT_TRUE(sequence_.Start(start.Process.get(), inJob ? job_ : nullptr, wait));
        startSeconds_ = static_cast<double>(::GetTickCount64() - before) / 1000;
        EXPECT_FALSE(done) << "reported from inside Start";
        EXPECT_TRUE(sequence_.Running());
        EXPECT_FALSE(sequence_.Start(start.Process.get(), job_, wait)) << "a second stop while one runs";
        EXPECT_TRUE(PumpUntil([&] { return done.has_value(); }, static_cast<unsigned>(wait * 1000) + 5000));
        EXPECT_FALSE(sequence_.Running());
        return done.value_or(TStopOutcome{});
    }

    static unsigned long ExitCode(const TExecutableStart& start)
    {
        DWORD code = 0;
        ::WaitForSingleObject(start.Process.get(), 5000);
        ::GetExitCodeProcess(start.Process.get(), &code);
        return code;
    }

    TScratchFolder scratch_{L"vivorin_stop"};
    std::wstring probe_;
    std::wstring console_;
    std::shared_ptr<TProcessJob> job_ = std::make_shared<TProcessJob>();
    TStopSequence sequence_;
    double startSeconds_ = 0;
};

// The cases that measure how long a stop or its start took.
class StopSequenceTiming : public StopSequenceTest {};

TEST_F(StopSequenceTiming, AProgramThatClosesAtOnceIsClosedNotEnded)
{
    TExecutableStart start = Launch(probe_, L"window code=7", 1, true);
    const TStopOutcome outcome = Stop(start, 5);
    EXPECT_TRUE(outcome.Closed);
    EXPECT_LT(outcome.Seconds, 2) << "the wait was not cut short by the close";
    EXPECT_EQ(outcome.WindowsAsked, 1);
    EXPECT_EQ(outcome.ProcessesEnded, 0);
    EXPECT_FALSE(outcome.ProcessOnly);
    EXPECT_EQ(outcome.Error, 0u);
    EXPECT_EQ(ExitCode(start), 7u) << "its own exit code: it ended by itself";
}

TEST_F(StopSequenceTiming, AProgramThatIgnoresTheCloseIsEndedWithItsChildAfterTheWait)
{
    TExecutableStart start = Launch(probe_, L"noclose spawn=1", 2, true);
    const ULONGLONG before = ::GetTickCount64();
    const TStopOutcome outcome = Stop(start, 0.6);
    const double took = static_cast<double>(::GetTickCount64() - before) / 1000;
    EXPECT_LT(startSeconds_, 0.3) << "Start must not wait for the program";
    EXPECT_GE(took, 0.55);
    EXPECT_FALSE(outcome.Closed);
    EXPECT_DOUBLE_EQ(outcome.Seconds, 0.6);
    EXPECT_EQ(outcome.WindowsAsked, 1);
    EXPECT_EQ(outcome.ProcessesEnded, 2);
    EXPECT_EQ(ExitCode(start), kStoppedExitCode);
    EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kStopProbe) == 0; }, 5000)) << "its child was left behind";
}

TEST_F(StopSequenceTiming, WhatAClosedProgramLeftRunningIsEndedAtOnce)
{
    // Two generations without windows below a program that closes.
    TExecutableStart start = Launch(probe_, L"window spawn=2", 3, true);
    const TStopOutcome outcome = Stop(start, 5);
    EXPECT_TRUE(outcome.Closed);
    EXPECT_LT(outcome.Seconds, 2);
    EXPECT_EQ(outcome.ProcessesEnded, 2);
    EXPECT_EQ(ExitCode(start), 0u);
    EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kStopProbe) == 0; }, 5000));
}

// A frozen program: its window is asked to close by a posted request, so Start returns at once
// although nothing answers, and the program is ended after the wait. A sent request would hold
// this thread until the program ends by itself, 8 s later: a bound far below that holds under
// any load, so the case needs no timing run.
TEST_F(StopSequenceTest, AFrozenProgramIsAskedToCloseWithoutHoldingTheThread)
{
    TExecutableStart start = Launch(probe_, L"hang exit=8000", 1, true);
    const HWND window = TopWindowOf(start.Id, L"VivorinProbe");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            DWORD_PTR result = 0;
            return !::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 200, &result);
        },
        5000))
        << "the probe did not freeze";
    const TStopOutcome outcome = Stop(start, 0.5);
    EXPECT_LT(startSeconds_, 4.0) << "Start waited for the frozen window";
    EXPECT_EQ(outcome.WindowsAsked, 1);
    EXPECT_FALSE(outcome.Closed);
    EXPECT_EQ(outcome.ProcessesEnded, 1);
    EXPECT_EQ(ExitCode(start), kStoppedExitCode);
}

TEST_F(StopSequenceTest, WithoutAJobOnlyTheProgramItselfIsEnded)
{
    // An elevated start cannot be joined to a job: its children are out of reach.
    TExecutableStart start = Launch(probe_, L"noclose spawn=1", 2, true, false);
    const TStopOutcome outcome = Stop(start, 0.3, false);
    EXPECT_FALSE(outcome.Closed);
    EXPECT_TRUE(outcome.ProcessOnly);
    EXPECT_EQ(outcome.ProcessesEnded, 1);
    EXPECT_EQ(ExitCode(start), kStoppedExitCode);
    PumpFor(200);
    EXPECT_EQ(CountProcessesNamed(kStopProbe), 1) << "the child runs on";
}

TEST_F(StopSequenceTest, AConsoleProgramIsToldToClose)
{
    const std::wstring record = scratch_ / L"event.txt";
    TExecutableStart start = Launch(console_, L"\"" + record + L"\"", 1, false);
    // Its console's window belongs to the console host, which runs in the job too.
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<unsigned long> ids = job_->ProcessIds();
        return std::any_of(ids.begin(), ids.end(), HasVisibleWindow);
    }, 5000)) << "no console window came up";
    const TStopOutcome outcome = Stop(start, 2);
    EXPECT_GE(outcome.WindowsAsked, 1) << "its console's window";
    if (RunningUnderWine()) {
        // Wine's console host either ends its programs when its window closes, without the
        // event, or (seen with Wine 8.0 here) takes the close and does nothing: then the wait
        // runs out and the program is ended like any other.
        if (outcome.Closed) {
            EXPECT_EQ(ExitCode(start), 0u);
        } else {
            EXPECT_GE(outcome.ProcessesEnded, 1);
            EXPECT_EQ(ExitCode(start), kStoppedExitCode);
        }
    } else {
        EXPECT_TRUE(outcome.Closed);
        EXPECT_EQ(ExitCode(start), 0x40u + CTRL_CLOSE_EVENT);
        EXPECT_EQ(ReadBytes(record), std::to_string(CTRL_CLOSE_EVENT));
    }
}

TEST_F(StopSequenceTest, AConsoleProgramOutsideAnyJobIsToldToCloseThroughItsConsole)
{
    // Its console host is in no job of ours: Vivorin, which has no console of its own, joins the
    // program's console for a moment to learn its window. This test program has one, and may
    // leave it only when its output does not go there.
    const DWORD output = ::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE));
    if (output == FILE_TYPE_CHAR) GTEST_SKIP() << "the output goes to this program's console";
    ::FreeConsole();
    TExecutableStart start = Launch(console_, L"", 1, false, false);
    PumpFor(300);
    const TStopOutcome outcome = Stop(start, 5, false);
    EXPECT_TRUE(outcome.Closed);
    EXPECT_EQ(outcome.WindowsAsked, 1);
    EXPECT_EQ(outcome.ProcessesEnded, 0);
}

TEST_F(StopSequenceTest, AProgramAlreadyGoneIsReportedClosedLaterAndAStopCanBeDropped)
{
    TExecutableStart gone = Launch(probe_, L"exit=0", 0, false);
    ASSERT_EQ(::WaitForSingleObject(gone.Process.get(), 5000), WAIT_OBJECT_0);
    TStopOutcome outcome = Stop(gone, 5);
    EXPECT_TRUE(outcome.Closed);
    EXPECT_EQ(outcome.WindowsAsked, 0);
    EXPECT_EQ(outcome.ProcessesEnded, 0);

    // A stop dropped on the way ends nothing and reports nothing.
    TExecutableStart start = Launch(probe_, L"noclose", 1, true);
    bool reported = false;
    {
        TStopSequence dropped;
        dropped.OnDone = [&](const TStopOutcome&) { reported = true; };
        ASSERT_TRUE(dropped.Start(start.Process.get(), job_, 0.2));
    }
    PumpFor(500);
    EXPECT_FALSE(reported);
    EXPECT_EQ(::WaitForSingleObject(start.Process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

struct DetailCase {
    const char* name;
    TStopOutcome outcome;
    const wchar_t* error;
    const wchar_t* text;
};

class StopDetail : public ::testing::TestWithParam<DetailCase> {};

TEST_P(StopDetail, Reads)
{
    EXPECT_EQ(StopDetailText(GetParam().outcome, GetParam().error), GetParam().text);
}

TStopOutcome Outcome(bool closed, double seconds, int ended, unsigned long error = 0)
{
    TStopOutcome outcome;
    outcome.Closed = closed;
    outcome.Seconds = seconds;
    outcome.ProcessesEnded = ended;
    outcome.Error = error;
    return outcome;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StopDetail,
    ::testing::Values(DetailCase{"Closed", Outcome(true, 1.24, 0), L"", L"closed after 1.2 s"},
                      DetailCase{"ClosedFast", Outcome(true, 0.04, 0), L"", L"closed after 0.0 s"},
                      DetailCase{"ClosedLeavingOne", Outcome(true, 0.4, 1), L"", L"closed after 0.4 s, 1 process ended"},
                      DetailCase{"Ended", Outcome(false, 5, 2), L"", L"ended after 5 s, 2 processes ended"},
                      DetailCase{"EndedAlone", Outcome(false, 5, 1), L"", L"ended after 5 s, 1 process ended"},
                      DetailCase{"LongWait", Outcome(false, 300, 3), L"", L"ended after 5 min 00 s, 3 processes ended"},
                      DetailCase{"NotEnded", Outcome(false, 5, 0, 5), L"Access is denied. (error 5)",
                                 L"not ended after 5 s: Access is denied. (error 5)"},
                      DetailCase{"ClosedRestNotEnded", Outcome(true, 2.5, 0, 5), L"Access is denied. (error 5)",
                                 L"closed after 2.5 s; what it started was not ended: Access is denied. (error 5)"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
