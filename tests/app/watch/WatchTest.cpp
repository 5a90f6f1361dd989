// The watch on real processes: what a started program is given, how its end is learnt at once,
// what the history records, the elevated start through the seam, and that nothing is left behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <optional>
#include <string>
#include <vector>
#include "app/watch/Watch.h"
#include "io/SystemError.h"
#include "support/ModalRecorder.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Unicode.h"

namespace {
const wchar_t kWatchProbe[] = L"vivorin_watch_probe.exe";

bool Started(TStartOutcome outcome) { return outcome == TStartOutcome::Started; }

// Seconds on this test's own clock.
double Seconds() { return static_cast<double>(::GetTickCount64()) / 1000; }

// The probe's window in the one process of this file name, shown or hidden; null while there is
// none.
HWND ProbeWindowOf(const std::wstring& fileName)
{
    const std::vector<unsigned long> ids = ProcessIdsNamed(fileName);
    return ids.size() == 1 ? TopWindowOf(ids[0], L"VivorinProbe") : nullptr;
}

// One window's spells of not answering as Windows reports them, looked at from outside the watch.
struct THungSpells {
    int Ended = 0;       // spells that began and ended
    double Since = -1;  // when the spell under way was first seen; -1 while the window answers

    void Look(HWND window)
    {
        const bool hung = window && ::IsHungAppWindow(window);
        if (hung && Since < 0) Since = Seconds();
        if (!hung && Since >= 0) {
            ++Ended;
            Since = -1;
        }
    }
    double HungFor(double now) const { return Since < 0 ? 0 : now - Since; }
};

// Starts and, for an elevated start, waits for its prompt's answer: true when it started.
bool StartAndWait(TWatch& watch, const TStartRequest& request)
{
    std::optional<bool> done;
    watch.OnStartDone = [&](bool started) { done = started; };
    const TStartOutcome outcome = watch.Start(request);
    if (outcome == TStartOutcome::Pending) PumpUntil([&] { return done.has_value(); }, 5000);
    watch.OnStartDone = nullptr;
    return outcome == TStartOutcome::Pending ? done.value_or(false) : Started(outcome);
}

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override { probe_ = scratch_.CopyProgram(ProbeExe(), kWatchProbe); }
    void TearDown() override { KillAllNamed(kWatchProbe); }

    TScratchFolder scratch_{L"vivorin_watch"};
    std::wstring probe_;
};

// The cases whose outcome depends on how quickly processes start, end and answer.
class WatchTiming : public WatchTest {};

TEST_F(WatchTiming, StartsWithTheArgumentsInTheFolderAndLearnsOfTheEndAtOnce)
{
    const std::wstring folder = scratch_ / L"work dir\\";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring record = scratch_ / L"seen.txt";
    // As typed, quotes and all: the program's own command line after its path.
    const std::wstring arguments = L"record=\"" + record + L"\" exit=300 code=3 \"two words\"";
    TWatch watch(scratch_ / L"Watch.log");
    std::vector<TProcessEnd> ends;
    watch.OnProcessEnded = [&](const TProcessEnd& end) { ends.push_back(end); };

    ASSERT_TRUE(Started(watch.Start({probe_, arguments, folder, false})));
    EXPECT_TRUE(watch.IsRunning(probe_));
    EXPECT_EQ(watch.WatchedCount(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }, 5000)) << "the end was not reported";
    EXPECT_EQ(ends[0].Path, probe_);
    EXPECT_EQ(ends[0].ExitCode, 3u);
    EXPECT_GE(ends[0].RanSeconds, 0.25);
    EXPECT_LT(ends[0].RanSeconds, 5);
    EXPECT_EQ(watch.WatchedCount(), 0u) << "handle and wait not let go";
    EXPECT_EQ(watch.History().QuickInRow, 1);

    const std::wstring seen = Utf16FromUtf8(ReadBytes(record));
    EXPECT_EQ(seen, L"\"" + probe_ + L"\" " + arguments + L"\n" + folder.substr(0, folder.size() - 1) + L"\n");

    const auto records = HistoryRecords(scratch_ / L"Watch.log");
    ASSERT_EQ(records.size(), 2u);
    const std::wstring id = std::to_wstring(ends[0].Id);
    EXPECT_EQ(records[0].first, L"Started");
    EXPECT_EQ(records[0].second, L"\"" + probe_ + L"\" " + arguments + L" in " + folder + L", process " + id);
    EXPECT_EQ(records[1].first, L"Ended");
    EXPECT_EQ(records[1].second.rfind(L"process " + id + L", exit code 3 (0x00000003), ran 0.", 0), 0u)
        << ::testing::PrintToString(records[1].second);
}

