// One program's watch on its own, without a window, driven with real processes: its life
// through an end that races a check, a stop, a restart for its memory and a log-off, and what
// it learns of a program it did not start.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "app/process/ProcessMemory.h"
#include "app/watch/MemoryRules.h"
#include "app/watch/ProgramWatch.h"
#include "support/HealthServer.h"
#include "support/ModalRecorder.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Handles.h"

namespace {
const wchar_t kPwName[] = L"vivorin_life.exe";

// Starts the program as a user would, outside any job of the watch; waits until it takes
// messages, so what it allocates first is held.
unsigned long StartByHand(const std::wstring& path, const std::wstring& arguments)
{
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + path + L"\" " + arguments;
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0;
    ::WaitForInputIdle(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
}

class ProgramWatchTest : public ::testing::Test {
protected:
    void SetUp() override { path_ = scratch_.CopyProgram(ProbeExe(), kPwName); }
    void TearDown() override { KillAllNamed(kPwName); }

    // A watch of the probe with these arguments; the Delay is long, so only the case's own
    // checks come.
    TProgramSettings Settings(const std::wstring& arguments) const
    {
        TProgramSettings settings;
        settings.Path = path_;
        settings.Arguments = arguments;
        settings.Delay = 600;
        settings.StopWait = 1;
        return settings;
    }
    // The one process of the program, waited for until it takes messages.
    static unsigned long OneProcess()
    {
        if (!PumpUntil([] { return CountProcessesNamed(kPwName) == 1; }, 5000)) return 0;
        const unsigned long id = ProcessIdsNamed(kPwName)[0];
        const UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id));
        if (process) ::WaitForInputIdle(process.get(), 10000);
        return id;
    }

    TScratchFolder scratch_{L"vivorin_life"};
    std::wstring path_;
};

// An end whose message has not been handled yet, then a check: the check sees the end, so
// "Leave it closed when it exits normally" holds the program and nothing starts.
TEST_F(ProgramWatchTest, ACheckBetweenAnEndAndItsMessageSeesTheEnd)
{
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"exit=300 code=0");
    settings.Restart = true;
    settings.CleanExit = true;
    watch.SetSettings(settings);
    watch.Tick();
    ASSERT_EQ(watch.Life(), TLife::Running);
    const UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, ProcessIdsNamed(kPwName).at(0)));
    // Waited for here, without a message dispatched: the watch's own wait has fired, its post
    // is queued.
    ASSERT_EQ(::WaitForSingleObject(process.get(), 5000), WAIT_OBJECT_0);
    watch.Tick();
    PumpFor(300);
    EXPECT_EQ(CountProcessesNamed(kPwName), 0) << "started again after a normal exit";
    EXPECT_EQ(watch.Life(), TLife::Held);
    EXPECT_EQ(watch.RowStateText(), L"closed normally");
}

// The normal end of a copy started from the program's earlier path holds nothing.
TEST_F(ProgramWatchTest, TheNormalEndOfACopyFromAnEarlierPathHoldsNothing)
{
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"exit=500 code=0");
    settings.Restart = true;
    settings.CleanExit = true;
    watch.SetSettings(settings);
    watch.Tick();
    ASSERT_EQ(CountProcessesNamed(kPwName), 1);
    settings.Path = scratch_.CopyProgram(ProbeExe(), L"vivorin_life_moved.exe");
    watch.SetSettings(settings);
    ASSERT_TRUE(PumpUntil([&] { return watch.Watch().WatchedCount() == 0; }, 5000));
    EXPECT_FALSE(watch.Held()) << "held by the end of a copy from the old path";
    EXPECT_NE(watch.RowStateText(), L"closed normally");
}

// "start failed" lasts until a start succeeds; after that start has run and ended, the row
// says "not running".
TEST_F(ProgramWatchTest, AFailedStartShowsUntilAStartSucceeds)
{
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"exit=200");
    settings.Path = scratch_ / L"missing.exe";
    settings.Restart = true;
    watch.SetSettings(settings);
    watch.Tick();
    EXPECT_EQ(watch.RowStateText(), L"start failed");
    settings.Path = path_;
    watch.SetSettings(settings);
    EXPECT_EQ(watch.RunNow(), L"");
    EXPECT_EQ(watch.RowStateText().rfind(L"running since ", 0), 0u) << ::testing::PrintToString(watch.RowStateText());
    ASSERT_TRUE(PumpUntil([&] { return watch.Watch().WatchedCount() == 0; }, 5000));
    EXPECT_EQ(watch.RowStateText(), L"not running");
}

