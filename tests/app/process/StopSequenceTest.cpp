// Stopping a program on real processes: one that closes at once, one that ignores WM_CLOSE, one
// that leaves children behind, console programs asked by the ladder's steps (one that answers
// Ctrl+C, one deaf to every event, two at once), and one out of reach of any job; then how the
// steps and the outcome read in the history.
#include <gtest/gtest.h>
#include <filesystem>
#include <windows.h>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include "app/process/ProcessExec.h"
#include "app/process/ProcessJob.h"
#include "app/process/ProgramLaunch.h"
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
        sequence_.HelperPath = BinFolder() + L"Vivorin.exe";
        sequence_.OnStep = [this](const TStopStepRecord& step) { steps_.push_back(step); };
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

    // Starts the console fixture as a watched program is started, hidden: a console of its own
    // whose window is never shown.
    TExecutableStart LaunchHiddenConsole(const std::wstring& arguments, TProcessJob& job)
    {
        TLaunchOptions options;
        options.Path = console_;
        options.Arguments = arguments;
        options.Window = TLaunchWindow::Hidden;
        TProgramStart start = LaunchProgramInJob(options, job);
        EXPECT_TRUE(start.Program.Started()) << start.Program.Error;
        return std::move(start.Program);
    }

    // The console steps recorded, as "Ctrl+C sent" ... texts.
    std::vector<std::wstring> ConsoleSteps() const
    {
        std::vector<std::wstring> texts;
        for (const TStopStepRecord& step : steps_)
            if (step.Console) texts.push_back(StopStepText(step, L"error " + std::to_wstring(step.HelperExit)));
        return texts;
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
    std::vector<TStopStepRecord> steps_;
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
    // A window program, asked as ever; it has no console, and that is no failure to record.
    EXPECT_FALSE(outcome.CtrlC);
    EXPECT_EQ(StopDetailText(outcome).rfind(L"closed after WM_CLOSE in ", 0), 0u);
    ASSERT_FALSE(steps_.empty());
    EXPECT_EQ(StopStepText(steps_[0], L""), L"WM_CLOSE to 1 window");
    for (const TStopStepRecord& step : steps_)
        if (step.Console) EXPECT_EQ(StopStepText(step, L""), L"");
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

// A hidden console program gets Ctrl+C first, answers it with its last line and ends by itself;
// the outcome names the step.
TEST_F(StopSequenceTest, AHiddenConsoleProgramGetsCtrlCFirst)
{
    const std::wstring notes = scratch_ / L"notes.txt";
    TExecutableStart start = LaunchHiddenConsole(L"--events \"" + notes + L"\" --sleep 60000", *job_);
    ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kConsole) == 1; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(notes); }, 5000)) << "its handler is not in place";
    const TStopOutcome outcome = Stop(start, 20);
    EXPECT_TRUE(outcome.Closed);
    EXPECT_TRUE(outcome.CtrlC);
    EXPECT_EQ(outcome.Last, TStopStep::Ask);
    EXPECT_LT(outcome.Seconds, 10) << "not ended by its Ctrl+C";
    EXPECT_EQ(ExitCode(start), 0x40u + CTRL_C_EVENT);
    EXPECT_EQ(ReadBytes(notes), std::to_string(CTRL_C_EVENT)) << "one event, Ctrl+C";
    EXPECT_EQ(ConsoleSteps(), std::vector<std::wstring>{L"Ctrl+C sent"});
    EXPECT_EQ(StopDetailText(outcome).rfind(L"closed after Ctrl+C in ", 0), 0u) << StopDetailText(outcome).c_str();
}