TEST_F(WatchTest, AFailedStartIsQuickAndRecordsWindowsReason)
{
    TModalRecorder recorder;
    TWatch watch(scratch_ / L"Watch.log");
    const std::wstring missingFolder = scratch_ / L"nowhere\\";
    EXPECT_FALSE(StartAndWait(watch, {probe_, L"", missingFolder, false}));
    // Refused before any prompt, with the reason a plain start gives.
    EXPECT_FALSE(StartAndWait(watch, {probe_, L"", missingFolder, true}));
    EXPECT_TRUE(recorder.ShellCalls.empty());
    EXPECT_EQ(watch.History().QuickInRow, 2);
    // Another program: its quick starts are counted afresh.
    EXPECT_FALSE(StartAndWait(watch, {scratch_ / L"missing.exe", L"", L"", false}));
    EXPECT_EQ(watch.History().QuickInRow, 1);
    EXPECT_EQ(watch.WatchedCount(), 0u);

    const auto records = HistoryRecords(scratch_ / L"Watch.log");
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) EXPECT_EQ(record.first, L"Start failed");
    // Under Wine CreateProcess names a missing start folder as Windows does: ERROR_DIRECTORY.
    EXPECT_EQ(records[1].second, L"\"" + probe_ + L"\" in " + missingFolder + L", as admin: " +
                                     SystemErrorMessage(ERROR_DIRECTORY) + L" (error 267)");
    EXPECT_NE(records[0].second.find(L"(error 267)"), std::wstring::npos) << ::testing::PrintToString(records[0].second);
    EXPECT_EQ(records[2].second, L"\"" + (scratch_ / L"missing.exe") + L"\": " +
                                     SystemErrorMessage(ERROR_FILE_NOT_FOUND) + L" (error 2)");
}

TEST_F(WatchTest, AsAdminPassesTheArgumentsAndTheFolderToTheElevationPrompt)
{
    TModalRecorder recorder;
    TWatch watch(scratch_ / L"Watch.log");
    const TStartRequest request{probe_, L"--port 80 \"a b\"", scratch_.Path(), true};
    EXPECT_FALSE(StartAndWait(watch, request)) << "the prompt was refused";
    recorder.ElevationAccepted = true;
    EXPECT_TRUE(StartAndWait(watch, request));
    ASSERT_EQ(recorder.ShellCalls.size(), 2u);
    for (const TRecordedShellExecute& call : recorder.ShellCalls) {
        EXPECT_EQ(call.Verb, L"runas");
        EXPECT_EQ(call.File, probe_);
        EXPECT_EQ(call.Parameters, L"--port 80 \"a b\"");
        EXPECT_EQ(call.Directory, scratch_.Path());
        EXPECT_EQ(call.Mask, static_cast<ULONG>(SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS));
        EXPECT_EQ(call.Owner, nullptr);  // none was given
    }
    const auto records = HistoryRecords(scratch_ / L"Watch.log");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, L"Start failed");
    EXPECT_NE(records[0].second.find(SystemErrorMessage(ERROR_CANCELLED)), std::wstring::npos);
    EXPECT_EQ(records[1].first, L"Started");
}