// "Run now" during a stop is refused with the reason, and the stop goes on to its hold.
TEST_F(ProgramWatchTest, RunNowDuringAStopIsRefusedAndTheStopStands)
{
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"noclose");
    settings.Restart = true;
    watch.SetSettings(settings);
    watch.Tick();
    ASSERT_NE(OneProcess(), 0u);
    ASSERT_TRUE(watch.Stop());
    ASSERT_TRUE(watch.Stopping());
    EXPECT_EQ(watch.RunNow(), L"vivorin_life.exe is being stopped");
    ASSERT_TRUE(PumpUntil([&] { return !watch.Stopping(); }, 4000));
    watch.Tick();
    PumpFor(200);
    EXPECT_EQ(CountProcessesNamed(kPwName), 0) << "the stop was undone";
    EXPECT_EQ(watch.RowStateText(), L"stopped");
}

// A restart for the memory limit stops the program and then looks again: it starts one copy,
// and nothing when a copy runs again, the session is ending or the user stopped it meanwhile;
// it is notified once, as a memory restart.
TEST_F(ProgramWatchTest, TheMemoryRestartLooksAgainAtTheEndOfItsStop)
{
    enum class TMeanwhile { Nothing, CopyByHand, LogOff, Stop };
    struct TCase {
        const char* Name;
        TMeanwhile Meanwhile;
        TLife After;
        int Copies;
    };
    const TCase cases[] = {
        {"restarted", TMeanwhile::Nothing, TLife::Running, 1},
        {"a copy by hand", TMeanwhile::CopyByHand, TLife::Running, 1},
        {"log-off", TMeanwhile::LogOff, TLife::NotRunning, 0},
        {"stopped meanwhile", TMeanwhile::Stop, TLife::Held, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramWatch watch(L"");
        std::vector<std::wstring> notices;
        watch.OnNotify = [&](const std::wstring& text) { notices.push_back(text); };
        TProgramSettings settings = Settings(L"alloc=20 noclose");
        settings.Restart = true;
        settings.MemLimit = 1;
        settings.Notify = true;
        watch.SetSettings(settings);
        ASSERT_EQ(watch.RunNow(), L"");
        const unsigned long first = OneProcess();
        ASSERT_NE(first, 0u);
        for (int check = 0; check < 3; ++check) watch.Tick();
        ASSERT_TRUE(watch.Stopping());
        unsigned long byHand = 0;
        if (c.Meanwhile == TMeanwhile::CopyByHand) byHand = StartByHand(path_, L"noclose");
        if (c.Meanwhile == TMeanwhile::LogOff) watch.SetSessionEnding(true);
        if (c.Meanwhile == TMeanwhile::Stop) {
            EXPECT_TRUE(watch.Stop());
        }
        ASSERT_TRUE(PumpUntil([&] { return !watch.Stopping(); }, 4000));
        PumpFor(200);
        EXPECT_EQ(watch.Life(), c.After);
        const std::vector<unsigned long> ids = ProcessIdsNamed(kPwName);
        EXPECT_EQ(static_cast<int>(ids.size()), c.Copies);
        if (byHand) {
            EXPECT_EQ(ids, std::vector<unsigned long>{byHand});
        }
        if (c.Meanwhile == TMeanwhile::Nothing) {
            EXPECT_NE(ids.at(0), first);
            EXPECT_EQ(watch.Restarts(), 1);
        }
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], L"vivorin_life.exe was restarted for going over its memory limit");
        EXPECT_TRUE(watch.Notices().Held.Empty()) << "a second notice waits for its minute";
        KillAllNamed(kPwName);
    }
}

