// What the application object does to its own process: restart, self-deletion, hiding the
// taskbar button and raising the priority class. Each case runs in a fresh process (see
// AppDataChild.h): ending the program posts WM_QUIT into the thread's queue, and the object can
// be built once per process. Restart and self-deletion run from a copy of this program in a
// scratch folder, so the instance they start and the file they delete are only that copy.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "AppDataChild.h"
#include "AppDataTestForms.h"
#include "frame/AppData.h"
#include "support/Processes.h"
#include "support/TestFiles.h"
#include "support/Pump.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"
#include "frame/WindowsIntegration.h"
#include "io/Executables.h"

namespace fs = std::filesystem;

namespace {

// Names the file in which a restarted instance reports how it was started.
const wchar_t RestartedVar[] = L"VIVORIN_APPDATA_RESTARTED";

// A copy of this program started by a restart must not run the tests again: it writes its
// executable and its command line to the file the variable names and ends before main. Only a
// child about to restart itself sets the variable, and the new instance inherits it.
[[maybe_unused]] const bool restartedInstanceEnded = [] {
    wchar_t marker[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(RestartedVar, marker, MAX_PATH);
    if (length == 0) return false;
    if (length < MAX_PATH) {
        std::wstring text = ExecutablePath();
        text.append(L"\n").append(::GetCommandLineW());
        // Written beside it and then renamed: the parent never reads half a report.
        const std::wstring part = std::wstring(marker) + L".part";
        UniqueFileHandle file(
            ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            DWORD written = 0;
            ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
            file.reset();
            ::MoveFileExW(part.c_str(), marker, MOVEFILE_REPLACE_EXISTING);
        }
    }
    ::ExitProcess(0);
}();

std::wstring SystemChildName()
{
    return L"Vivorin System Child " + AppDataRunTag();
}

fs::path TempFolder()
{
    return fs::temp_directory_path();
}

// Where the restarted copy reports; the parent and its child agree on it through the run tag.
fs::path RestartMarker()
{
    return TempFolder() / (L"VivorinRestarted_" + AppDataRunTag() + L".txt");
}

std::wstring FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

// --- in the child ---------------------------------------------------------------------------

// Whether the program was asked to end: the application's flag, and a WM_QUIT in the queue.
void RecordTermination(TChildReport& report)
{
    report.Set(L"terminated", Application->Terminated());
    MSG msg{};
    report.Set(L"quitPosted", ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE);
}

// Our console output is the parent's log file. Under Wine a console program we start gets
// copies of our output handles even when it inherits none, and shares our console, whose host
// was started with the log among its inherited handles; either way the log stays open after we
// have ended, and the parent cannot remove it. While this object lives we have no console, as
// Vivorin itself has none, and what we start gets the null device for its output.
class TLogKeptFromStartedProcesses {
public:
    TLogKeptFromStartedProcesses()
        : nul_(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)),
          output_(::GetStdHandle(STD_OUTPUT_HANDLE)), error_(::GetStdHandle(STD_ERROR_HANDLE))
    {
        ::FreeConsole();
        ::SetStdHandle(STD_OUTPUT_HANDLE, nul_.get());
        ::SetStdHandle(STD_ERROR_HANDLE, nul_.get());
    }
    ~TLogKeptFromStartedProcesses()
    {
        ::SetStdHandle(STD_OUTPUT_HANDLE, output_);
        ::SetStdHandle(STD_ERROR_HANDLE, error_);
    }
    TLogKeptFromStartedProcesses(const TLogKeptFromStartedProcesses&) = delete;
    TLogKeptFromStartedProcesses& operator=(const TLogKeptFromStartedProcesses&) = delete;

private:
    UniqueFileHandle nul_;
    HANDLE output_;
    HANDLE error_;
};

// The visible windows of this thread that Windows gives a taskbar button: top-level ones that
// are either marked as application windows or unowned and no tool windows.
int TaskbarButtons()
{
    int count = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM counter) -> BOOL {
            const LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
            const bool unowned = ::GetWindow(hwnd, GW_OWNER) == nullptr;
            if (::IsWindowVisible(hwnd) &&
                ((exStyle & WS_EX_APPWINDOW) || (unowned && !(exStyle & WS_EX_TOOLWINDOW))))
                ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(AppDataChild, Restart)
{
    SKIP_UNLESS_CHILD("AppDataSystem");
    TChildReport report;
    AppData = new TAppData(SystemChildName(), L"", true);
    if (AppDataChildArg() == L"moved") {
        // A running executable can be renamed though not deleted; the shell then finds nothing.
        const std::wstring exe = AppDataChildProgram();
        report.Set(L"moved", ::MoveFileW(exe.c_str(), (exe + L".moved").c_str()) != FALSE);
    }
    ::SetEnvironmentVariableW(RestartedVar, RestartMarker().c_str());
    {
        const TLogKeptFromStartedProcesses keepLog;
        Observe(report, L"restart", [] { AppData->Restart(); });
    }
    RecordTermination(report);
}

TEST(AppDataChild, SelfDelete)
{
    SKIP_UNLESS_CHILD("AppDataSystem");
    TChildReport report;
    AppData = new TAppData(SystemChildName(), L"", true);
    UniqueHandle job;
    if (AppDataChildArg() == L"unstartable") {
        // Wine runs a batch file through %ComSpec%; Windows finds cmd itself, and there the job's
        // limit of one process refuses it. Either way the script is written but never runs.
        ::SetEnvironmentVariableW(L"ComSpec", (TempFolder() / L"VivorinMissing" / L"cmd.exe").c_str());
        job.reset(::CreateJobObjectW(nullptr, nullptr));
        JOBOBJECT_BASIC_LIMIT_INFORMATION limit{};
        limit.LimitFlags = JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
        limit.ActiveProcessLimit = 1;
        report.Set(L"jobLimited",
                   job && ::SetInformationJobObject(job.get(), JobObjectBasicLimitInformation, &limit, sizeof(limit)) &&
                       ::AssignProcessToJobObject(job.get(), ::GetCurrentProcess()));
    }
    {
        const TLogKeptFromStartedProcesses keepLog;
        Observe(report, L"selfDelete", [] { AppData->SelfDelete(); });
    }
    RecordTermination(report);
}

TEST(AppDataChild, HideFromTaskbar)
{
    SKIP_UNLESS_CHILD("AppDataSystem");
    TChildReport report;
    AppData = new TAppData(SystemChildName(), L"", true);
    TDeferredInitForm* main = nullptr;
    AppData->CreateMainForm(main, true);
    PumpFor(100);
    report.Set(L"before.appVisible", ::IsWindowVisible(Application->Handle()) != FALSE);
    report.Set(L"before.buttons", std::to_wstring(TaskbarButtons()));
    AppData->HideFromTaskbar();
    PumpFor(100);
    report.Set(L"after.appVisible", ::IsWindowVisible(Application->Handle()) != FALSE);
    report.Set(L"after.mainVisible", ::IsWindowVisible(main->Handle()) != FALSE);
    report.Set(L"after.buttons", std::to_wstring(TaskbarButtons()));
    report.Set(L"after.terminated", Application->Terminated());
}

TEST(AppDataChild, SetMaxPriority)
{
    SKIP_UNLESS_CHILD("AppDataSystem");
    TChildReport report;
    AppData = new TAppData(SystemChildName(), L"", true);
    report.Set(L"before", std::to_wstring(::GetPriorityClass(::GetCurrentProcess())));
    Observe(report, L"set", [] { AppData->SetMaxPriority(); });
    report.Set(L"after", std::to_wstring(::GetPriorityClass(::GetCurrentProcess())));
}

// --- in the parent --------------------------------------------------------------------------

// Removes the child's data folder before and after each case, so each starts from nothing.
class AppDataSystemTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveDataFolder(); }
    void TearDown() override { RemoveDataFolder(); }

private:
    static void RemoveDataFolder()
    {
        wchar_t root[MAX_PATH] = {};
        if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, root)) || !*root) return;
        std::error_code ignored;
        fs::remove_all(fs::path(root) / SystemChildName(), ignored);
    }
};

