#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/process/ProcessExec.h"
#include "app/process/ProcessMatch.h"
#include "support/ModalRecorder.h"
#include "support/Processes.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"
#include "support/TestFiles.h"

namespace {

// Polls until a process named `name` appears; the start is asynchronous for the looker.
bool WaitForProcess(const std::wstring& name, DWORD milliseconds = 5000)
{
    for (DWORD waited = 0; waited < milliseconds; waited += 50) {
        if (!ProcessIdsNamed(name).empty()) return true;
        ::Sleep(50);
    }
    return false;
}

// The handles this process holds. Wine answers GetProcessHandleCount with 0, so there the
// count comes from the system handle table (SystemExtendedHandleInformation), as Windows has it too.
DWORD OwnHandleCount()
{
    DWORD count = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count > 0) return count;

    struct TEntry {
        PVOID Object;
        ULONG_PTR ProcessId;
        ULONG_PTR Handle;
        ULONG Access;
        USHORT CreatorBackTrace;
        USHORT ObjectType;
        ULONG Attributes;
        ULONG Reserved;
    };
    struct TTable {
        ULONG_PTR Count;
        ULONG_PTR Reserved;
        TEntry Entries[1];
    };
    using TQuery = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<TQuery>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation"));
    if (!query) return 0;
    constexpr ULONG SystemExtendedHandleInformation = 64;
    constexpr LONG InfoLengthMismatch = static_cast<LONG>(0xC0000004);
    std::vector<char> buffer(1 << 20);
    ULONG needed = 0;
    LONG status;
    while ((status = query(SystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
           InfoLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status != 0) return 0;
    const auto* table = reinterpret_cast<const TTable*>(buffer.data());
    for (ULONG_PTR i = 0; i < table->Count; ++i)
        if (table->Entries[i].ProcessId == ::GetCurrentProcessId()) ++count;
    return count;
}

std::wstring ImagePathOf(DWORD id)
{
    const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    wchar_t buffer[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (!process || !::QueryFullProcessImageNameW(process.get(), 0, buffer, &size)) return L"";
    return std::wstring(buffer, size);
}

// A scratch folder holding copies of the fixture under the names a test needs; every copy
// still running is ended before the folder goes.
class TScratch {
public:
    ~TScratch()
    {
        for (const std::wstring& name : names_) KillAllNamed(name);
    }
    const std::wstring& Root() const { return folder_.Path(); }

    // Copies the fixture to Root()\subFolder\name and returns the full path.
    std::wstring Copy(const std::wstring& subFolder, const std::wstring& name)
    {
        const std::wstring folder = subFolder.empty() ? Root() : Root() + subFolder + L"\\";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring path = folder + name;
        EXPECT_TRUE(::CopyFileW(TargetExe().c_str(), path.c_str(), FALSE)) << "copy to " << ::testing::PrintToString(path);
        names_.push_back(name);
        return path;
    }

private:
    TScratchFolder folder_{L"vivorin-procexec"};
    std::vector<std::wstring> names_;
};

// Starts `path` directly, without the code under test.
bool LaunchDirectly(const std::wstring& path)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return true;
}

// ---- the matching rule on its own ----

struct TMatchCase {
    const wchar_t* Entry;
    const wchar_t* Path;
    bool Matches;
};

class ExeNameMatchesTest : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(ExeNameMatchesTest, ComparesEntryWithPathOrItsFileName)
{
    const TMatchCase& c = GetParam();
    EXPECT_EQ(ExeNameMatches(c.Entry, LowerAsciiLetters(c.Path)), c.Matches)
        << ::testing::PrintToString(std::wstring(c.Entry)) << " vs " << ::testing::PrintToString(std::wstring(c.Path));
}

INSTANTIATE_TEST_SUITE_P(Rule, ExeNameMatchesTest, ::testing::Values(
    TMatchCase{L"notepad.exe", L"C:\\windows\\NOTEPAD.EXE", true},      // folder never compared
    TMatchCase{L"notepad.exe", L"D:\\other\\Notepad.exe", true},
    TMatchCase{L"NOTEPAD.EXE", L"notepad.exe", true},                   // the entry is lowered too
    TMatchCase{L"app.exe", L"C:app.exe", true},                         // a colon separates
    TMatchCase{L"C:\\Tools\\App.exe", L"c:\\tools\\app.exe", true},     // the whole path also counts
    TMatchCase{L"\u00e9t\u00e9.exe", L"C:\\x\\\u00e9T\u00e9.EXE", true}, // ASCII folded beside non-ASCII
    TMatchCase{L"\u00e9.exe", L"C:\\x\\\u00c9.exe", false},            // é against É: no case folding
    TMatchCase{L"\u00c9.exe", L"C:\\x\\\u00e9.exe", false},
    TMatchCase{L"app.exe", L"C:/tools/app.exe", false},                 // a slash is no separator
    TMatchCase{L"app.exe", L"C:\\tools\\app.exe ", false},              // trailing blank
    TMatchCase{L"app.exe", L"", false},
    TMatchCase{L"", L"", false},
    TMatchCase{L"", L"C:\\tools\\", false},                             // empty name part matches nothing
    TMatchCase{L"app.exe", L"C:\\tools\\myapp.exe", false},
    TMatchCase{L"app.exe", L"C:\\tools\\app", false},
    TMatchCase{L"app.exe", L"C:\\tools\\app.exe\\", false}));

TEST(ProcessMatch, LowersOnlyAsciiLettersAndSplitsAtBackslashOrColon)
{
    // '@' and '[' sit right beside 'A' and 'Z'; À and É are letters outside ASCII.
    EXPECT_EQ(LowerAsciiLetters(L"@AZ[az\u00c0\u00c9"), L"@az[az\u00c0\u00c9");
    EXPECT_EQ(ExeFileNamePart(L"C:\\a\\b.exe"), L"b.exe");
    EXPECT_EQ(ExeFileNamePart(L"C:b.exe"), L"b.exe");
    EXPECT_EQ(ExeFileNamePart(L"C:\\a:b"), L"b");
    EXPECT_EQ(ExeFileNamePart(L"a/b.exe"), L"a/b.exe");
    EXPECT_EQ(ExeFileNamePart(L"C:\\a\\"), L"");
}

// ---- the running check against real processes ----

TEST(IsProcessRunning, FindsARunningProgramByFileNameOnly)
{
    TScratch scratch;
    const std::wstring running = scratch.Copy(L"", L"vivorin_run_\u00e9.exe");
    ASSERT_TRUE(LaunchDirectly(running));
    ASSERT_TRUE(WaitForProcess(L"vivorin_run_\u00e9.exe"));

    EXPECT_TRUE(IsProcessRunning(running));
    EXPECT_TRUE(IsProcessRunning(L"D:\\other\\VIVORIN_RUN_\u00e9.EXE"));
    EXPECT_TRUE(IsProcessRunning(L"vivorin_run_\u00e9.exe"));
    EXPECT_FALSE(IsProcessRunning(L"D:\\other\\vivorin_run_\u00c9.exe"));
    EXPECT_FALSE(IsProcessRunning(L"D:/other/vivorin_run_\u00e9.exe"));
    EXPECT_FALSE(IsProcessRunning(running + L" "));
    EXPECT_FALSE(IsProcessRunning(L""));
    EXPECT_FALSE(IsProcessRunning(scratch.Root()));

    KillAllNamed(L"vivorin_run_\u00e9.exe");
    EXPECT_FALSE(IsProcessRunning(running));
}

// ---- starting ----

TEST(StartProcess, PathWithBlanksStartsExactlyThatFile)
{
    TScratch scratch;
    // Unquoted, Windows would try ...\Program.exe with the rest as arguments first.
    const std::wstring decoy = scratch.Copy(L"", L"Program.exe");
    const std::wstring wanted = scratch.Copy(L"Program Files x", L"vivorin blank target.exe");

    ASSERT_TRUE(StartProcess(wanted, SW_SHOWNORMAL));
    ASSERT_TRUE(WaitForProcess(L"vivorin blank target.exe"));
    const std::vector<DWORD> started = ProcessIdsNamed(L"vivorin blank target.exe");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(::CompareStringOrdinal(ImagePathOf(started[0]).c_str(), -1, wanted.c_str(), -1, TRUE), CSTR_EQUAL)
        << ::testing::PrintToString(ImagePathOf(started[0]));
    ::Sleep(200);
    EXPECT_TRUE(ProcessIdsNamed(L"Program.exe").empty()) << "the decoy ran";
}

TEST(StartProcess, FixtureDecoyIsWhatAnUnquotedStartWouldRun)
{
    // Shows that the test above can fail: the same path without quotes starts the decoy.
    TScratch scratch;
    scratch.Copy(L"", L"Program.exe");
    const std::wstring wanted = scratch.Copy(L"Program Files x", L"vivorin blank target.exe");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = wanted;
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);
    EXPECT_TRUE(WaitForProcess(L"Program.exe"));
}

TEST(StartProcess, FailuresReturnFalseAndShowNothing)
{
    TModalRecorder recorder;
    TScratch scratch;
    const std::wstring notAProgram = scratch.Root() + L"plain.txt";
    {
        const UniqueFileHandle file(::CreateFileW(notAProgram.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ::WriteFile(file.get(), "text", 4, &written, nullptr);
    }
    const std::wstring quoted = scratch.Copy(L"", L"vivorin_quote_target.exe");

    EXPECT_FALSE(StartProcess(scratch.Root() + L"missing.exe", SW_SHOWNORMAL));
    EXPECT_FALSE(StartProcess(L"", SW_SHOWNORMAL));
    EXPECT_FALSE(StartProcess(scratch.Root(), SW_SHOWNORMAL));
    EXPECT_FALSE(StartProcess(notAProgram, SW_SHOWNORMAL));
    // A quote would close the quoted name early; the text after it must not reach any program.
    EXPECT_FALSE(StartProcess(quoted + L"\" 5", SW_SHOWNORMAL));
    ::Sleep(200);
    EXPECT_TRUE(ProcessIdsNamed(L"vivorin_quote_target.exe").empty());
    EXPECT_TRUE(recorder.Boxes.empty());
    ::DeleteFileW(notAProgram.c_str());
}

TEST(StartProcess, ShowCommandWiderThan16BitsIsRefusedBeforeStarting)
{
    TScratch scratch;
    const std::wstring path = scratch.Copy(L"", L"vivorin_range_target.exe");
    EXPECT_THROW(StartProcess(path, 0x10000), ERangeError);
    EXPECT_THROW(StartProcess(path, 0xFFFFFFFFu), ERangeError);
    ::Sleep(200);
    EXPECT_TRUE(ProcessIdsNamed(L"vivorin_range_target.exe").empty());

    EXPECT_TRUE(StartProcess(path, 0xFFFF));
    EXPECT_TRUE(WaitForProcess(L"vivorin_range_target.exe"));
}

TEST(ProcessExec, LeavesNoHandleOpen)
{
    TScratch scratch;
    const std::wstring path = scratch.Copy(L"", L"vivorin_handles_target.exe");
    ASSERT_TRUE(StartProcess(path, SW_SHOWNORMAL));  // first call loads what it needs
    IsProcessRunning(path);

    const DWORD before = OwnHandleCount();
    ASSERT_GT(before, 0u);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(StartProcess(path, SW_SHOWNORMAL));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(IsProcessRunning(path));
    EXPECT_FALSE(IsProcessRunning(scratch.Root() + L"absent.exe"));  // a walk to the end
    // At most as many: a handle of an earlier case's may close meanwhile (seen under load).
    EXPECT_LE(OwnHandleCount(), before);
}

}  // namespace
