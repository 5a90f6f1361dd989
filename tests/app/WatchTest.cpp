// The watch on real processes: what a started program is given, how its end is learnt at once,
// what the history records, the elevated start through the seam, and that nothing is left behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/Watch.h"
#include "io/SystemError.h"
#include "support/ModalRecorder.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "support/TestFiles.h"
#include "ui/Unicode.h"

namespace {
const wchar_t kProbe[] = L"vivorin_watch_probe.exe";

// Gives each test its own scratch folder with a copy of the probe under a name of its own.
// TearDown runs before the members are destroyed, so leftover probes are killed by that name while
// scratch_ still exists.
class WatchTest : public ::testing::Test {
protected:
    void SetUp() override { probe_ = scratch_.CopyProgram(ProbeExe(), kProbe); }
    void TearDown() override { KillAllNamed(kProbe); }

    TScratchFolder scratch_{L"vivorin_watch"};
    std::wstring probe_;
};

TEST_F(WatchTest, StartsWithTheArgumentsInTheFolderAndLearnsOfTheEndAtOnce)
{
    const std::wstring folder = scratch_ / L"work dir\\";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring record = scratch_ / L"seen.txt";
    // As typed, quotes and all: the program's own command line after its path.
    const std::wstring arguments = L"record=\"" + record + L"\" exit=300 code=3 \"two words\"";
    TWatch watch(scratch_ / L"Watch.log");
    std::vector<TProcessEnd> ends;
    watch.OnProcessEnded = [&](const TProcessEnd& end) { ends.push_back(end); };

    ASSERT_TRUE(watch.Start({probe_, arguments, folder, false}));
    EXPECT_TRUE(watch.IsRunning(probe_));
    // Checked before any pumping, while the start is still being watched; the same count must be 0
    // once the end has been reported.
    EXPECT_EQ(watch.WatchedCount(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }, 5000)) << "the end was not reported";
    EXPECT_EQ(ends[0].Path, probe_);
    EXPECT_EQ(ends[0].ExitCode, 3u);
    // The probe is asked to exit after 300 ms; the lower bound leaves some room for timing, and
    // the upper one matches the wait above.
    EXPECT_GE(ends[0].RanSeconds, 0.25);
    EXPECT_LT(ends[0].RanSeconds, 5);
    EXPECT_EQ(watch.WatchedCount(), 0u) << "handle and wait not let go";
    EXPECT_EQ(watch.History().QuickInRow, 1);

    const std::wstring seen = Utf16FromUtf8(ReadBytes(record));
    // The probe writes two lines: its whole command line, with the path in quotes and the
    // arguments untouched, then its current folder. That folder comes back without the closing
    // backslash it was given with, hence the shortened text.
    EXPECT_EQ(seen, L"\"" + probe_ + L"\" " + arguments + L"\n" + folder.substr(0, folder.size() - 1) + L"\n");

    const auto records = HistoryRecords(scratch_ / L"Watch.log");
    ASSERT_EQ(records.size(), 2u);
    const std::wstring id = std::to_wstring(ends[0].Id);
    EXPECT_EQ(records[0].first, L"Started");
    EXPECT_EQ(records[0].second, L"\"" + probe_ + L"\" " + arguments + L" in " + folder + L", process " + id);
    EXPECT_EQ(records[1].first, L"Ended");
    // rfind from position 0 compares the beginning only, since the digits after "ran 0." differ
    // from run to run. The exit code is recorded in decimal and in hex.
    EXPECT_EQ(records[1].second.rfind(L"process " + id + L", exit code 3 (0x00000003), ran 0.", 0), 0u)
        << ::testing::PrintToString(records[1].second);
}