// A console program deaf to every event: Ctrl+C, then at half the wait Ctrl+Break, then its
// console is closed, and at the wait it is ended by force. (A wait long enough for each helper,
// started anew for each step, to answer under Wine on a busy machine.)
TEST_F(StopSequenceTest, AConsoleProgramDeafToEveryEventIsEndedByForceAtTheWait)
{
    const std::wstring notes = scratch_ / L"notes.txt";
    TExecutableStart start = LaunchHiddenConsole(L"--deaf \"" + notes + L"\" --sleep 60000", *job_);
    ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kConsole) == 1; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(notes); }, 5000)) << "its handler is not in place";
    const TStopOutcome outcome = Stop(start, 8);
    const std::string events = ReadBytes(notes);
    const std::vector<std::wstring> steps = ConsoleSteps();
    ASSERT_GE(steps.size(), 2u) << ::testing::PrintToString(steps);
    EXPECT_EQ(steps[0], L"Ctrl+C sent");
    if (RunningUnderWine()) {
        // Wine 8 sends Ctrl+C alone: its console server refuses Ctrl+Break (the helper's
        // GenerateConsoleCtrlEvent fails), which the record says. Windows delivers both.
        EXPECT_EQ(events.substr(0, 1), "0");
        EXPECT_EQ(steps[1].rfind(L"Ctrl+Break ", 0), 0u) << steps[1].c_str();
    } else {
        EXPECT_EQ(events.substr(0, 2), "01") << "Ctrl+C, then Ctrl+Break";
        EXPECT_EQ(steps[1].rfind(L"Ctrl+Break sent after 4", 0), 0u) << steps[1].c_str();
    }
    ASSERT_EQ(steps.size(), 3u) << ::testing::PrintToString(steps);
    EXPECT_EQ(steps[2].rfind(L"console close sent after 6", 0), 0u) << steps[2].c_str();
    if (RunningUnderWine() && outcome.Closed) {
        // Wine's console host ends its programs when its window closes, without the close event
        // (exit code 0).
        EXPECT_EQ(outcome.Last, TStopStep::CloseConsole);
        EXPECT_EQ(ExitCode(start), 0u);
        return;
    }
    // Windows sends CTRL_CLOSE_EVENT, whose handler here never returns: the wait runs out (and
    // Wine 8 may ignore the close of its console's window altogether).
    if (!RunningUnderWine()) EXPECT_EQ(events, "012");
    EXPECT_FALSE(outcome.Closed);
    EXPECT_EQ(outcome.Last, TStopStep::Force);
    EXPECT_GE(outcome.ProcessesEnded, 1);
    EXPECT_EQ(ExitCode(start), kStoppedExitCode);
    EXPECT_EQ(StopDetailText(outcome).rfind(L"ended by force after 8 s, ", 0), 0u) << StopDetailText(outcome).c_str();
}

// Two programs stopped at the same moment: each gets its own Ctrl+C once, never the other's, and
// this program, which started both, none.
TEST_F(StopSequenceTest, TwoStopsAtOnceEachReachOnlyTheirOwnProgram)
{
    const std::wstring notes[2] = {scratch_ / L"first.txt", scratch_ / L"second.txt"};
    std::shared_ptr<TProcessJob> jobs[2] = {job_, std::make_shared<TProcessJob>()};
    TExecutableStart starts[2] = {LaunchHiddenConsole(L"--events \"" + notes[0] + L"\" --sleep 60000", *jobs[0]),
                                  LaunchHiddenConsole(L"--events \"" + notes[1] + L"\" --sleep 60000", *jobs[1])};
    ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kConsole) == 2; }, 5000));
    for (const std::wstring& file : notes)
        ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(file); }, 5000)) << "a handler is not in place";
    TStopSequence second;
    second.HelperPath = sequence_.HelperPath;
    std::optional<TStopOutcome> outcomes[2];
    sequence_.OnDone = [&](const TStopOutcome& outcome) { outcomes[0] = outcome; };
    second.OnDone = [&](const TStopOutcome& outcome) { outcomes[1] = outcome; };
    ASSERT_TRUE(sequence_.Start(starts[0].Process.get(), jobs[0], 20));
    ASSERT_TRUE(second.Start(starts[1].Process.get(), jobs[1], 20));
    ASSERT_TRUE(PumpUntil([&] { return outcomes[0] && outcomes[1]; }, 15000));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(outcomes[i]->Closed);
        EXPECT_TRUE(outcomes[i]->CtrlC);
        EXPECT_EQ(ExitCode(starts[i]), 0x40u + CTRL_C_EVENT);
        EXPECT_EQ(ReadBytes(notes[i]), std::to_string(CTRL_C_EVENT)) << "the other stop's event reached it";
    }
}

// A console program in no job of ours (found running, or elevated) alone on its console: its
// Ctrl+C is sent, since no one else is on that console.
TEST_F(StopSequenceTest, AConsoleProgramOutsideAnyJobAloneOnItsConsoleGetsCtrlC)
{
    const std::wstring notes = scratch_ / L"notes.txt";
    TExecutableStart start = LaunchProcess(console_, L"--events \"" + notes + L"\" --sleep 60000", L"", SW_HIDE);
    ASSERT_TRUE(start.Started());
    ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kConsole) == 1; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(notes); }, 5000)) << "its handler is not in place";
    const TStopOutcome outcome = Stop(start, 20, false);
    EXPECT_TRUE(outcome.Closed);
    EXPECT_TRUE(outcome.CtrlC);
    EXPECT_TRUE(outcome.ProcessOnly);
    EXPECT_EQ(outcome.ProcessesEnded, 0);
    EXPECT_EQ(ReadBytes(notes), std::to_string(CTRL_C_EVENT));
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
    if (!closed) outcome.Last = TStopStep::Force;
    return outcome;
}