// The restart's start through an elevation prompt: the timer is back on once it is answered.
TEST_F(ProgramWatchTest, AMemoryRestartThroughThePromptGivesTheTimerBack)
{
    TModalRecorder recorder;
    recorder.ElevationAccepted = true;
    recorder.ElevationStartsProcess = true;
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"alloc=20 noclose");
    settings.Restart = true;
    settings.MemLimit = 1;
    settings.AsAdmin = true;
    watch.SetSettings(settings);
    watch.Tick();
    ASSERT_TRUE(PumpUntil([&] { return !watch.Watch().StartPending(); }, 5000));
    ASSERT_NE(OneProcess(), 0u);
    for (int check = 0; check < 3; ++check) watch.Tick();
    ASSERT_TRUE(watch.Stopping());
    ASSERT_TRUE(PumpUntil([&] { return recorder.ShellCalls.size() == 2 && !watch.Watch().StartPending(); }, 5000));
    EXPECT_EQ(watch.Life(), TLife::Running);
    EXPECT_TRUE(watch.Timer().Enabled());
    EXPECT_EQ(CountProcessesNamed(kPwName), 1);
}

// A program started by hand: its memory is read through the handle kept since it was found, it
// is restarted over its limit; and Stop ends each process of its name.
TEST_F(ProgramWatchTest, AProgramStartedByHandIsLimitedAndStopped)
{
    const unsigned long byHand = StartByHand(path_, L"alloc=20 noclose");
    ASSERT_NE(byHand, 0u);
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"noclose");
    settings.Restart = true;
    settings.MemLimit = 1;
    watch.SetSettings(settings);
    watch.Tick();
    EXPECT_TRUE(watch.Running());
    EXPECT_NE(watch.RowStateText().find(L" MB"), std::wstring::npos) << ::testing::PrintToString(watch.RowStateText());
    watch.Tick();
    watch.Tick();
    ASSERT_TRUE(watch.Stopping());
    ASSERT_TRUE(PumpUntil([&] { return !watch.Stopping(); }, 4000));
    const std::vector<unsigned long> ids = ProcessIdsNamed(kPwName);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(ids[0], byHand);

    // Two more by hand beside ours: a Stop leaves none.
    KillAllNamed(kPwName);
    watch.SetSettings(Settings(L"noclose"));
    StartByHand(path_, L"window");
    StartByHand(path_, L"noclose");
    ASSERT_TRUE(watch.Stop());
    ASSERT_TRUE(PumpUntil([&] { return !watch.Stopping(); }, 4000));
    EXPECT_EQ(CountProcessesNamed(kPwName), 0);
    EXPECT_EQ(watch.RowStateText(), L"stopped");
}

// A program without either start option still follows its process: found at a look, its end
// learnt through the wait on it, with no check.
TEST_F(ProgramWatchTest, AnUnwatchedProgramsRowFollowsItsStartAndEnd)
{
    TProgramWatch watch(L"");
    watch.SetSettings(Settings(L""));
    int changes = 0;
    watch.OnChanged = [&] { ++changes; };
    EXPECT_FALSE(watch.RefreshRunning());
    EXPECT_EQ(watch.RowStateText(), L"not watched");
    StartByHand(path_, L"window");
    EXPECT_TRUE(watch.RefreshRunning());
    EXPECT_EQ(watch.RowStateText(), L"running");
    const int changesBefore = changes;
    KillAllNamed(kPwName);
    EXPECT_TRUE(PumpUntil([&] { return watch.RowStateText() == L"not watched"; }, 3000));
    EXPECT_GT(changes, changesBefore) << "the row was not told";
}

// A notification held back within its span, or by the shell's quiet state, is shown on its own
// once that is over.
TEST_F(ProgramWatchTest, AHeldNotificationIsShownOnItsOwnWhenItsSpanIsOver)
{
    TModalRecorder recorder;  // the failed start's tones
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet shell" : "within the span");
        TProgramWatch watch(L"");
        watch.Notices().SpanSeconds = 0.3;
        bool welcome = !quiet;
        watch.NotificationsWelcome = [&] { return welcome; };
        std::vector<std::wstring> shown;
        watch.OnNotify = [&](const std::wstring& text) { shown.push_back(text); };
        TProgramSettings settings = Settings(L"");
        settings.Path = scratch_ / L"missing.exe";
        settings.Notify = true;
        watch.SetSettings(settings);
        watch.RunNow();
        if (quiet) {
            EXPECT_TRUE(shown.empty()) << "shown while the shell is quiet";
            welcome = true;
        } else {
            ASSERT_EQ(shown.size(), 1u);
            watch.RunNow();
            EXPECT_EQ(shown.size(), 1u) << "two within the span";
        }
        const size_t expected = quiet ? 1 : 2;
        ASSERT_TRUE(PumpUntil([&] { return shown.size() == expected; }, 3000)) << "the held notification never came";
        EXPECT_EQ(shown.back(), L"missing.exe failed to start");
    }
}

