/*
 * Checks the shell helpers in two ways: through replaced hooks that capture the shell call and
 * supply its answer, and against the real shell, where the outcome is a return value or a new
 * process. For real runs the process ids under one name are taken before the call and compared
 * afterwards, so instances already running are neither counted nor killed. Tests that need the
 * disk use a folder they make first and remove at their end. Wine and Windows are told apart at
 * run time, because elevation and Explorer behave differently on them.
 */
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "app/ShellExec.h"
#include "support/ModalRecorder.h"
#include "support/Pump.h"
#include "ui/Handles.h"

namespace {

// Keeps the last backslash, so a file name can be appended directly: C:\out\tests.exe gives
// C:\out\.
std::wstring ProgramFolder()
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer, length);
    return path.substr(0, path.rfind(L'\\') + 1);
}

// Matches the bare file name, ignoring case. A failed snapshot also gives an empty set, so the
// caller can't tell it from no match.
std::set<DWORD> ProcessIdsNamed(const std::wstring& name)
{
    std::set<DWORD> ids;
    const HANDLE raw = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (raw == INVALID_HANDLE_VALUE) return ids;
    const UniqueHandle snapshot(raw);
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the record's size is filled in first.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(raw, &entry); more; more = ::Process32NextW(raw, &entry))
        if (::CompareStringOrdinal(entry.szExeFile, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL)
            ids.insert(entry.th32ProcessID);
    return ids;
}

void Kill(DWORD id)
{
    // Terminating needs the first right and waiting the second. TerminateProcess returns before
    // the process is gone, and the wait lets the caller delete the program's file afterwards.
    const UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!process) return;
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), 5000);
}

// Kills the processes named `name` that were not running when it was made.
class TNewProcessReaper {
public:
    explicit TNewProcessReaper(std::wstring name) : name_(std::move(name)), before_(ProcessIdsNamed(name_)) {}
    ~TNewProcessReaper()
    {
        for (DWORD id : NewIds()) Kill(id);
    }
    // Takes a new snapshot on each call, so a test can poll it until the started process appears.
    std::set<DWORD> NewIds() const
    {
        std::set<DWORD> fresh;
        for (DWORD id : ProcessIdsNamed(name_))
            if (!before_.count(id)) fresh.insert(id);
        return fresh;
    }

private:
    // Must stay declared before before_: members are initialised in declaration order, and before_
    // is filled by looking up name_.
    std::wstring name_;
    std::set<DWORD> before_;
};

// Wine's ntdll.dll exports this function and the one in Windows does not.
bool RunningUnderWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::wstring ScratchFolder()
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs running at the same time out of each other's folder.
    const std::wstring folder = std::wstring(temp) + L"vivorin-shellexec-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// ---- RunElevated ----

TEST(RunElevated, FillsTheShellRecordForTheElevationVerb)
{
    SHELLEXECUTEINFOW seen{};
    std::wstring verb, file, parameters;
    TModalHooks hooks = DefaultModalHooks();
    hooks.ShellExecuteEx = [&](SHELLEXECUTEINFOW& info) -> BOOL {
        // The record is copied for its plain fields, but its texts are copied separately, as their
        // pointers need not outlive the call. The "<null>" mark keeps a missing text apart from an
        // empty one.
        seen = info;
        verb = info.lpVerb ? info.lpVerb : L"<null>";
        file = info.lpFile ? info.lpFile : L"<null>";
        parameters = info.lpParameters ? info.lpParameters : L"<null>";
        return TRUE;
    };
    TModalHooksScope scope(std::move(hooks));

    EXPECT_TRUE(RunElevated(L"C:\\Program Files\\App\\app.exe", L"", nullptr));
    EXPECT_EQ(seen.cbSize, sizeof(SHELLEXECUTEINFOW));
    // 0x100 makes the shell finish its work before returning, and 0x400 stops it showing its own
    // error box; together they are 0x500.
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

    ASSERT_EQ(recorder.ShellCalls.size(), 2u);
    for (const TRecordedShellExecute& call : recorder.ShellCalls) {
        EXPECT_EQ(call.Verb, L"runas");
        EXPECT_EQ(call.Parameters, L"-quiet");
        EXPECT_EQ(call.Owner, owner);
    }
    // A refusal comes back as false alone, without a message box.
    EXPECT_TRUE(recorder.Boxes.empty());
    ::DestroyWindow(owner);
}