TEST_F(WatchTest, AFailedStartIsQuickAndRecordsWindowsReason)
{
    TModalRecorder recorder;
    TWatch watch(scratch_ / L"Watch.log");
    const std::wstring missingFolder = scratch_ / L"nowhere\\";
    EXPECT_FALSE(watch.Start({probe_, L"", missingFolder, false}));
    // Refused before any prompt, with the reason a plain start gives.
    EXPECT_FALSE(watch.Start({probe_, L"", missingFolder, true}));
    EXPECT_TRUE(recorder.ShellCalls.empty());
    // Both failures count, as the plain and the admin start are of the same program.
    EXPECT_EQ(watch.History().QuickInRow, 2);
    // Another program: its quick starts are counted afresh.
    EXPECT_FALSE(watch.Start({scratch_ / L"missing.exe", L"", L"", false}));
    // The count belongs to one program path: it stood at 2 for the probe and begins again at 1 for
    // missing.exe.
    EXPECT_EQ(watch.History().QuickInRow, 1);
    EXPECT_EQ(watch.WatchedCount(), 0u);

    const auto records = HistoryRecords(scratch_ / L"Watch.log");
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) EXPECT_EQ(record.first, L"Start failed");
    // Under Wine CreateProcess names a missing start folder as Windows does: ERROR_DIRECTORY.
    EXPECT_EQ(records[1].second, L"\"" + probe_ + L"\" in " + missingFolder + L", as admin: " +
                                     SystemErrorMessage(ERROR_DIRECTORY) + L" (error 267)");
    EXPECT_NE(records[0].second.find(L"(error 267)"), std::wstring::npos) << ::testing::PrintToString(records[0].second);
    // With no arguments and no folder, the record goes straight from the quoted path to the
    // reason, leaving out the " in " part.
    EXPECT_EQ(records[2].second, L"\"" + (scratch_ / L"missing.exe") + L"\": " +
                                     SystemErrorMessage(ERROR_FILE_NOT_FOUND) + L" (error 2)");
}

TEST_F(WatchTest, AsAdminPassesTheArgumentsAndTheFolderToTheElevationPrompt)
{
    TModalRecorder recorder;
    TWatch watch(scratch_ / L"Watch.log");
    const TStartRequest request{probe_, L"--port 80 \"a b\"", scratch_.Path(), true};
    // The recorder refuses until told otherwise, so the same request is first turned down and then
    // accepted, giving two calls to compare.
    EXPECT_FALSE(watch.Start(request)) << "the prompt was refused";
    recorder.ElevationAccepted = true;
    EXPECT_TRUE(watch.Start(request));
    ASSERT_EQ(recorder.ShellCalls.size(), 2u);
    for (const TRecordedShellExecute& call : recorder.ShellCalls) {
        EXPECT_EQ(call.Verb, L"runas");
        EXPECT_EQ(call.File, probe_);
        EXPECT_EQ(call.Parameters, L"--port 80 \"a b\"");
        EXPECT_EQ(call.Directory, scratch_.Path());
        // SEE_MASK_NOCLOSEPROCESS asks the shell to hand back the process handle, which is needed
        // to wait for the program's end. RunElevated sends the other two flags without it.
        EXPECT_EQ(call.Mask, static_cast<ULONG>(SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS));
        EXPECT_EQ(call.Owner, nullptr);
    }
    const auto records = HistoryRecords(scratch_ / L"Watch.log");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, L"Start failed");
    // A refused prompt is recorded as ERROR_CANCELLED. Its text is looked up at run time because
    // it depends on the system's language.
    EXPECT_NE(records[0].second.find(SystemErrorMessage(ERROR_CANCELLED)), std::wstring::npos);
    EXPECT_EQ(records[1].first, L"Started");
}

// Every start keeps a handle and a wait until its end; after many, none is left.
TEST_F(WatchTest, ManyStartsAndEndsLeaveNoHandleBehind)
{
    TWatch watch(L"");
    int ended = 0;
    watch.OnProcessEnded = [&](const TProcessEnd&) { ++ended; };
    // Counts the handles of the whole test process, so other activity can shift the number
    // slightly.
    auto handles = [] {
        DWORD count = 0;
        ::GetProcessHandleCount(::GetCurrentProcess(), &count);
        return count;
    };
    // One round first, so the thread pool's own threads and events exist before counting.
    ASSERT_TRUE(watch.Start({probe_, L"exit=0", L"", false}));
    ASSERT_TRUE(PumpUntil([&] { return ended == 1; }, 5000));
    const DWORD before = handles();
    constexpr int kRounds = 25;
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(watch.Start({probe_, L"exit=0", L"", false}));
        // The warm-up round already made the count 1, so round 0 waits for 2 and round 24 for 26.
        // Waiting inside the loop ends one program before the next starts.
        ASSERT_TRUE(PumpUntil([&] { return ended == i + 2; }, 5000)) << "round " << i;
    }
    EXPECT_EQ(watch.WatchedCount(), 0u);
    // The margin of 4 absorbs handles unrelated to the watch. A single handle lost per round would
    // add 25 and still fail the check.
    EXPECT_LE(handles(), before + 4) << "before: " << before;
}
}  // namespace