// The memory of a program whose job holds several processes is their sum: in the row, and
// against the limit.
TEST_F(ProgramWatchTest, TheMemoryOfAJobIsTheSumOfItsProcesses)
{
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"alloc=20 spawn=1 noclose");
    settings.Restart = true;
    settings.MemLimit = kMemoryLimitMaxMB;
    watch.SetSettings(settings);
    ASSERT_EQ(watch.RunNow(), L"");
    ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kPwName) == 2; }, 5000));
    HANDLE parent = nullptr;
    std::shared_ptr<TProcessJob> job;
    ASSERT_TRUE(watch.Watch().LiveStart(path_, parent, job));
    ASSERT_EQ(::WaitForInputIdle(parent, 10000), 0u);
    std::uint64_t parentBytes = 0;
    ASSERT_TRUE(ReadPrivateBytes(parent, parentBytes));
    watch.Tick();
    const std::wstring row = watch.RowStateText();
    const std::wstring alone = MemoryFigureText(parentBytes);
    const size_t at = row.rfind(L", ");
    ASSERT_NE(at, std::wstring::npos) << ::testing::PrintToString(row);
    EXPECT_GT(std::stoi(row.substr(at + 2)), std::stoi(alone)) << "the row counts the program alone: " << row.c_str();

    // A limit the program alone keeps to, and the two together do not.
    settings.MemLimit = std::stoi(alone);
    watch.SetSettings(settings);
    for (int check = 0; check < 3; ++check) watch.Tick();
    EXPECT_TRUE(watch.Stopping()) << "not restarted over the limit";
}

// "Restart when not responding" ends the frozen program's whole job, its children included, and
// says so in a notification of its own.
TEST_F(ProgramWatchTest, AFrozenProgramIsEndedWithItsChildren)
{
    TProgramWatch watch(L"");
    watch.Watch().Spans.HungSeconds = 0.2;
    std::vector<std::wstring> shown;
    watch.OnNotify = [&](const std::wstring& text) { shown.push_back(text); };
    TProgramSettings settings = Settings(L"hang spawn=1");
    settings.Restart = true;
    settings.Hung = true;
    settings.Notify = true;
    watch.SetSettings(settings);
    ASSERT_EQ(watch.RunNow(), L"");
    ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kPwName) == 2; }, 5000));
    const std::vector<unsigned long> before = ProcessIdsNamed(kPwName);
    // Windows calls a window hung some seconds after it stopped answering: a check every 200 ms.
    ULONGLONG lastCheck = 0;
    ASSERT_TRUE(PumpUntil([&] {
        if (::GetTickCount64() - lastCheck >= 200) {
            lastCheck = ::GetTickCount64();
            watch.Tick();
        }
        return !shown.empty();
    }, 15000)) << "never ended as frozen";
    EXPECT_EQ(shown[0], L"vivorin_life.exe was ended for not responding");
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<unsigned long> now = ProcessIdsNamed(kPwName);
        return std::none_of(before.begin(), before.end(), [&](unsigned long id) {
            return std::find(now.begin(), now.end(), id) != now.end();
        });
    }, 3000)) << "a child of the frozen program was left running";
}
// Each event is notified as its own kind: a start that answers an end as a restart, the fifth
// quick start in a row as the back-off it begins, a failed start as such (a span of 0, so each
// notice shows at once).
TEST_F(ProgramWatchTest, EachEventIsNotifiedAsItsOwnKind)
{
    TModalRecorder recorder;  // the failed starts' tones
    {
        SCOPED_TRACE("restart");
        TProgramWatch watch(L"");
        watch.Notices().SpanSeconds = 0;
        std::vector<std::wstring> shown;
        watch.OnNotify = [&](const std::wstring& text) { shown.push_back(text); };
        TProgramSettings settings = Settings(L"noclose");
        settings.Restart = true;
        settings.Notify = true;
        watch.SetSettings(settings);
        ASSERT_EQ(watch.RunNow(), L"");
        ASSERT_NE(OneProcess(), 0u);
        EXPECT_TRUE(shown.empty()) << "Run now is no restart";
        KillAllNamed(kPwName);
        ASSERT_TRUE(PumpUntil([&] { return !watch.Running(); }, 5000));
        watch.Tick();
        ASSERT_NE(OneProcess(), 0u);
        EXPECT_EQ(shown, std::vector<std::wstring>{L"vivorin_life.exe was restarted"});
    }
    {
        SCOPED_TRACE("failed starts, then the back-off");
        TProgramWatch watch(L"");
        watch.Notices().SpanSeconds = 0;
        std::vector<std::wstring> shown;
        watch.OnNotify = [&](const std::wstring& text) { shown.push_back(text); };
        TProgramSettings settings = Settings(L"");
        settings.Path = scratch_ / L"missing.exe";
        settings.Restart = true;
        settings.Notify = true;
        watch.SetSettings(settings);
        for (int check = 0; check < kQuickStartsBeforeBackoff; ++check) watch.Tick();
        PumpFor(100);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), L"missing.exe failed to start");
        EXPECT_EQ(std::count(shown.begin(), shown.end(), L"missing.exe keeps ending: Vivorin waits longer between its starts"),
                  1)
            << testing::PrintToString(shown);
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                [](const std::wstring& text) { return text.find(L"restarted") != std::wstring::npos; }),
                  0);
    }
}