// A copy of this program under a name of its own in a scratch folder. At the end it ends every
// process still running from that name (a restarted instance) before the folder goes.
class TProgramCopy {
public:
    explicit TProgramCopy(const std::wstring& stem)
        : scratch_(L"VivorinSystemTest"), name_(stem + L"_" + AppDataRunTag() + L".exe")
    {
        copied_ = ::CopyFileW(AppDataChildProgram().c_str(), Path().c_str(), FALSE) != FALSE;
    }
    ~TProgramCopy() { KillAllNamed(name_); }

    bool Copied() const { return copied_; }
    std::wstring Path() const { return scratch_.Path() + name_; }
    std::wstring Folder() const { return scratch_.Path(); }

private:
    TScratchFolder scratch_;
    std::wstring name_;
    bool copied_ = false;
};

// Removes a file or folder at the end, whatever the case left there.
class TRemoveAtEnd {
public:
    explicit TRemoveAtEnd(fs::path path) : path_(std::move(path)) { Remove(); }
    ~TRemoveAtEnd() { Remove(); }
    TRemoveAtEnd(const TRemoveAtEnd&) = delete;
    TRemoveAtEnd& operator=(const TRemoveAtEnd&) = delete;

private:
    void Remove()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path path_;
};

// --- restart --------------------------------------------------------------------------------

