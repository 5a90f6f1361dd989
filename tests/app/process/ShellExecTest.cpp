/*
 * Checks how the app asks the Windows shell to start a program elevated, open a folder and show a
 * file in Explorer. Some tests put hooks in place of the shell call and the message box, then
 * compare what was asked, so nothing really starts. The others use the real shell and judge by
 * processes: a list of ids taken beforehand tells which ones are new. Where Wine and Windows
 * behave differently, the test is skipped or picks the check that holds on that platform.
 */
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "app/process/ShellExec.h"
#include "support/ModalRecorder.h"
#include "support/Processes.h"
#include "support/Pump.h"
#include "ui/Handles.h"
#include "support/TestFiles.h"

namespace {

// Kills the processes named `name` that were not running when it was made.
class TNewProcessReaper {
public:
    explicit TNewProcessReaper(std::wstring name) : name_(std::move(name)), before_(Ids(name_)) {}
    // Looks up the ids again at this point, so a process that appeared after the last check in the
    // test is ended too. One with the same name that something else started meanwhile also counts
    // as new.
    ~TNewProcessReaper()
    {
        for (DWORD id : NewIds()) KillProcess(id);
    }
    std::set<DWORD> NewIds() const
    {
        std::set<DWORD> fresh;
        // Keeps the ids that are running now but were not before: with 4 and 9 at the start and 4,
        // 9 and 12 now, the result is 12 alone.
        for (DWORD id : Ids(name_))
            if (!before_.count(id)) fresh.insert(id);
        return fresh;
    }

private:
    // Must stay declared above before_: members are initialised in declaration order, and before_
    // is filled from name_ because the constructor's parameter has already been moved from.
    std::wstring name_;
    static std::set<DWORD> Ids(const std::wstring& name)
    {
        const std::vector<unsigned long> ids = ProcessIdsNamed(name);
        return {ids.begin(), ids.end()};
    }
    std::set<DWORD> before_;
};

// ---- RunElevated ----

TEST(RunElevated, FillsTheShellRecordForTheElevationVerb)
{
    SHELLEXECUTEINFOW seen{};
    std::wstring verb, file, parameters;
    TModalHooks hooks = DefaultModalHooks();
    hooks.ShellExecuteEx = [&](SHELLEXECUTEINFOW& info) -> BOOL {
        seen = info;
        // The texts are copied during the call because seen keeps only the pointers, which may no
        // longer be valid once RunElevated has returned. A null becomes a visible "<null>", which
        // keeps it apart from an empty text.
        verb = info.lpVerb ? info.lpVerb : L"<null>";
        file = info.lpFile ? info.lpFile : L"<null>";
        parameters = info.lpParameters ? info.lpParameters : L"<null>";
        return TRUE;
    };
    TModalHooksScope scope(std::move(hooks));

    EXPECT_TRUE(RunElevated(L"C:\\Program Files\\App\\app.exe", L"", nullptr));
    EXPECT_EQ(seen.cbSize, sizeof(SHELLEXECUTEINFOW));
    EXPECT_EQ(seen.fMask, 0x500u);  // SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI
    EXPECT_EQ(seen.hwnd, nullptr);
    EXPECT_EQ(verb, L"runas");
    EXPECT_EQ(file, L"C:\\Program Files\\App\\app.exe");
    EXPECT_EQ(parameters, L"");  // an empty text, not a missing one
    EXPECT_EQ(seen.lpDirectory, nullptr);
    EXPECT_EQ(seen.nShow, SW_SHOWNORMAL);
}

TEST(RunElevated, ReportsWhatThePromptAnswered)
{
    // Under Wine "runas" starts without any prompt, so a refusal exists only through the seam.
    const HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    TModalRecorder recorder;

    recorder.ElevationAccepted = false;
    EXPECT_FALSE(RunElevated(L"C:\\tools\\app.exe", L"-quiet", owner));
    recorder.ElevationAccepted = true;
    EXPECT_TRUE(RunElevated(L"C:\\tools\\app.exe", L"-quiet", owner));

    // Both calls must have reached the shell, so the refused first one is neither dropped nor
    // repeated.
    ASSERT_EQ(recorder.ShellCalls.size(), 2u);
    for (const TRecordedShellExecute& call : recorder.ShellCalls) {
        EXPECT_EQ(call.Verb, L"runas");
        EXPECT_EQ(call.Parameters, L"-quiet");
        EXPECT_EQ(call.Owner, owner);
    }
    // A refusal is told by the return value alone, without a message box.
    EXPECT_TRUE(recorder.Boxes.empty());
    ::DestroyWindow(owner);
}

TEST(RunElevated, RealShellStartsTheProgram)
{
    // On Windows this would put up the elevation prompt; Wine starts the program without one.
    if (!RunningUnderWine()) GTEST_SKIP() << "needs a user at the elevation prompt";
    const TScratchFolder scratch(L"vivorin-shellexec");
    const std::wstring folder = scratch.Path();
    const std::wstring path = scratch.CopyTarget(L"vivorin elevated target.exe");
    ASSERT_TRUE(IsFile(path));
    {
        // The inner block ends the started copy while its scratch folder still exists; Windows
        // does not delete the file of a running program.
        TNewProcessReaper reaper(L"vivorin elevated target.exe");
        EXPECT_TRUE(RunElevated(path, L"", nullptr));
        // The new process may show up a little after the call returns, so it is polled for up to 5
        // s.
        EXPECT_TRUE(PumpUntil([&] { return !reaper.NewIds().empty(); }, 5000));
        EXPECT_FALSE(RunElevated(folder + L"missing.exe", L"", nullptr));
    }
}

// ---- Explorer helpers ----

TEST(ExploreFolder, MissingFolderShowsTheErrorAndOpensNothing)
{
    TModalRecorder recorder;
    ExploreFolder(L"C:\\vivorin\\no such folder");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"Folder does not exist:\r\nC:\\vivorin\\no such folder");
    // Tests the icon bit alone, so other flags such as the buttons may be set beside it.
    EXPECT_TRUE(recorder.Boxes[0].Flags & MB_ICONERROR);
    EXPECT_TRUE(recorder.ShellCalls.empty());
}