// A held program (stopped, or closed normally with "Leave it closed") stays held whatever field
// is edited while the restart option stays ticked; ticking the option again ends the hold.
TEST_F(ProgramWatchTest, AnEditedFieldNeverEndsAHold)
{
    const std::pair<const char*, std::function<void(TProgramSettings&)>> edits[] = {
        {"arguments", [](TProgramSettings& s) { s.Arguments = L"window"; }},
        {"delay", [](TProgramSettings& s) { s.Delay = 500; }},
        {"start in", [&](TProgramSettings& s) { s.StartIn = scratch_.Path(); }},
        {"stop wait", [](TProgramSettings& s) { s.StopWait = 2; }},
        {"memory limit", [](TProgramSettings& s) { s.MemLimit = 900; }},
        {"hang check", [](TProgramSettings& s) { s.Hung = true; }},
        {"back-off", [](TProgramSettings& s) { s.Backoff = !s.Backoff; }},
        {"leave it closed", [](TProgramSettings& s) { s.CleanExit = !s.CleanExit; }},
        {"path", [&](TProgramSettings& s) { s.Path = scratch_.CopyProgram(ProbeExe(), L"vivorin_life_other.exe"); }},
    };
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "closed normally");
        TProgramWatch watch(L"");
        TProgramSettings settings = Settings(stopped ? L"noclose" : L"exit=200 code=0");
        settings.Restart = true;
        settings.CleanExit = !stopped;
        watch.SetSettings(settings);
        watch.Tick();
        if (stopped) {
            ASSERT_NE(OneProcess(), 0u);
            ASSERT_TRUE(watch.Stop());
        }
        ASSERT_TRUE(PumpUntil([&] { return watch.Held(); }, 4000));
        for (const auto& [name, edit] : edits) {
            SCOPED_TRACE(name);
            edit(settings);
            watch.SetSettings(settings);
            watch.Tick();
            PumpFor(50);
            EXPECT_TRUE(watch.Held());
            EXPECT_EQ(CountProcessesNamed(kPwName) + CountProcessesNamed(L"vivorin_life_other.exe"), 0)
                << "started by an edit";
        }
        // The way out: the option ticked again.
        settings.Restart = false;
        watch.SetSettings(settings);
        settings.Restart = true;
        watch.SetSettings(settings);
        EXPECT_FALSE(watch.Held());
        watch.Tick();
        EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(L"vivorin_life_other.exe") == 1; }, 3000));
        KillAllNamed(L"vivorin_life_other.exe");
    }
}