// Every start keeps a handle and a wait until its end; after many, none is left.
TEST_F(WatchTest, ManyStartsAndEndsLeaveNoHandleBehind)
{
    TWatch watch(L"");
    int ended = 0;
    watch.OnProcessEnded = [&](const TProcessEnd&) { ++ended; };
    auto handles = [] {
        DWORD count = 0;
        ::GetProcessHandleCount(::GetCurrentProcess(), &count);
        return count;
    };
    // One round first, so the thread pool's own threads and events exist before counting.
    ASSERT_TRUE(Started(watch.Start({probe_, L"exit=0", L"", false})));
    ASSERT_TRUE(PumpUntil([&] { return ended == 1; }, 5000));
    const DWORD before = handles();
    // 25 starts, five at a time as a watch of several busy programs sees them, so that the
    // processes' slow start under Wine overlaps.
    constexpr int kRounds = 5;
    constexpr int kAtOnce = 5;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kAtOnce; ++i) ASSERT_TRUE(Started(watch.Start({probe_, L"exit=0", L"", false})));
        ASSERT_TRUE(PumpUntil([&] { return ended == 1 + (round + 1) * kAtOnce; }, 10000)) << "round " << round;
    }
    EXPECT_EQ(watch.WatchedCount(), 0u);
    EXPECT_LE(handles(), before + 4) << "before: " << before;
}
// The elevation prompt waits on a thread of its own: the caller's thread goes on answering its
// windows, no second prompt comes meanwhile, and the handle the shell hands over is watched
// like a plain start's.
TEST_F(WatchTiming, AnElevatedStartWaitsOffThisThreadAndKeepsItsProcess)
{
    TModalRecorder recorder;
    recorder.ElevationAccepted = true;
    recorder.ElevationStartsProcess = true;
    const UniqueHandle answer(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto recording = ModalHooks().ShellExecuteEx;
    ModalHooks().ShellExecuteEx = [&](SHELLEXECUTEINFOW& info) {
        ::WaitForSingleObject(answer.get(), 10000);  // the user takes a while
        return recording(info);
    };
    TWatch watch(scratch_ / L"Watch.log");
    std::vector<TProcessEnd> ends;
    std::optional<bool> done;
    watch.OnProcessEnded = [&](const TProcessEnd& end) { ends.push_back(end); };
    watch.OnStartDone = [&](bool started) { done = started; };
    const TStartRequest request{probe_, L"exit=400 code=7", L"", true};

    const ULONGLONG before = ::GetTickCount64();
    EXPECT_EQ(watch.Start(request), TStartOutcome::Pending);
    EXPECT_LT(::GetTickCount64() - before, 1000u);
    EXPECT_TRUE(watch.StartPending());
    EXPECT_EQ(watch.Start(request), TStartOutcome::Pending) << "one prompt at a time";
    PumpFor(200);
    EXPECT_FALSE(done.has_value());

    ::SetEvent(answer.get());
    ASSERT_TRUE(PumpUntil([&] { return done.has_value(); }, 5000));
    EXPECT_TRUE(*done);
    EXPECT_EQ(recorder.ShellCalls.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }, 5000)) << "the end of the elevated start was not reported";
    EXPECT_EQ(ends[0].ExitCode, 7u);
    EXPECT_TRUE(ends[0].Latest);
    EXPECT_EQ(watch.WatchedCount(), 0u);
    const auto records = HistoryRecords(scratch_ / L"Watch.log");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].second.rfind(L"process " + std::to_wstring(ends[0].Id) + L", exit code 7 (0x00000007)", 0),
              0u);
}

// The process of an earlier start ends after a later start failed, from the same path or from
// a path changed meanwhile: recorded, but it is not the latest start and its run says nothing
// about the back-off.
TEST_F(WatchTest, TheEndOfAnEarlierStartIsRecordedButNotCounted)
{
    for (const bool samePath : {true, false}) {
        SCOPED_TRACE(samePath ? "same path" : "path changed");
        TWatch watch(scratch_ / L"Watch.log");
        std::vector<TProcessEnd> ends;
        watch.OnProcessEnded = [&](const TProcessEnd& end) { ends.push_back(end); };
        ASSERT_TRUE(Started(watch.Start({probe_, L"exit=500", L"", false})));
        const TStartRequest later = samePath ? TStartRequest{probe_, L"", scratch_ / L"nowhere\\", false}
                                             : TStartRequest{scratch_ / L"missing.exe", L"", L"", false};
        EXPECT_EQ(watch.Start(later), TStartOutcome::Failed);
        EXPECT_EQ(watch.History().QuickInRow, 1);
        ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }, 5000));
        EXPECT_FALSE(ends[0].Latest);
        EXPECT_EQ(watch.History().QuickInRow, 1) << "an earlier start's quick end was counted";
        EXPECT_EQ(HistoryRecords(scratch_ / L"Watch.log").back().first, L"Ended");
    }
}