struct TRestartCase {
    const char* Label;
    const wchar_t* Mode;  // "moved": the child renames its own executable before the restart
    bool NewInstance;
};

const TRestartCase RestartCases[] = {
    {"OpensTheRunningExecutableAgainWithoutArguments", L"", true},
    // The shell's refusal is not examined: the program ends all the same.
    {"EndsAlsoWhenTheShellFindsNothingToOpen", L"moved", false},
};

class AppDataSystemRestart : public AppDataSystemTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(AppDataSystemRestart, AsksTheProgramToTerminate)
{
    const TRestartCase& c = RestartCases[GetParam()];
    const TProgramCopy copy(L"VivorinRestart");
    ASSERT_TRUE(copy.Copied());
    const TRemoveAtEnd marker(RestartMarker());
    const TRemoveAtEnd markerPart(RestartMarker() += L".part");

    const TChildRun run = RunAppDataChild(L"Restart", c.Mode, copy.Path());
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"restart.kind"), L"none") << run.Value(L"restart.text");
    EXPECT_EQ(run.Value(L"terminated"), L"1");
    EXPECT_EQ(run.Value(L"quitPosted"), L"1");

    if (!c.NewInstance) {
        ASSERT_EQ(run.Value(L"moved"), L"1");
        PumpFor(1000);
        EXPECT_FALSE(fs::exists(RestartMarker()));
        return;
    }
    // Read until it is whole: the file may be there while the new instance still holds it.
    std::wstring report;
    ASSERT_TRUE(PumpUntil(
        [&] {
            report = FileText(RestartMarker());
            return report.find(L'\n') != std::wstring::npos;
        },
        30000))
        << "no new instance reported";
    const size_t lineEnd = report.find(L'\n');
    EXPECT_TRUE(fs::equivalent(report.substr(0, lineEnd), copy.Path())) << fs::path(report).string();
    // The arguments of the running instance are not handed on; this one had a test filter.
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(report.substr(lineEnd + 1).c_str(), &argc);
    EXPECT_EQ(argc, 1) << fs::path(report).string();
    ::LocalFree(argv);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppDataSystemRestart, ::testing::Range<size_t>(0, std::size(RestartCases)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return RestartCases[info.param].Label; });

// --- self-deletion --------------------------------------------------------------------------

struct TSelfDeleteCase {
    const char* Label;
    const wchar_t* Mode;  // "blocked": a folder holds the script's name; "unstartable": see the child
    bool Raises;          // EFCreateError, and the program goes on
    bool ExecutableDeleted;
};

const TSelfDeleteCase SelfDeleteCases[] = {
    {"DeletesTheExecutableAndTheScriptOnceTheProgramHasEnded", L"", false, true},
    {"ScriptThatCannotBeWrittenRaisesAndTheProgramGoesOn", L"blocked", true, false},
    {"ScriptThatCannotBeStartedStillEndsTheProgram", L"unstartable", false, false},
};