// A closed outcome after the step `last`, with Ctrl+C sent and windows asked as given.
TStopOutcome ClosedAfter(TStopStep last, bool ctrlC, int windows, double seconds, int ended = 0)
{
    TStopOutcome outcome = Outcome(true, seconds, ended);
    outcome.Last = last;
    outcome.CtrlC = ctrlC;
    outcome.WindowsAsked = windows;
    return outcome;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StopDetail,
    ::testing::Values(DetailCase{"ClosedUnasked", Outcome(true, 1.24, 0), L"", L"closed after 1.2 s"},
                      DetailCase{"ClosedFast", Outcome(true, 0.04, 0), L"", L"closed after 0.0 s"},
                      DetailCase{"CtrlC", ClosedAfter(TStopStep::Ask, true, 0, 0.4), L"", L"closed after Ctrl+C in 0.4 s"},
                      DetailCase{"WindowLeavingOne", ClosedAfter(TStopStep::Ask, false, 1, 0.4, 1), L"",
                                 L"closed after WM_CLOSE in 0.4 s, 1 process ended"},
                      DetailCase{"Both", ClosedAfter(TStopStep::Ask, true, 2, 1.2), L"",
                                 L"closed after Ctrl+C and WM_CLOSE in 1.2 s"},
                      DetailCase{"Break", ClosedAfter(TStopStep::CtrlBreak, true, 0, 2.6), L"",
                                 L"closed after Ctrl+Break in 2.6 s"},
                      DetailCase{"ConsoleClose", ClosedAfter(TStopStep::CloseConsole, true, 0, 3.9), L"",
                                 L"closed after console close in 3.9 s"},
                      DetailCase{"Ended", Outcome(false, 5, 2), L"", L"ended by force after 5 s, 2 processes ended"},
                      DetailCase{"EndedAlone", Outcome(false, 5, 1), L"", L"ended by force after 5 s, 1 process ended"},
                      DetailCase{"LongWait", Outcome(false, 300, 3), L"",
                                 L"ended by force after 5 min 00 s, 3 processes ended"},
                      DetailCase{"NotEnded", Outcome(false, 5, 0, 5), L"Access is denied. (error 5)",
                                 L"not ended after 5 s: Access is denied. (error 5)"},
                      DetailCase{"ClosedRestNotEnded", Outcome(true, 2.5, 0, 5), L"Access is denied. (error 5)",
                                 L"closed after 2.5 s; what it started was not ended: Access is denied. (error 5)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
    const char* name;
    TStopStepRecord record;
    const wchar_t* text;
};

class StopStepTexts : public ::testing::TestWithParam<StepCase> {};

TEST_P(StopStepTexts, Read)
{
    EXPECT_EQ(StopStepText(GetParam().record, L"Access is denied. (error 5)"), GetParam().text);
}

TStopStepRecord Sent(TStopStep step, double seconds, unsigned long exitCode = kConsoleSignalSent)
{
    return TStopStepRecord{step, seconds, true, 0, exitCode};
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StopStepTexts,
    ::testing::Values(StepCase{"Windows", TStopStepRecord{TStopStep::Ask, 0, false, 2, 0}, L"WM_CLOSE to 2 windows"},
                      StepCase{"OneWindow", TStopStepRecord{TStopStep::Ask, 0, false, 1, 0}, L"WM_CLOSE to 1 window"},
                      StepCase{"NoWindow", TStopStepRecord{TStopStep::Ask, 0, false, 0, 0}, L""},
                      StepCase{"CtrlC", Sent(TStopStep::Ask, 0.01), L"Ctrl+C sent"},
                      StepCase{"Break", Sent(TStopStep::CtrlBreak, 2.5), L"Ctrl+Break sent after 2.5 s"},
                      StepCase{"Close", Sent(TStopStep::CloseConsole, 3.8), L"console close sent after 3.8 s"},
                      StepCase{"NoConsoleIsNoNews", Sent(TStopStep::Ask, 0, kConsoleSignalNoConsole), L""},
                      StepCase{"Shared", Sent(TStopStep::Ask, 0, kConsoleSignalShared),
                               L"Ctrl+C not sent: its console is shared with other programs"},
                      StepCase{"Denied", Sent(TStopStep::CtrlBreak, 2.5, 5),
                               L"Ctrl+Break not sent: Access is denied. (error 5)"},
                      StepCase{"Unreadable", Sent(TStopStep::Ask, 0, kConsoleSignalUnreadable),
                               L"Ctrl+C not sent: the helper could not read its command line"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ladder of a wait: Ctrl+Break at half, the console closed at three quarters, the end at it.
TEST(StopLadder, StepsAtHalfThreeQuartersAndTheWait)
{
    const TStopLadder ladder = StopLadderFor(4);
    EXPECT_DOUBLE_EQ(ladder.BreakAt, 2);
    EXPECT_DOUBLE_EQ(ladder.CloseAt, 3);
    EXPECT_DOUBLE_EQ(ladder.ForceAt, 4);
    EXPECT_DOUBLE_EQ(StopLadderFor(-1).ForceAt, 0);
}
}  // namespace