TEST(ExploreFolder, ExistingFolderIsOpenedWithTheExploreVerb)
{
    TModalRecorder recorder;
    const TScratchFolder scratch(L"vivorin-shellexec");
    const std::wstring folder = scratch.Path();
    ExploreFolder(folder);
    EXPECT_TRUE(recorder.Boxes.empty());
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].Verb, L"explore");
    EXPECT_EQ(recorder.ShellCalls[0].File, folder);
    EXPECT_EQ(recorder.ShellCalls[0].Parameters, L"");
    EXPECT_EQ(recorder.ShellCalls[0].Show, SW_SHOW);
    EXPECT_EQ(recorder.ShellCalls[0].Owner, nullptr);
}

TEST(SelectInExplorer, MissingPathReturnsFalseAndOpensNothing)
{
    // The explorer.exe that runs the desktop is in the first list, so it is neither counted nor
    // ended.
    TNewProcessReaper explorers(L"explorer.exe");
    EXPECT_FALSE(SelectInExplorer(L"C:\\vivorin\\no such folder\\file.txt"));
    EXPECT_FALSE(SelectInExplorer(L""));
    // Gives an Explorer started by mistake time to appear; checked at once, the list could be
    // empty too early.
    PumpFor(300);
    EXPECT_TRUE(explorers.NewIds().empty());
}

TEST(SelectInExplorer, ExistingFileOpensItsFolder)
{
    const TScratchFolder scratch(L"vivorin-shellexec");
    const std::wstring file = scratch / L"selected file.txt";
    ::CloseHandle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    {
        TNewProcessReaper explorers(L"explorer.exe");
        const bool asked = SelectInExplorer(file);
        if (RunningUnderWine()) {
            // Wine starts an explorer.exe of its own and answers S_OK or S_FALSE for the same
            // successful start, so here the new window's process is what counts.
            EXPECT_TRUE(PumpUntil([&] { return !explorers.NewIds().empty(); }, 5000));
        } else {
            // On Windows a running explorer.exe can show the folder itself, so no new process is
            // certain and the return value is checked instead.
            EXPECT_TRUE(asked);
        }
    }
}

}  // namespace