TEST(RunElevated, RealShellStartsTheProgram)
{
    // On Windows this would put up the elevation prompt; Wine starts the program without one.
    if (!RunningUnderWine()) GTEST_SKIP() << "needs a user at the elevation prompt";
    const std::wstring folder = ScratchFolder();
    const std::wstring path = folder + L"vivorin elevated target.exe";
    ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"vivorin_target.exe").c_str(), path.c_str(), FALSE));
    {
        // The inner block makes the reaper kill the program before DeleteFileW runs, since the
        // file of a running program can't be deleted. The copy's own name keeps other programs out
        // of the count.
        TNewProcessReaper reaper(L"vivorin elevated target.exe");
        EXPECT_TRUE(RunElevated(path, L"", nullptr));
        EXPECT_TRUE(PumpUntil([&] { return !reaper.NewIds().empty(); }, 5000));
        EXPECT_FALSE(RunElevated(folder + L"missing.exe", L"", nullptr));
    }
    ::DeleteFileW(path.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

// ---- Explorer helpers ----

TEST(ExploreFolder, MissingFolderShowsTheErrorAndOpensNothing)
{
    TModalRecorder recorder;
    ExploreFolder(L"C:\\vivorin\\no such folder");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"Folder does not exist:\r\nC:\\vivorin\\no such folder");
    EXPECT_TRUE(recorder.Boxes[0].Flags & MB_ICONERROR);
    EXPECT_TRUE(recorder.ShellCalls.empty());
}

TEST(ExploreFolder, ExistingFolderIsOpenedWithTheExploreVerb)
{
    TModalRecorder recorder;
    const std::wstring folder = ScratchFolder();
    ExploreFolder(folder);
    EXPECT_TRUE(recorder.Boxes.empty());
    ASSERT_EQ(recorder.ShellCalls.size(), 1u);
    EXPECT_EQ(recorder.ShellCalls[0].Verb, L"explore");
    // The folder goes to the shell as given, with its closing backslash.
    EXPECT_EQ(recorder.ShellCalls[0].File, folder);
    EXPECT_EQ(recorder.ShellCalls[0].Parameters, L"");
    EXPECT_EQ(recorder.ShellCalls[0].Show, SW_SHOW);
    EXPECT_EQ(recorder.ShellCalls[0].Owner, nullptr);
    ::RemoveDirectoryW(folder.c_str());
}

TEST(SelectInExplorer, MissingPathReturnsFalseAndOpensNothing)
{
    TNewProcessReaper explorers(L"explorer.exe");
    EXPECT_FALSE(SelectInExplorer(L"C:\\vivorin\\no such folder\\file.txt"));
    EXPECT_FALSE(SelectInExplorer(L""));
    // An absence can't be waited for, so this gives a late Explorer 300 ms to show up before the
    // check.
    PumpFor(300);
    EXPECT_TRUE(explorers.NewIds().empty());
}

TEST(SelectInExplorer, ExistingFileOpensItsFolder)
{
    const std::wstring folder = ScratchFolder();
    const std::wstring file = folder + L"selected file.txt";
    ::CloseHandle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    {
        TNewProcessReaper explorers(L"explorer.exe");
        const bool asked = SelectInExplorer(file);
        if (RunningUnderWine()) {
            // Wine starts an explorer.exe of its own and answers S_OK or S_FALSE for the same
            // successful start, so here the new window's process is what counts.
            EXPECT_TRUE(PumpUntil([&] { return !explorers.NewIds().empty(); }, 5000));
        } else {
            // On Windows the window may open in an Explorer already running, which adds no process
            // id, so the return value is checked instead.
            EXPECT_TRUE(asked);
        }
    }
    ::DeleteFileW(file.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