class AppDataSystemSelfDelete : public AppDataSystemTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(AppDataSystemSelfDelete, EndsTheProgramUnlessTheScriptCannotBeWritten)
{
    const TSelfDeleteCase& c = SelfDeleteCases[GetParam()];
    // A name per case: a script still looping from one case never meets the next one's copy.
    const TProgramCopy copy(L"VivorinSelfDelete" + std::to_wstring(GetParam()));
    ASSERT_TRUE(copy.Copied());
    const fs::path exe = copy.Path();
    const fs::path script = TempFolder() / exe.filename().replace_extension(L".BAT");
    const TRemoveAtEnd scriptCleanup(script);
    // Files beside the executable, one of them of the same name: only the executable may go.
    const fs::path sibling = fs::path(exe).replace_extension(L".ini");
    std::ofstream(sibling) << "[Main]\n";
    const fs::path other = fs::path(copy.Folder()) / L"other.exe";
    std::ofstream(other) << "x";
    if (std::wstring(c.Mode) == L"blocked") fs::create_directory(script);

    const TChildRun run = RunAppDataChild(L"SelfDelete", c.Mode, exe.wstring());
    ASSERT_TRUE(run.Completed());

    if (c.Raises) {
        EXPECT_EQ(run.Value(L"selfDelete.kind"), L"EFCreateError");
        const std::wstring text = run.Value(L"selfDelete.text");
        EXPECT_TRUE(text.starts_with(L"Cannot create file \"")) << fs::path(text).string();
        EXPECT_NE(text.find(L"\\" + script.filename().wstring() + L"\""), std::wstring::npos) << fs::path(text).string();
        EXPECT_EQ(run.Value(L"terminated"), L"0");
        EXPECT_EQ(run.Value(L"quitPosted"), L"0");
        EXPECT_TRUE(fs::is_directory(script)) << "what stood in the way is left alone";
    } else {
        EXPECT_EQ(run.Value(L"selfDelete.kind"), L"none") << run.Value(L"selfDelete.text");
        EXPECT_EQ(run.Value(L"terminated"), L"1");
        EXPECT_EQ(run.Value(L"quitPosted"), L"1");
    }

    if (c.ExecutableDeleted) {
        EXPECT_TRUE(PumpUntil([&] { return !fs::exists(exe) && !fs::exists(script); }, 30000))
            << "executable left: " << fs::exists(exe) << ", script left: " << fs::exists(script);
    } else {
        // A script that ran would have deleted the copy within this time after the child ended.
        PumpFor(1500);
        EXPECT_TRUE(fs::exists(exe));
    }
    if (std::wstring(c.Mode) == L"unstartable") {
        EXPECT_EQ(run.Value(L"jobLimited"), L"1");
        EXPECT_TRUE(fs::is_regular_file(script)) << "written, never run";
    }
    EXPECT_TRUE(fs::exists(sibling));
    EXPECT_TRUE(fs::exists(other));
}

INSTANTIATE_TEST_SUITE_P(Cases, AppDataSystemSelfDelete, ::testing::Range<size_t>(0, std::size(SelfDeleteCases)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return SelfDeleteCases[info.param].Label;
                         });

// --- window and priority helpers ------------------------------------------------------------

TEST_F(AppDataSystemTest, HideFromTaskbarHidesTheApplicationWindowAndLeavesNoButton)
{
    const TChildRun run = RunAppDataChild(L"HideFromTaskbar", L"");
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"before.appVisible"), L"1");
    EXPECT_EQ(run.Value(L"before.buttons"), L"1") << "the application window carries the button";
    EXPECT_EQ(run.Value(L"after.appVisible"), L"0");
    EXPECT_EQ(run.Value(L"after.buttons"), L"0");
    EXPECT_EQ(run.Value(L"after.mainVisible"), L"1") << "the main window stays on the screen";
    EXPECT_EQ(run.Value(L"after.terminated"), L"0");
}

TEST_F(AppDataSystemTest, SetMaxPriorityAsksForTheRealTimeClass)
{
    const TChildRun run = RunAppDataChild(L"SetMaxPriority", L"");
    ASSERT_TRUE(run.Completed());
    EXPECT_EQ(run.Value(L"before"), std::to_wstring(NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(run.Value(L"set.kind"), L"none");
    // Without the privilege to raise the base priority Windows grants the high class instead;
    // Wine grants the real-time class to anyone.
    const std::wstring after = run.Value(L"after");
    EXPECT_TRUE(after == std::to_wstring(REALTIME_PRIORITY_CLASS) || after == std::to_wstring(HIGH_PRIORITY_CLASS))
        << fs::path(after).string();
}

}  // namespace