// What counts as hung, with a short span: a window that answers again between checks starts
// over (a brief stall never ends a program); a hidden window that stops answering is not a hung
// program; a window seen hung and then hidden (the ghost Windows shows once the user clicks
// it) still is.
TEST_F(WatchTiming, TheHangCheckEndsOnlyAWindowThatStaysHung)
{
    const std::wstring stalling = scratch_.CopyProgram(ProbeExe(), L"vivorin_stalling.exe");
    const std::wstring hidden = scratch_.CopyProgram(ProbeExe(), L"vivorin_hidden.exe");
    const std::wstring ghost = scratch_.CopyProgram(ProbeExe(), L"vivorin_ghost.exe");
    TWatch watch(scratch_ / L"Watch.log");
    std::vector<TProcessEnd> ends;
    watch.OnProcessEnded = [&](const TProcessEnd& end) { ends.push_back(end); };
    watch.Spans.HungSeconds = 2;
    // Windows and Wine call a window hung 5 s after it stopped answering. The stalling one looks
    // at its queue once every 5.5 s: hung for 0.5 s at a time, a quarter of the span, but its
    // spells lie further apart than the span, so one remembered across an answer would end it.
    // The ghost is hidden 1 s after it first counts as hung, a second before the span is out.
    ASSERT_TRUE(Started(watch.Start({stalling, L"stall=5500 answer=0", L"", false})));
    ASSERT_TRUE(Started(watch.Start({hidden, L"hang hidden answer=0", L"", false})));
    ASSERT_TRUE(Started(watch.Start({ghost, L"ghost=6000 answer=0", L"", false})));
    // Checked until the stalling window has been through two spells, the hidden one has been
    // hung a second longer than the span and the ghost is gone.
    THungSpells stallingSpells;
    THungSpells hiddenSpells;
    int ghostEnded = 0;
    auto seenEnough = [&] {
        return stallingSpells.Ended >= 2 && hiddenSpells.HungFor(Seconds()) >= watch.Spans.HungSeconds + 1 &&
               ghostEnded > 0;
    };
    const ULONGLONG deadline = ::GetTickCount64() + 40000;
    while (!seenEnough() && ::GetTickCount64() < deadline) {
        EXPECT_EQ(watch.CheckHung(stalling), 0) << "a window that answered again in between was ended";
        EXPECT_EQ(watch.CheckHung(hidden), 0) << "a hidden window was taken for a hung program";
        ghostEnded += watch.CheckHung(ghost);
        stallingSpells.Look(ProbeWindowOf(L"vivorin_stalling.exe"));
        hiddenSpells.Look(ProbeWindowOf(L"vivorin_hidden.exe"));
        PumpFor(100);
    }
    EXPECT_EQ(stallingSpells.Ended, 2) << "the stalling window did not stall twice";
    EXPECT_GE(hiddenSpells.HungFor(Seconds()), watch.Spans.HungSeconds + 1) << "the hidden window was not hung";
    EXPECT_EQ(ghostEnded, 1) << "the window seen hung was forgotten once hidden";
    EXPECT_EQ(CountProcessesNamed(L"vivorin_stalling.exe"), 1);
    EXPECT_EQ(CountProcessesNamed(L"vivorin_hidden.exe"), 1);
    EXPECT_EQ(CountProcessesNamed(L"vivorin_ghost.exe"), 0);
    // Its end is known as one Vivorin caused, not as the program's own.
    ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }, 2000));
    EXPECT_EQ(ends[0].Path, ghost);
    EXPECT_TRUE(ends[0].EndedByVivorin);
    KillAllNamed(L"vivorin_stalling.exe");
    KillAllNamed(L"vivorin_hidden.exe");
    // Records of processes that are gone go too.
    watch.CheckHung(stalling);
    watch.CheckHung(hidden);
    EXPECT_EQ(watch.HungRecordCount(), 0u);
}
}  // namespace