// Readings over the memory limit belong to one process: a program that ended after two high
// readings is restarted for its memory only after three high readings of its new process.
TEST_F(ProgramWatchTest, HighReadingsOfAnEndedProcessDoNotCountForTheNext)
{
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"alloc=20 noclose");
    settings.Restart = true;
    settings.MemLimit = 1;
    watch.SetSettings(settings);
    ASSERT_EQ(watch.RunNow(), L"");
    const unsigned long first = OneProcess();
    ASSERT_NE(first, 0u);
    watch.Tick();
    watch.Tick();
    ASSERT_FALSE(watch.Stopping());
    KillAllNamed(kPwName);
    // Its end brings the start at once, or the next check does.
    ASSERT_TRUE(PumpUntil([&] { return watch.Watch().WatchedCount() != 1 || !ProcessIdsNamed(kPwName).empty(); }, 5000));
    PumpFor(100);
    if (CountProcessesNamed(kPwName) == 0) watch.Tick();
    const unsigned long second = OneProcess();
    ASSERT_NE(second, 0u);
    ASSERT_NE(second, first);
    watch.Tick();
    watch.Tick();
    EXPECT_FALSE(watch.Stopping()) << "the ended process's readings counted for the new one";
    watch.Tick();
    EXPECT_TRUE(watch.Stopping()) << "three high readings of its own";
    ASSERT_TRUE(PumpUntil([&] { return !watch.Stopping(); }, 4000));
}

// With the health check's defaults (30 s grace, 3 failures in a row), a program that answered
// once and then stops answering is restarted at its third failed check, past its grace: a check
// every second here, so a swap of the two would take 30 checks.
TEST_F(ProgramWatchTest, AProgramThatStoppedAnsweringIsRestartedAfterThreeFailedChecks)
{
    THealthServer server;
    server.SetAnswer(TServerAnswer::Ok);
    TProgramWatch watch(L"");
    TProgramSettings settings = Settings(L"noclose");
    settings.Restart = true;
    settings.Probe = static_cast<int>(TProbeKind::Http);
    settings.ProbeTarget = server.Url();
    settings.ProbeEvery = 1;
    const TProgramSettings defaults;
    ASSERT_EQ(defaults.ProbeFails, 3);
    ASSERT_EQ(defaults.ProbeGrace, 30);
    watch.SetSettings(settings);
    ASSERT_EQ(watch.RunNow(), L"");
    ASSERT_NE(OneProcess(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return watch.HealthyNow(); }, 5000)) << "never answered";
    server.SetAnswer(TServerAnswer::Unavailable);
    const int answered = server.Requests();
    ASSERT_TRUE(PumpUntil([&] { return watch.Stopping() || watch.Restarts() > 0; }, 8000)) << "not restarted";
    EXPECT_LE(server.Requests() - answered, 4) << "more failed checks than the three in a row";
    EXPECT_TRUE(PumpUntil([&] { return !watch.Stopping(); }, 4000));
}

// A program Vivorin did not start is stopped by its path: a program of the same file name from
// another folder runs on, and still counts as the program running.
TEST_F(ProgramWatchTest, AFoundProgramsStopEndsOnlyTheProcessesOfItsPath)
{
    TScratchFolder elsewhere(L"vivorin_life_elsewhere");
    const std::wstring other = elsewhere.CopyProgram(ProbeExe(), kPwName);
    const unsigned long ours = StartByHand(path_, L"noclose");
    const unsigned long theirs = StartByHand(other, L"noclose");
    ASSERT_NE(ours, 0u);
    ASSERT_NE(theirs, 0u);
    TProgramWatch watch(L"");
    watch.SetSettings(Settings(L"noclose"));
    ASSERT_TRUE(watch.Stop());
    ASSERT_TRUE(PumpUntil([&] { return !watch.Stopping(); }, 4000));
    EXPECT_EQ(ProcessIdsNamed(kPwName), std::vector<unsigned long>{theirs});
    EXPECT_TRUE(watch.RefreshRunning()) << "a process of that name anywhere counts as running";

    // Only the other one left: nothing of the program's path to stop, and nothing is held.
    EXPECT_FALSE(watch.Stop());
    EXPECT_EQ(ProcessIdsNamed(kPwName), std::vector<unsigned long>{theirs});
}
}  // namespace
