// Vivorin.exe as a user meets it: started as its own process, driven through the messages its
// window gets from mouse and keyboard, watched from outside (processes, registry, boxes).
#include <gtest/gtest.h>
#include <array>
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include "app/control/Json.h"
#include "io/UserSecurity.h"
#include "support/HealthServer.h"
#include "support/Processes.h"
#include "support/TestFiles.h"
#include "support/Pump.h"
#include "ui/Handles.h"
#include "ui/Unicode.h"

namespace {
const wchar_t kWatched[] = L"vivorin_e2e_target.exe";
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring WindowText(HWND hwnd)
{
    wchar_t text[512] = {};
    ::SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[128] = {};
    ::GetClassNameW(hwnd, name, 128);
    return name;
}

std::vector<HWND> Descendants(HWND parent)
{
    std::vector<HWND> found;
    ::EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND ChildWithText(HWND parent, const std::wstring& text)
{
    for (HWND hwnd : Descendants(parent))
        if (WindowText(hwnd) == text) return hwnd;
    return nullptr;
}

// The first edit inside the child captioned `boxCaption`.
HWND EditIn(HWND parent, const std::wstring& boxCaption)
{
    HWND box = ChildWithText(parent, boxCaption);
    if (!box) return nullptr;
    for (HWND hwnd : Descendants(box))
        if (::lstrcmpiW(ClassOf(hwnd).c_str(), L"Edit") == 0) return hwnd;
    return nullptr;
}

// The edit on the same row as the label `caption`, right of its left edge.
HWND EditBesideLabel(HWND parent, const std::wstring& caption)
{
    HWND label = ChildWithText(parent, caption);
    if (!label) return nullptr;
    RECT l{};
    ::GetWindowRect(label, &l);
    for (HWND hwnd : Descendants(parent)) {
        RECT r{};
        ::GetWindowRect(hwnd, &r);
        if (::lstrcmpiW(ClassOf(hwnd).c_str(), L"Edit") == 0 && r.left > l.left &&
            std::abs((r.top + r.bottom) - (l.top + l.bottom)) <= 16)
            return hwnd;
    }
    return nullptr;
}

struct TopWindowQuery {
    DWORD ProcessId;
    std::wstring ClassName;
    HWND Found;
};

HWND VisibleTopWindowOf(DWORD processId, const std::wstring& className)
{
    TopWindowQuery query{processId, className, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) {
            auto* q = reinterpret_cast<TopWindowQuery*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(hwnd, &pid);
            if (pid == q->ProcessId && ::IsWindowVisible(hwnd) && ClassOf(hwnd) == q->ClassName) {
                q->Found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&query));
    return query.Found;
}

std::wstring DataFolder()
{
    wchar_t root[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, root);
    return std::wstring(root) + L"\\Zelmo Vivorin_\\";
}

std::wstring IniPath() { return DataFolder() + L"Zelmo Vivorin_.ini"; }
std::wstring HistoryPath() { return DataFolder() + L"Zelmo Vivorin_.log"; }

// The details of the start history's records of one kind ("Started", "Ended" ...), in order.
std::vector<std::wstring> HistoryDetails(const std::wstring& event)
{
    std::vector<std::wstring> details;
    for (const auto& [kind, text] : HistoryRecords(HistoryPath()))
        if (kind == event) details.push_back(text);
    return details;
}

// The key names of one section of the INI file, in file order.
std::vector<std::wstring> SectionKeys(const std::wstring& section)
{
    return IniSectionKeys(IniPath(), section);
}

bool RunValue(std::wstring& data)
{
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Vivorin", RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;
    data = buffer;
    return true;
}

std::wstring IniValue(const std::wstring& section, const std::wstring& key)
{
    wchar_t value[1024] = {};
    ::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"(absent)", value, 1024, IniPath().c_str());
    return value;
}

void SetText(HWND hwnd, const std::wstring& text)
{
    ::SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The job of the running case, which the fixture owns: every process a case starts is in it,
// and so is every process those start in turn.
HANDLE CaseJob = nullptr;

// Starts `exe` in the case's job. It is held before its first instruction until it has joined, so
// not even a process it starts at once is left out.
UniqueHandle StartInCaseJob(const std::wstring& exe, const std::wstring& arguments, DWORD& processId)
{
    std::wstring command = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                          &si, &pi)) {
        ADD_FAILURE() << "cannot start " << ::testing::PrintToString(exe) << ", error " << ::GetLastError();
        return {};
    }
    UniqueHandle process(pi.hProcess);
    const UniqueHandle thread(pi.hThread);
    if (!::AssignProcessToJobObject(CaseJob, process.get())) {
        ADD_FAILURE() << "cannot put " << ::testing::PrintToString(exe) << " in the case's job, error "
                      << ::GetLastError();
        ::TerminateProcess(process.get(), 1);
        return {};
    }
    ::ResumeThread(thread.get());
    processId = pi.dwProcessId;
    return process;
}

// The CPU time a process has used so far, in 100-ns units: the sum over its threads. Wine answers
// GetProcessTimes for another process with the caller's own times; GetThreadTimes is right on both.
ULONGLONG CpuTime(DWORD processId)
{
    ULONGLONG total = 0;
    const HANDLE raw = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (raw == INVALID_HANDLE_VALUE) return 0;
    const UniqueHandle snapshot(raw);
    THREADENTRY32 entry{sizeof(entry)};
    for (BOOL more = ::Thread32First(raw, &entry); more; more = ::Thread32Next(raw, &entry)) {
        if (entry.th32OwnerProcessID != processId) continue;
        const UniqueHandle thread(::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
        FILETIME created, exited, kernel, user;
        if (!thread || !::GetThreadTimes(thread.get(), &created, &exited, &kernel, &user)) continue;
        auto units = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
        total += units(kernel) + units(user);
    }
    return total;
}

// One running Vivorin.exe, closed through its window at the end of the test.
class VivorinProcess {
public:
    VivorinProcess()
    {
        process_ = StartInCaseJob(BinFolder() + L"Vivorin.exe", L"", processId_);
        if (!process_) return;
        ::WaitForInputIdle(process_.get(), 10000);
        PumpUntil([this] { return (main_ = VisibleTopWindowOf(processId_, L"VivorinWindow")) != nullptr; }, 10000);
    }
    ~VivorinProcess()
    {
        if (!process_) return;
        if (main_) ::PostMessageW(main_, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 1);
    }
    // Ends the process the hard way, as a power cut or the task manager would: nothing is saved.
    void Kill()
    {
        ::TerminateProcess(process_.get(), 9);
        ::WaitForSingleObject(process_.get(), 10000);
        process_.reset();
        main_ = nullptr;
    }
    HWND Main() const { return main_; }
    DWORD Id() const { return processId_; }
    HANDLE Process() const { return process_.get(); }
    void Click(const std::wstring& caption) const
    {
        HWND button = ChildWithText(main_, caption);
        ASSERT_NE(button, nullptr) << "no control captioned " << ::testing::PrintToString(caption);
        ::SendMessageW(button, BM_CLICK, 0, 0);
    }
    bool Checked(const std::wstring& caption) const
    {
        return ::SendMessageW(ChildWithText(main_, caption), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

private:
    UniqueHandle process_;
    DWORD processId_ = 0;
    HWND main_ = nullptr;
};

// Every case starts as a first run: the program saves what a case changes. What a case starts
// runs in the case's job and ends with the case, pass or fail; if the test program itself dies,
// closing its handle to the job ends them all the same. So a failed case costs seconds, not the
// test program's whole time limit.
class Vivorin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(IniPath().c_str());
        ::DeleteFileW(HistoryPath().c_str());
        job_.reset(::CreateJobObjectW(nullptr, nullptr));
        ASSERT_TRUE(job_);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ASSERT_TRUE(::SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)));
        CaseJob = job_.get();
    }
    void TearDown() override
    {
        CaseJob = nullptr;
        if (!job_) return;
        // Ended here and waited for, so the next case does not meet them.
        ::TerminateJobObject(job_.get(), 1);
        EXPECT_TRUE(PumpUntil(
            [this] {
                JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
                return ::QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &info,
                                                   sizeof(info), nullptr) &&
                       info.ActiveProcesses == 0;
            },
            5000))
            << "processes of the case still run";
        job_.reset();
    }

private:
    UniqueHandle job_;
};

// The cases whose assertions depend on how quickly something happens (a start within a second,
// a count of starts over real seconds, CPU over a span): run apart from other timed tests.
class VivorinTiming : public Vivorin {};

// Sets the program path and the Delay in the window and ticks "Restart program on crash".
void WatchWithRestart(const VivorinProcess& vivorin, const std::wstring& path, const wchar_t* delay)
{
    SetText(EditIn(vivorin.Main(), L"Program path"), path);
    SetText(EditIn(vivorin.Main(), L"Settings"), delay);
    vivorin.Click(L"Restart program on crash");
}

TEST_F(Vivorin, OpensItsWindowWithTheDefaults)
{
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    EXPECT_EQ(WindowText(vivorin.Main()), L"Vivorin");
    EXPECT_EQ(WindowText(EditIn(vivorin.Main(), L"Program path")), L"c:\\windows\\NOTEPAD.EXE");
    EXPECT_EQ(WindowText(EditIn(vivorin.Main(), L"Settings")), L"10");
    for (const wchar_t* box : {L"Start program at Win startup", L"Restart program on crash", L"Autostart", L"As admin"})
        EXPECT_FALSE(vivorin.Checked(box)) << ::testing::PrintToString(std::wstring(box));
    EXPECT_FALSE(::IsWindowEnabled(ChildWithText(vivorin.Main(), L"Kill program")));
    // The taskbar button belongs to the application window, titled with the application name.
    HWND app = VisibleTopWindowOf(vivorin.Id(), L"VivorinApplication");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(WindowText(app), L"Zelmo Vivorin_");
    EXPECT_EQ(::GetWindow(vivorin.Main(), GW_OWNER), app);
}

TEST_F(Vivorin, RestartsTheWatchedProgramWhenItIsClosed)
{
    TScratchFolder scratch(L"vivorin_e2e");
    const std::wstring target = scratch.CopyTarget(kWatched);
    KillAllNamed(kWatched);
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        WatchWithRestart(vivorin, target, L"1");
        ASSERT_TRUE(vivorin.Checked(L"Restart program on crash"));

        ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 6000)) << "not started";
        const std::wstring caption = WindowText(vivorin.Main());
        EXPECT_NE(caption.find(L" - Starting program"), std::wstring::npos) << ::testing::PrintToString(caption);

        KillAllNamed(kWatched);
        EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 6000)) << "not started again";

        // "Run now" on the running program says so in a box and starts nothing.
        HWND runNow = ChildWithText(vivorin.Main(), L"Run now");
        ::PostMessageW(runNow, BM_CLICK, 0, 0);
        HWND box = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (box = VisibleTopWindowOf(vivorin.Id(), L"#32770")) != nullptr; }, 5000));
        EXPECT_EQ(WindowText(box), L"Zelmo Vivorin_");
        EXPECT_NE(ChildWithText(box, L"The program is already running!"), nullptr);
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(box); }, 3000));
        // The box is gone, so its click handler has returned: a start it made, or one posted for
        // later, shows as a process within moments.
        PumpFor(1000);
        EXPECT_EQ(CountProcessesNamed(kWatched), 1);
    }
    KillAllNamed(kWatched);
}

// A path typed key by key into the "Program path" box, with letters outside the ANSI code page in
// the folder and the file name, is the path the watch cycle checks and starts.
TEST_F(Vivorin, StartsTheProgramTypedIntoThePathBox)
{
    const std::wstring watched = L"vivorin_\u00E9\u0416.exe";
    TScratchFolder scratch(L"vivorin_e2e_\u00E9\u0416");
    const std::wstring target = scratch.CopyTarget(watched);
    KillAllNamed(watched);
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        HWND edit = EditIn(vivorin.Main(), L"Program path");
        ASSERT_NE(edit, nullptr);
        SetText(edit, L"");
        for (wchar_t c : target) ::SendMessageW(edit, WM_CHAR, c, 1);
        EXPECT_EQ(WindowText(edit), target);
        // The Apply button shows once the text changed, enabled for a valid path.
        HWND apply = ChildWithText(vivorin.Main(), L"Apply");
        ASSERT_NE(apply, nullptr);
        EXPECT_TRUE(::IsWindowVisible(apply));
        EXPECT_TRUE(::IsWindowEnabled(apply));
        SetText(EditIn(vivorin.Main(), L"Settings"), L"1");
        vivorin.Click(L"Restart program on crash");
        EXPECT_TRUE(PumpUntil([&] { return CountProcessesNamed(watched) == 1; }, 6000)) << "not started";
    }
    KillAllNamed(watched);
}

// The Delay field: a value outside 1..1000000 shows red and never becomes the period.
TEST_F(Vivorin, TheDelayRefusesAValueOutsideItsLimits)
{
    TScratchFolder scratch(L"vivorin_e2e_delay");
    const std::wstring target = scratch.CopyTarget(kWatched);
    KillAllNamed(kWatched);
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        HWND delay = EditIn(vivorin.Main(), L"Settings");
        ASSERT_NE(delay, nullptr);
        auto setDelay = [&](const wchar_t* text) {
            SetText(delay, text);
        };
        // The field's background as the screen shows it, beside the digits.
        auto background = [&] {
            RECT r{};
            ::GetWindowRect(delay, &r);
            HDC screen = ::GetDC(nullptr);
            const COLORREF color = ::GetPixel(screen, r.right - 4, (r.top + r.bottom) / 2);
            ::ReleaseDC(nullptr, screen);
            return color;
        };
        SetText(EditIn(vivorin.Main(), L"Program path"), target);

        // 0 would make it check every second or at once; it stays at the designed 10 seconds. Two
        // seconds are past any period of a second or less and far from the first 10-s check.
        setDelay(L"0");
        EXPECT_TRUE(PumpUntil([&] { return background() == RGB(255, 0, 0); }, 3000)) << std::hex << background();
        vivorin.Click(L"Restart program on crash");
        PumpFor(2000);
        EXPECT_EQ(CountProcessesNamed(kWatched), 0) << "a Delay of 0 was applied";

        // The lowest valid value is taken.
        setDelay(L"1");
        EXPECT_TRUE(PumpUntil([&] { return background() != RGB(255, 0, 0); }, 3000));
        ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 5000)) << "not started";

        // 5000000 would be eleven days; the period stays 1 second.
        setDelay(L"5000000");
        KillAllNamed(kWatched);
        EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 5000)) << "not started again";
    }
    KillAllNamed(kWatched);
}

// A disabled window gets no mouse messages, yet its hint comes up under the mouse.
TEST_F(Vivorin, ShowsTheHintOfTheDisabledKillButton)
{
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    EXPECT_NE(ChildWithText(vivorin.Main(), L"https://www.zelmoware.example"), nullptr);
    HWND kill = ChildWithText(vivorin.Main(), L"Kill program");
    ASSERT_NE(kill, nullptr);
    ASSERT_FALSE(::IsWindowEnabled(kill));
    RECT r{};
    ::GetWindowRect(kill, &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(PumpUntil([&] { return VisibleTopWindowOf(vivorin.Id(), TOOLTIPS_CLASSW) != nullptr; }, 5000));
    ::SetCursorPos(0, 0);
}

TEST_F(Vivorin, AutostartWritesAndRemovesTheRunValue)
{
    // An entry left from an earlier run, which had "Autostart" ticked.
    const std::wstring stale = L"\"C:\\Old Place\\Vivorin.exe\"";
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Vivorin", REG_SZ, stale.c_str(),
                                static_cast<DWORD>((stale.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    std::wstring data;
    // Unticked at start: the entry is brought in line, so there is none.
    EXPECT_TRUE(PumpUntil([&] { return !RunValue(data); }, 3000)) << ::testing::PrintToString(data);

    vivorin.Click(L"Autostart");
    ASSERT_TRUE(PumpUntil([&] { return RunValue(data); }, 3000));
    EXPECT_EQ(data, L"\"" + BinFolder() + L"Vivorin.exe\"");

    vivorin.Click(L"Autostart");
    EXPECT_TRUE(PumpUntil([&] { return !RunValue(data); }, 3000));
}

TEST_F(VivorinTiming, IsOneSmallFileThatSitsIdleBetweenTicks)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW((BinFolder() + L"Vivorin.exe").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_LT(data.nFileSizeLow, 2u * 1024 * 1024);

    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    // Under Wine a pointer resting on a button or group box costs CPU that Windows does not spend
    // (hover checks about 100 times a second), and Xvfb starts it at the screen's centre, on the
    // Settings box: it goes to a corner, off every window. Wine left it where it was when this
    // program had not pumped any message yet, so that comes after the start, and is checked.
    ::SetCursorPos(0, 0);
    POINT pointer{-1, -1};
    ::GetCursorPos(&pointer);
    ASSERT_TRUE(pointer.x == 0 && pointer.y == 0) << pointer.x << "," << pointer.y;
    DWORD pointerOwner = 0;
    ::GetWindowThreadProcessId(::WindowFromPoint(pointer), &pointerOwner);
    ASSERT_NE(pointerOwner, vivorin.Id()) << "the pointer rests on a window of Vivorin";

    // Measured against a plain program that walks the process list once every 100 ms, as a
    // watcher does at each tick, over the same seconds: what a busy machine adds falls on both.
    DWORD referenceId = 0;
    const UniqueHandle reference = StartInCaseJob(TargetExe(), L"60 100", referenceId);
    ASSERT_TRUE(reference);
    PumpFor(500);  // past start-up and the late initialisation
    const ULONGLONG vivorinBefore = CpuTime(vivorin.Id());
    const ULONGLONG referenceBefore = CpuTime(referenceId);
    PumpFor(3000);
    const ULONGLONG vivorinCpu = CpuTime(vivorin.Id()) - vivorinBefore;
    const ULONGLONG referenceCpu = CpuTime(referenceId) - referenceBefore;
    // Waiting in the message loop costs next to nothing: a quarter of the reference's walks leaves
    // room for the 10 ms steps in which Wine counts CPU time. (Measured over these 3 s: Vivorin 0,
    // or about 100 ms with the pointer on the Settings box; the reference 110 to 210 ms.)
    ASSERT_GT(referenceCpu, 0u) << "the reference did no work";
    EXPECT_LE(vivorinCpu * 4, referenceCpu) << "100-ns units of CPU while idle: Vivorin " << vivorinCpu
                                            << ", the reference " << referenceCpu;
}

TEST_F(Vivorin, ClosingTheWindowEndsTheProgram)
{
    auto vivorin = std::make_unique<VivorinProcess>();
    ASSERT_NE(vivorin->Main(), nullptr);
    HANDLE process = vivorin->Process();
    ::PostMessageW(vivorin->Main(), WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
}

// The log window is there from the start, hidden, and keeps its place and its check box
// between runs in the [frmLog] section.
TEST_F(Vivorin, KeepsTheLogWindowsPlaceBetweenRuns)
{
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        // Made hidden at start; its window comes with the first need (a first run has no place
        // to restore).
        HWND log = TopWindowOf(vivorin.Id(), L"VivorinWindow", L"Log");
        EXPECT_TRUE(log == nullptr || !::IsWindowVisible(log));
    }
    const std::vector<std::wstring> expected = {L"WindowState",   L"Top",          L"Left",         L"Width",
                                                L"Height",        L"FormFont",     L"FormFontName", L"FormFontCharSet",
                                                L"FormFontColor", L"FormFontSize", L"FormFontStyle", L"chkAutoOpen"};
    EXPECT_EQ(SectionKeys(L"frmLog"), expected);

    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmLog", L"Left", L"100", IniPath().c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmLog", L"Top", L"120", IniPath().c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmLog", L"chkAutoOpen", L"0", IniPath().c_str()));
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        HWND log = TopWindowOf(vivorin.Id(), L"VivorinWindow", L"Log");
        ASSERT_NE(log, nullptr);
        RECT r{};
        EXPECT_FALSE(::IsWindowVisible(log));
        EXPECT_NE(ChildWithText(log, L"Log verbosity: Info"), nullptr);
        ::GetWindowRect(log, &r);
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 120);
        EXPECT_EQ(::SendMessageW(ChildWithText(log, L"Show the log on error"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    }
    wchar_t value[16] = {};
    ::GetPrivateProfileStringW(L"frmLog", L"Left", L"", value, 16, IniPath().c_str());
    EXPECT_STREQ(value, L"100");
    ::GetPrivateProfileStringW(L"frmLog", L"chkAutoOpen", L"", value, 16, IniPath().c_str());
    EXPECT_STREQ(value, L"0");
    ::WritePrivateProfileStringW(L"frmLog", nullptr, nullptr, IniPath().c_str());
}

// The main window's section after a first run in which only the restart option was ticked and
// the window was not moved, key by key; the bounds are the window's own.
TEST_F(Vivorin, AFirstRunKeepsTheDesignCentresTheWindowAndSavesItsSettingsAtClose)
{
    RECT r{};
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        ::GetWindowRect(vivorin.Main(), &r);
        EXPECT_NEAR(r.left, (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2, 1);
        EXPECT_NEAR(r.top, (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 1);
        vivorin.Click(L"Restart program on crash");
    }
    KillAllNamed(L"notepad.exe");  // in case the first check came before the close
    wchar_t documents[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"WindowState", L"0"},
        {L"Top", std::to_wstring(r.top)},
        {L"Left", std::to_wstring(r.left)},
        {L"Width", std::to_wstring(r.right - r.left)},
        {L"Height", std::to_wstring(r.bottom - r.top)},
        {L"FormFont", L""},
        {L"FormFontName", L"Segoe UI"},
        {L"FormFontCharSet", L"0"},
        {L"FormFontColor", L"-16777208"},
        {L"FormFontSize", L"10"},
        {L"FormFontStyle", L"0"},
        {L"LastUsedFolder", std::wstring(documents) + L"\\"},
        {L"chkAutoStart", L"0"},
        {L"chkRestart", L"1"},
        {L"Path", L"c:\\windows\\NOTEPAD.EXE"},
        {L"spnDelay", L"10"},
        {L"chkSelfStart", L"0"},
        {L"chkAsAdmin", L"0"},
        // The options added later follow the first design's keys.
        {L"edtArguments", L""},
        {L"pathStartIn", L""},
        {L"chkBackoff", L"1"},
        {L"chkHung", L"0"},
        {L"spnStopWait", L"5"},
        {L"chkCleanExit", L"0"},
        {L"spnMemLimit", L"0"},
        {L"chkNotify", L"0"},
        {L"cmbWindow", L"0"},
        {L"cmbPriority", L"2"},
        {L"edtEnvironment", L""},
        {L"chkCapture", L"0"},
        {L"pathOutput", L""},
        {L"chkStamp", L"1"},
        {L"spnOutputMB", L"10"},
        {L"spnOutputKeep", L"5"},
        {L"cmbProbe", L"0"},
        {L"edtProbe", L""},
        {L"spnProbeEvery", L"30"},
        {L"spnProbeTimeout", L"5"},
        {L"spnProbeFails", L"3"},
        {L"spnProbeGrace", L"30"},
        {L"edtRestartAt", L""},
        {L"spnRestartEvery", L"0"},
        {L"StartAfter", L""},
        {L"spnStartAfterWait", L"60"},
        // After the program's keys: the metrics folder, none by default.
        {L"pathMetrics", L""},
    };
    std::vector<std::wstring> keys;
    for (const auto& [key, value] : expected) {
        keys.push_back(key);
        EXPECT_EQ(IniValue(L"frmTester", key), value) << ::testing::PrintToString(key);
    }
    EXPECT_EQ(SectionKeys(L"frmTester"), keys);
}

// Everything the user set comes back at the next start; a restored "Restart program on crash"
// watches the program without any click.
TEST_F(Vivorin, RestoresEverySettingAndARestoredRestartWatchesWithoutAClick)
{
    TScratchFolder scratch(L"vivorin_e2e_restore");
    const std::wstring target = scratch.CopyTarget(kWatched);
    const wchar_t* options[] = {L"Start program at Win startup", L"Restart program on crash", L"Autostart",
                                L"As admin"};
    KillAllNamed(kWatched);
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        SetText(EditIn(vivorin.Main(), L"Program path"), target);
        SetText(EditIn(vivorin.Main(), L"Settings"), L"1");
        for (const wchar_t* option : options) vivorin.Click(option);
    }
    KillAllNamed(kWatched);
    EXPECT_EQ(IniValue(L"frmTester", L"Path"), target);
    EXPECT_EQ(IniValue(L"frmTester", L"spnDelay"), L"1");
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        EXPECT_EQ(WindowText(EditIn(vivorin.Main(), L"Program path")), target);
        EXPECT_EQ(WindowText(EditIn(vivorin.Main(), L"Settings")), L"1");
        for (const wchar_t* option : options)
            EXPECT_TRUE(vivorin.Checked(option)) << ::testing::PrintToString(std::wstring(option));
        ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 8000)) << "not started";
        KillAllNamed(kWatched);
        EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 8000)) << "not started again";
    }
    KillAllNamed(kWatched);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Vivorin");
}

// A change is in the file about a second after it was made, so killing the process (no close,
// no save at the end) loses nothing.
TEST_F(VivorinTiming, AChangeIsSavedASecondLaterAndSurvivesAKilledProcess)
{
    const std::wstring path = L"C:\\Tools\\kept.exe";
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        HWND edit = EditIn(vivorin.Main(), L"Program path");
        SetText(edit, L"");
        for (wchar_t c : path) ::SendMessageW(edit, WM_CHAR, c, 1);
        SetText(EditIn(vivorin.Main(), L"Settings"), L"42");
        vivorin.Click(L"As admin");
        EXPECT_EQ(IniValue(L"frmTester", L"spnDelay"), L"(absent)") << "saved at once, not after the last change";
        EXPECT_TRUE(PumpUntil([] { return IniValue(L"frmTester", L"chkAsAdmin") == L"1"; }, 4000));
        vivorin.Kill();
    }
    EXPECT_EQ(IniValue(L"frmTester", L"Path"), path);
    EXPECT_EQ(IniValue(L"frmTester", L"spnDelay"), L"42");
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    EXPECT_EQ(WindowText(EditIn(vivorin.Main(), L"Program path")), path);
    EXPECT_EQ(WindowText(EditIn(vivorin.Main(), L"Settings")), L"42");
    EXPECT_TRUE(vivorin.Checked(L"As admin"));
}

// A file that cannot be written: the error line in the log window, which comes up by itself,
// no message box, and the settings saved earlier stay as they were.
TEST_F(Vivorin, AReadOnlyIniFileIsLoggedAndKeepsTheEarlierSettings)
{
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        SetText(EditIn(vivorin.Main(), L"Settings"), L"7");
    }
    ASSERT_EQ(IniValue(L"frmTester", L"spnDelay"), L"7");
    const std::string before = ReadBytes(IniPath());
    ASSERT_TRUE(::SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        EXPECT_EQ(WindowText(EditIn(vivorin.Main(), L"Settings")), L"7");
        SetText(EditIn(vivorin.Main(), L"Settings"), L"9");
        HWND log = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                log = TopWindowOf(vivorin.Id(), L"VivorinWindow", L"Log");
                return log && ::IsWindowVisible(log);
            },
            5000))
            << "the log window did not come up";
        HWND text = nullptr;
        for (HWND child : Descendants(log))
            if (::lstrcmpiW(ClassOf(child).c_str(), L"RICHEDIT50W") == 0) text = child;
        ASSERT_NE(text, nullptr);
        EXPECT_NE(WindowText(text).find(L"Cannot save INI file: " + IniPath()), std::wstring::npos)
            << ::testing::PrintToString(WindowText(text));
        EXPECT_EQ(VisibleTopWindowOf(vivorin.Id(), L"#32770"), nullptr) << "no message box";
    }
    EXPECT_EQ(ReadBytes(IniPath()), before);
    ::SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A program that ran at least the Delay and is killed is started again at once, long before the
// next check; the history has the start, the end with its exit code and the new start.
TEST_F(VivorinTiming, AKilledProgramIsStartedAgainWithinASecond)
{
    TScratchFolder scratch(L"vivorin_e2e_instant");
    const std::wstring target = scratch.CopyTarget(kWatched);
    KillAllNamed(kWatched);
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        WatchWithRestart(vivorin, target, L"3");
        // Started by "Run now" rather than by the first check a Delay later: a start gives the
        // timer a full period from then on either way.
        vivorin.Click(L"Run now");
        ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 6000)) << "not started";
        // Past the Delay, and just past a check: the next one is almost 3 s away.
        PumpFor(3300);
        KillAllNamed(kWatched);
        EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 1000)) << "not started at once";
    }
    KillAllNamed(kWatched);
    const std::vector<std::wstring> started = HistoryDetails(L"Started");
    ASSERT_GE(started.size(), 2u);
    EXPECT_EQ(started[0].rfind(L"\"" + target + L"\", process ", 0), 0u) << ::testing::PrintToString(started[0]);
    const std::vector<std::wstring> ended = HistoryDetails(L"Ended");
    ASSERT_GE(ended.size(), 1u);
    EXPECT_NE(ended[0].find(L", exit code 1 (0x00000001), ran 3."), std::wstring::npos)
        << ::testing::PrintToString(ended[0]);
}

// A program that ends at once, checked every second: five starts at the Delay, then 2, 4, 8 and
// 16 s apart (at about 7, 11, 19 and 35 s), so 7 starts in the first 15 s, the last of them
// 4 s before 15 s and the next 4 s after.
TEST_F(VivorinTiming, AProgramThatEndsAtOnceIsStartedLessAndLessOften)
{
    TScratchFolder scratch(L"vivorin_e2e_crasher");
    const std::wstring crasher = scratch.CopyProgram(ProbeExe(), L"vivorin_crasher.exe");
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    HWND arguments = EditBesideLabel(vivorin.Main(), L"Arguments");
    ASSERT_NE(arguments, nullptr);
    SetText(arguments, L"exit=0 code=7");
    WatchWithRestart(vivorin, crasher, L"1");
    const ULONGLONG begun = ::GetTickCount64();
    // After the fifth end the window says that it waits.
    EXPECT_TRUE(PumpUntil(
        [&] { return WindowText(vivorin.Main()).find(L" - Program keeps ending: next start in ") != std::wstring::npos; },
        12000))
        << ::testing::PrintToString(WindowText(vivorin.Main()));
    EXPECT_GE(HistoryDetails(L"Started").size(), 5u);
    PumpFor(static_cast<DWORD>(15000 - std::min<ULONGLONG>(::GetTickCount64() - begun, 15000)));
    const size_t starts = HistoryDetails(L"Started").size();
    EXPECT_GE(starts, 6u);
    EXPECT_LE(starts, 8u);
    EXPECT_FALSE(HistoryDetails(L"Back-off").empty());
    const std::vector<std::wstring> ended = HistoryDetails(L"Ended");
    ASSERT_FALSE(ended.empty());
    EXPECT_NE(ended[0].find(L", exit code 7 (0x00000007), ran 0."), std::wstring::npos)
        << ::testing::PrintToString(ended[0]);
}
// Three programs from the INI file: each started, and each killed in turn started again at once
// while the others run on.
TEST_F(VivorinTiming, WatchesEveryProgramOfTheIniFile)
{
    TScratchFolder scratch(L"vivorin_e2e_several");
    const wchar_t* names[] = {L"vivorin_e2e_first.exe", L"vivorin_e2e_second.exe", L"vivorin_e2e_third.exe"};
    const wchar_t* sections[] = {L"frmTester", L"Program2", L"Program3"};
    for (int i = 0; i < 3; ++i) {
        KillAllNamed(names[i]);
        const std::wstring path = scratch.CopyTarget(names[i]);
        ASSERT_TRUE(::WritePrivateProfileStringW(sections[i], L"Path", path.c_str(), IniPath().c_str()));
        ASSERT_TRUE(::WritePrivateProfileStringW(sections[i], L"chkRestart", L"1", IniPath().c_str()));
        ASSERT_TRUE(::WritePrivateProfileStringW(sections[i], L"spnDelay", L"1", IniPath().c_str()));
    }
    auto running = [&](int i) { return CountProcessesNamed(names[i]) == 1; };
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return running(0) && running(1) && running(2); }, 6000)) << "not all started";
        // Each has now run past its Delay, as a start at once asks; the next is killed only after
        // the one before is back, so none needs a further wait.
        PumpFor(1200);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const auto others = std::array{ProcessIdsNamed(names[(i + 1) % 3]), ProcessIdsNamed(names[(i + 2) % 3])};
            KillAllNamed(names[i]);
            EXPECT_TRUE(PumpUntil([&] { return running(i); }, 1000)) << "not started again at once";
            EXPECT_EQ(ProcessIdsNamed(names[(i + 1) % 3]), others[0]);
            EXPECT_EQ(ProcessIdsNamed(names[(i + 2) % 3]), others[1]);
        }
    }
    for (const wchar_t* name : names) KillAllNamed(name);
}

// A program added in the window is watched and saved as [Program2]; the first stays in
// [frmTester].
TEST_F(Vivorin, AProgramAddedInTheWindowIsWatchedAndSaved)
{
    TScratchFolder scratch(L"vivorin_e2e_added");
    const std::wstring target = scratch.CopyTarget(kWatched);
    KillAllNamed(kWatched);
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        vivorin.Click(L"Add");
        EXPECT_EQ(WindowText(EditIn(vivorin.Main(), L"Program path")), L"");
        WatchWithRestart(vivorin, target, L"1");
        EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 5000)) << "not started";
        EXPECT_TRUE(PumpUntil([&] { return IniValue(L"Program2", L"Path") == target; }, 3000));
        EXPECT_EQ(IniValue(L"Program2", L"chkRestart"), L"1");
        EXPECT_EQ(IniValue(L"Program2", L"spnDelay"), L"1");
        EXPECT_EQ(IniValue(L"frmTester", L"Path"), L"c:\\windows\\NOTEPAD.EXE");
        EXPECT_EQ(IniValue(L"frmTester", L"chkRestart"), L"0");
    }
    KillAllNamed(kWatched);
}
// "Kill program" stops the running program: it is gone and not started again by the checks that
// follow; "Run now" starts it again. Closing Vivorin then leaves it running.
TEST_F(Vivorin, KillProgramStopsItUntilRunNowAndClosingVivorinLeavesItRunning)
{
    TScratchFolder scratch(L"vivorin_e2e_stop");
    const std::wstring target = scratch.CopyTarget(kWatched);
    KillAllNamed(kWatched);
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        // The quiet target has no window to close: it is ended after the Stop wait, set to its
        // least, 1 s.
        // Through "Options...": its dialog's Stop wait, typed, and OK; in the INI a second later.
        ::PostMessageW(ChildWithText(vivorin.Main(), L"Options..."), BM_CLICK, 0, 0);
        HWND dialog = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            dialog = ::FindWindowW(nullptr, L"Program options - NOTEPAD.EXE");
            return dialog && ::IsWindowVisible(dialog);
        }, 5000)) << "no options dialog";
        HWND stopWait = EditBesideLabel(dialog, L"Stop wait");
        ASSERT_NE(stopWait, nullptr);
        SetText(stopWait, L"1");
        ::SendMessageW(ChildWithText(dialog, L"OK"), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([] { return IniValue(L"frmTester", L"spnStopWait") == L"1"; }, 4000));
        WatchWithRestart(vivorin, target, L"1");
        // Started at once rather than at the first check: what is stopped is the subject here.
        vivorin.Click(L"Run now");
        ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 5000)) << "not started";
        HWND kill = ChildWithText(vivorin.Main(), L"Kill program");
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(kill) != FALSE; }, 3000));
        vivorin.Click(L"Kill program");
        ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 0; }, 8000)) << "not stopped";
        // Two checks a second apart, and half a second for a start to show: a start at the end
        // comes at once, one by a check within a second.
        PumpFor(2500);
        EXPECT_EQ(CountProcessesNamed(kWatched), 0) << "started again while stopped";
        vivorin.Click(L"Run now");
        EXPECT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 5000)) << "Run now did not start it";
    }
    PumpFor(500);
    EXPECT_EQ(CountProcessesNamed(kWatched), 1) << "closing Vivorin ended the program";
    KillAllNamed(kWatched);
    const std::vector<std::wstring> stopped = HistoryDetails(L"Stopped");
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0], L"ended by force after 1 s, 1 process ended");
}

// "Remove" is saved as any change is, about a second later: after a Remove a Vivorin that is
// killed (nothing saved at its end) brings the program back neither in the file nor in its list.
// The first program goes, the one the window shows at the start: the others move up.
TEST_F(Vivorin, ARemovedProgramStaysRemovedAfterAKill)
{
    const wchar_t* sections[] = {L"frmTester", L"Program2", L"Program3"};
    const std::wstring paths[] = {L"C:\\Tools\\first.exe", L"C:\\Tools\\second.exe", L"C:\\Tools\\third.exe"};
    ::CreateDirectoryW(DataFolder().c_str(), nullptr);  // absent before the first run
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(::WritePrivateProfileStringW(sections[i], L"Path", paths[i].c_str(), IniPath().c_str()));
    auto rows = [](HWND main) {
        for (HWND child : Descendants(main))
            if (ClassOf(child) == WC_LISTVIEWW) return static_cast<int>(::SendMessageW(child, LVM_GETITEMCOUNT, 0, 0));
        return -1;
    };
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return rows(vivorin.Main()) == 3; }, 5000));
        ::PostMessageW(ChildWithText(vivorin.Main(), L"Remove"), BM_CLICK, 0, 0);
        HWND box = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (box = VisibleTopWindowOf(vivorin.Id(), L"#32770")) != nullptr; }, 5000));
        EXPECT_NE(ChildWithText(box, L"Stop watching first.exe? The program itself keeps running."), nullptr);
        ::PostMessageW(box, WM_COMMAND, IDYES, 0);
        // The saved file itself, not a moment of its replacement in which no file is there.
        EXPECT_TRUE(PumpUntil(
            [&] { return IniValue(L"frmTester", L"Path") == paths[1] && SectionKeys(L"Program3").empty(); }, 4000))
            << "the Remove was not saved";
        vivorin.Kill();
    }
    EXPECT_EQ(IniValue(L"frmTester", L"Path"), paths[1]);
    EXPECT_EQ(IniValue(L"Program2", L"Path"), paths[2]);
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WindowText(EditIn(vivorin.Main(), L"Program path")) == paths[1]; }, 5000));
    EXPECT_EQ(rows(vivorin.Main()), 2);
}

// Runs vivorinctl.exe in the case's job with these arguments; its exit code, and what it wrote
// to its standard output and error (UTF-8, as to a pipe) in `output`.
DWORD RunCtl(const std::wstring& arguments, std::string& output)
{
    return RunAndRead(BinFolder() + L"vivorinctl.exe", arguments, output, CaseJob);
}

TEST_F(Vivorin, VivorinctlWithoutVivorinSaysSoAndEndsWithFour)
{
    std::string output;
    EXPECT_EQ(RunCtl(L"list", output), 4u);
    EXPECT_EQ(output, "Vivorin is not running.\r\n");
    EXPECT_EQ(RunCtl(L"stop", output), 2u) << "a usage error comes before the pipe";
}

// A shell in another session finds the user's Vivorins by their pipes: with two, it asks which.
TEST_F(Vivorin, VivorinctlWithTheUsersVivorinsInTwoOtherSessionsAsksForOne)
{
    const std::wstring sid = CurrentUserSidText();
    auto servedPipe = [&](int session) {
        TUserOnlySecurity security;
        const std::wstring name = L"\\\\.\\pipe\\Vivorin-" + sid + L"-" + std::to_wstring(session);
        return UniqueFileHandle(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                                   4096, 0, security.Attributes()));
    };
    const UniqueFileHandle second = servedPipe(201);
    const UniqueFileHandle first = servedPipe(200);
    ASSERT_TRUE(first && second);
    std::string output;
    EXPECT_EQ(RunCtl(L"list", output), 2u);
    EXPECT_EQ(output, "Vivorin runs for you in several sessions: 200, 201. Choose one with --session N.\r\n");
    EXPECT_EQ(RunCtl(L"list --session 7", output), 4u);
    EXPECT_EQ(output, "Vivorin is not running in session 7.\r\n");
    // A file apply cannot send is refused before any pipe is asked.
    TScratchFolder scratch(L"vivorin_e2e_ctl_apply");
    EXPECT_EQ(RunCtl(L"apply \"" + (scratch / L"missing.json") + L"\"", output), 2u);
    EXPECT_TRUE(output.starts_with("vivorinctl: ") && output.find("missing.json cannot be read: ") != std::string::npos)
        << output;
}

// The command line of a running Vivorin: list --json with the real pid, a stop that holds
// although the restart option is ticked, status by its exit code, a start, and the metrics
// folder, saved after the program's keys.
TEST_F(Vivorin, VivorinctlListsStopsAndStartsTheProgramAndSetsTheMetricsFolder)
{
    TScratchFolder scratch(L"vivorin_e2e_ctl");
    // The probe with a window: closed when asked, a stop takes no Stop wait.
    const std::wstring target = scratch.CopyProgram(ProbeExe(), kWatched);
    KillAllNamed(kWatched);
    for (const auto& [key, value] : {std::pair{L"Path", target.c_str()}, std::pair{L"edtArguments", L"window"},
                                     std::pair{L"chkRestart", L"1"}, std::pair{L"spnDelay", L"1"},
                                     std::pair{L"spnStopWait", L"1"}})
        ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", key, value, IniPath().c_str()));
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        ASSERT_TRUE(PumpUntil([] { return CountProcessesNamed(kWatched) == 1; }, 5000)) << "not started";
        {
            const UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, ProcessIdsNamed(kWatched)[0]));
            ::WaitForInputIdle(process.get(), 5000);
        }
        std::string output;
        ASSERT_EQ(RunCtl(L"list --json", output), 0u) << output;
        const auto json = ParseJson(output);
        ASSERT_TRUE(json && json->Kind() == TJson::TKind::Array && json->Items().size() == 1) << output;
        const TJson& program = json->Items()[0];
        EXPECT_EQ(program.Find(L"name")->String(), kWatched);
        EXPECT_EQ(program.Find(L"path")->String(), target);
        EXPECT_EQ(program.Find(L"state")->String(), L"running");
        EXPECT_EQ(program.Find(L"pid")->Number(), ProcessIdsNamed(kWatched)[0]);
        EXPECT_TRUE(program.Find(L"healthy")->IsNull());

        EXPECT_EQ(RunCtl(L"stop 1", output), 0u) << output;
        EXPECT_EQ(CountProcessesNamed(kWatched), 0);
        // The check a second later finds it held.
        PumpFor(1500);
        EXPECT_EQ(CountProcessesNamed(kWatched), 0) << "started again while stopped";
        EXPECT_EQ(RunCtl(L"status vivorin_e2e_target", output), 3u) << output;
        EXPECT_EQ(RunCtl(L"start vivorin_e2e_target.exe", output), 0u) << output;
        EXPECT_EQ(CountProcessesNamed(kWatched), 1);

        const std::wstring folder = scratch.Path().substr(0, scratch.Path().size() - 1);
        EXPECT_EQ(RunCtl(L"metrics \"" + folder + L"\"", output), 0u) << output;
        EXPECT_TRUE(PumpUntil([&] { return IsFile(scratch / L"vivorin.prom"); }, 2000));
        EXPECT_TRUE(PumpUntil([&] { return IniValue(L"frmTester", L"pathMetrics") == folder; }, 3000));
        const std::vector<std::wstring> keys = SectionKeys(L"frmTester");
        const auto metrics = std::find(keys.begin(), keys.end(), L"pathMetrics");
        const auto last = std::find(keys.begin(), keys.end(), L"chkNotify");
        EXPECT_TRUE(metrics != keys.end() && last != keys.end() && metrics > last);
    }
    KillAllNamed(kWatched);
}

// A server whose program answers its HTTP check with 503: stopped and started again, and the
// history says why.
TEST_F(Vivorin, AnHttpCheckRestartsAServerThatAnswers503)
{
    THealthServer server;
    server.SetAnswer(TServerAnswer::Unavailable);
    TScratchFolder scratch(L"vivorin_e2e_health");
    const wchar_t name[] = L"vivorin_e2e_web.exe";
    const std::wstring path = scratch.CopyTarget(name);
    const std::pair<const wchar_t*, std::wstring> keys[] = {
        {L"Path", path},          {L"chkRestart", L"1"},     {L"spnDelay", L"1"},       {L"spnStopWait", L"1"},
        {L"cmbProbe", L"2"},      {L"edtProbe", server.Url()}, {L"spnProbeEvery", L"1"}, {L"spnProbeTimeout", L"1"},
        {L"spnProbeFails", L"1"}, {L"spnProbeGrace", L"0"},
    };
    // The data folder of a first run, for a case that runs alone.
    ::SHCreateDirectoryExW(nullptr, DataFolder().c_str(), nullptr);
    for (const auto& [key, value] : keys)
        ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", key, value.c_str(), IniPath().c_str()));
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        ASSERT_TRUE(PumpUntil([] { return !HistoryDetails(L"Not healthy").empty(); }, 8000)) << "not found unhealthy";
        EXPECT_EQ(HistoryDetails(L"Not healthy")[0], L"HTTP 503 at 1 check");
        ASSERT_TRUE(PumpUntil([] { return HistoryDetails(L"Started").size() >= 2; }, 5000)) << "not started again";
        EXPECT_TRUE(PumpUntil([&] { return CountProcessesNamed(name) == 1; }, 3000));
        server.SetAnswer(TServerAnswer::Ok);
    }
    KillAllNamed(name);
}

// The second program starts after the first: at Vivorin's start it waits while the first runs
// but does not answer its check yet, and starts once it does.
TEST_F(Vivorin, AProgramWithStartAfterStartsAfterTheOtherAnswers)
{
    THealthServer server;
    server.SetAnswer(TServerAnswer::Unavailable);
    TScratchFolder scratch(L"vivorin_e2e_order");
    const wchar_t first[] = L"vivorin_e2e_database.exe";
    const wchar_t second[] = L"vivorin_e2e_client.exe";
    const std::wstring firstPath = scratch.CopyTarget(first);
    const std::wstring secondPath = scratch.CopyTarget(second);
    const std::pair<const wchar_t*, std::wstring> firstKeys[] = {
        {L"Path", firstPath},         {L"chkAutoStart", L"1"},      {L"spnDelay", L"1"},
        {L"cmbProbe", L"2"},          {L"edtProbe", server.Url()},  {L"spnProbeEvery", L"1"},
        {L"spnProbeTimeout", L"1"},   {L"spnProbeFails", L"100"},   {L"spnProbeGrace", L"0"},
    };
    ::SHCreateDirectoryExW(nullptr, DataFolder().c_str(), nullptr);
    for (const auto& [key, value] : firstKeys)
        ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", key, value.c_str(), IniPath().c_str()));
    const std::pair<const wchar_t*, std::wstring> secondKeys[] = {
        {L"Path", secondPath}, {L"chkAutoStart", L"1"}, {L"spnDelay", L"1"},
        {L"StartAfter", firstPath}, {L"spnStartAfterWait", L"60"},
    };
    for (const auto& [key, value] : secondKeys)
        ASSERT_TRUE(::WritePrivateProfileStringW(L"Program2", key, value.c_str(), IniPath().c_str()));
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return CountProcessesNamed(first) == 1; }, 5000)) << "the first did not start";
        // A check answered 503: the second still waits.
        ASSERT_TRUE(PumpUntil([&] { return server.Requests() >= 1; }, 5000));
        PumpFor(300);
        EXPECT_EQ(CountProcessesNamed(second), 0) << "started before the first answered";
        server.SetAnswer(TServerAnswer::Ok);
        EXPECT_TRUE(PumpUntil([&] { return CountProcessesNamed(second) == 1; }, 4000)) << "not started once it answered";
    }
    KillAllNamed(first);
    KillAllNamed(second);
}

// A captured console program: its lines reach its default output file, stamped and marked; Vivorin
// closed, the relay writes on what the program prints after, up to its end.
TEST_F(Vivorin, ACapturedProgramsOutputReachesItsFileAlsoAfterVivorinHasEnded)
{
    TScratchFolder scratch(L"vivorin_e2e_capture");
    const wchar_t name[] = L"vivorin_e2e_console.exe";
    const std::wstring program = scratch.CopyProgram(ConsoleExe(), name);
    const std::wstring output = DataFolder() + L"Output\\" + name + L".log";
    ::DeleteFileW(output.c_str());
    ::CreateDirectoryW(DataFolder().c_str(), nullptr);
    const std::pair<const wchar_t*, std::wstring> keys[] = {
        {L"Path", program}, {L"edtArguments", L"--out hello --err oops --sleep 2500 --out after"},
        {L"cmbWindow", L"2"}, {L"chkCapture", L"1"}};
    for (const auto& [key, value] : keys)
        ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", key, value.c_str(), IniPath().c_str()));
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        vivorin.Click(L"Run now");
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::string text = ReadBytes(output);
                return text.find("\tout\thello\r\n") != std::string::npos && text.find("\terr\toops\r\n") != std::string::npos;
            },
            5000))
            << "no output in " << ::testing::PrintToString(output);
    }
    EXPECT_EQ(IniValue(L"frmTester", L"pathOutput"), output) << "the default file is fixed when saved";
    EXPECT_EQ(CountProcessesNamed(name), 1) << "the program runs on";
    EXPECT_TRUE(PumpUntil([&] { return ReadBytes(output).find("\t---\tended, exit code 3\r\n") != std::string::npos; },
                          8000));
    const std::string text = ReadBytes(output);
    EXPECT_NE(text.find("\t---\tstarted, process "), std::string::npos);
    EXPECT_LT(text.find("\tout\thello\r\n"), text.find("\tout\tafter\r\n"));
    EXPECT_NE(text.find("\tout\tafter\r\n"), std::string::npos) << "nothing written after Vivorin ended";
}
// The programs as a file: export prints them, apply makes the list match an edited copy (one
// removed, one added, one changed), a dry run first says so and changes nothing, and a file with an
// unknown key is refused with exit code 2; the applied list is what Vivorin then saves.
TEST_F(Vivorin, VivorinctlExportAndApplyHandleTheProgramsAsAFile)
{
    TScratchFolder scratch(L"vivorin_e2e_apply");
    const std::wstring first = scratch.CopyProgram(TargetExe(), L"vivorin_e2e_first.exe");
    const std::wstring second = scratch.CopyProgram(TargetExe(), L"vivorin_e2e_second.exe");
    const std::wstring third = scratch.CopyProgram(TargetExe(), L"vivorin_e2e_third.exe");
    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", L"Path", first.c_str(), IniPath().c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", L"spnDelay", L"1", IniPath().c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Program2", L"Path", second.c_str(), IniPath().c_str()));
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    std::string output;
    ASSERT_EQ(RunCtl(L"export", output), 0u) << output;
    const auto exported = ParseJson(output);
    ASSERT_TRUE(exported && exported->Kind() == TJson::TKind::Array && exported->Items().size() == 2) << output;
    EXPECT_EQ(exported->Items()[1].Find(L"path")->String(), second);
    EXPECT_EQ(exported->Items()[0].Find(L"delay")->Number(), 1);

    auto escaped = [](const std::wstring& path) {
        std::string text = Utf8FromUtf16(path);
        for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) text.insert(at, 1, '\\');
        return text;
    };
    const std::wstring file = scratch / L"programs.json";
    WriteBytes(file, "[\n  {\"path\": \"" + escaped(third) + "\"},\n  {\"path\": \"" + escaped(first) +
                         "\", \"delay\": 7}\n]\n");
    ASSERT_EQ(RunCtl(L"apply --dry-run \"" + file + L"\"", output), 0u) << output;
    EXPECT_EQ(output, "added vivorin_e2e_third.exe\r\nchanged vivorin_e2e_first.exe: delay 1 -> 7\r\n"
                      "removed vivorin_e2e_second.exe\r\n");
    ASSERT_EQ(RunCtl(L"list --json", output), 0u);
    EXPECT_EQ(ParseJson(output)->Items().size(), 2u) << "the dry run changed the list";

    ASSERT_EQ(RunCtl(L"apply \"" + file + L"\"", output), 0u) << output;
    EXPECT_NE(output.find("removed vivorin_e2e_second.exe"), std::string::npos) << output;
    ASSERT_EQ(RunCtl(L"list --json", output), 0u);
    const auto listed = ParseJson(output);
    ASSERT_TRUE(listed && listed->Items().size() == 2) << output;
    EXPECT_EQ(listed->Items()[0].Find(L"path")->String(), third);
    EXPECT_EQ(listed->Items()[1].Find(L"path")->String(), first);
    EXPECT_TRUE(PumpUntil([&] { return IniValue(L"Program2", L"Path") == first; }, 3000)) << "not saved";
    EXPECT_EQ(IniValue(L"Program2", L"spnDelay"), L"7");
    ASSERT_EQ(RunCtl(L"apply \"" + file + L"\"", output), 0u);
    EXPECT_EQ(output, "no change\r\n");

    WriteBytes(file, "[{\"path\": \"" + escaped(first) + "\", \"colour\": 3}]");
    EXPECT_EQ(RunCtl(L"apply \"" + file + L"\"", output), 2u);
    EXPECT_NE(output.find("colour"), std::string::npos) << output;
    ASSERT_EQ(RunCtl(L"list --json", output), 0u);
    EXPECT_EQ(ParseJson(output)->Items().size(), 2u);
}

// One Vivorin per user: a second Vivorin.exe, from its own folder or from a copy elsewhere, brings
// the first one's window back out of the tray and ends at once with exit code 0.
TEST_F(VivorinTiming, ASecondVivorinShowsTheFirstAndEnds)
{
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    TScratchFolder elsewhere(L"vivorin_e2e_copy");
    const std::wstring copy = elsewhere.CopyProgram(BinFolder() + L"Vivorin.exe", L"Vivorin.exe");
    for (const std::wstring& exe : {BinFolder() + L"Vivorin.exe", copy}) {
        SCOPED_TRACE(testing::PrintToString(exe));
        ::PostMessageW(vivorin.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(vivorin.Main()); }, 3000)) << "not in the tray";
        DWORD secondId = 0;
        const UniqueHandle second = StartInCaseJob(exe, L"", secondId);
        ASSERT_TRUE(second);
        // Within a second on Windows. Wine loads the executable's system DLLs before its first
        // line runs, which on a busy machine alone took up to two seconds (measured: 0.8 to 2.4 s
        // from start to end of a second copy, against 0.4 s for vivorinctl, which imports less).
        ASSERT_EQ(::WaitForSingleObject(second.get(), 3000), WAIT_OBJECT_0) << "the second Vivorin stays";
        DWORD code = 99;
        ::GetExitCodeProcess(second.get(), &code);
        EXPECT_EQ(code, 0u);
        EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(vivorin.Main()) != FALSE; }, 2000)) << "not shown";
        EXPECT_EQ(CountProcessesNamed(L"Vivorin.exe"), 1);
        EXPECT_EQ(::WaitForSingleObject(vivorin.Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the first ended";
    }
}

// The INI file changed by another program while Vivorin runs (a deployment tool) is read again
// within 5 s and applied; a save of Vivorin's own afterwards keeps that change.
TEST_F(VivorinTiming, AnIniFileChangedFromOutsideIsAppliedAndKeptBySaves)
{
    TScratchFolder scratch(L"vivorin_e2e_outside");
    const std::wstring first = scratch.CopyProgram(ProbeExe(), L"vivorin_e2e_first.exe");
    const std::wstring second = scratch.CopyProgram(ProbeExe(), L"vivorin_e2e_second.exe");
    ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", L"Path", first.c_str(), IniPath().c_str()));
    VivorinProcess vivorin;
    ASSERT_NE(vivorin.Main(), nullptr);
    std::string output;
    ASSERT_EQ(RunCtl(L"list --json", output), 0u) << output;

    auto listed = [&] {
        std::vector<std::wstring> paths;
        if (RunCtl(L"list --json", output) != 0) return paths;
        const auto json = ParseJson(output);
        if (!json || json->Kind() != TJson::TKind::Array) return paths;
        for (const TJson& program : json->Items()) paths.push_back(program.Find(L"path")->String());
        return paths;
    };
    ASSERT_EQ(listed(), std::vector<std::wstring>{first});
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Program2", L"Path", second.c_str(), IniPath().c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Program2", L"spnDelay", L"33", IniPath().c_str()));
    const std::vector<std::wstring> both{first, second};
    EXPECT_TRUE(PumpUntil([&] { return listed() == both; }, 5000)) << output;

    // A change in the window, saved a second later: the program added from outside stays.
    vivorin.Click(L"Restart program on crash");
    EXPECT_TRUE(PumpUntil([] { return IniValue(L"frmTester", L"chkRestart") == L"1"; }, 3000));
    EXPECT_EQ(IniValue(L"Program2", L"Path"), second);
    EXPECT_EQ(IniValue(L"Program2", L"spnDelay"), L"33");
    KillAllNamed(L"vivorin_e2e_first.exe");
}


// `vivorinctl stop` of a hidden, captured console program: it gets Ctrl+C on its own console
// (its window never shown), prints its last line, and ends by itself; that line is in its output
// file before Vivorin's end line, and the history names the step that ended it.
TEST_F(Vivorin, VivorinctlStopAsksAHiddenCapturedConsoleProgramWithCtrlC)
{
    TScratchFolder scratch(L"vivorin_e2e_ctrlc");
    const wchar_t name[] = L"vivorin_e2e_ctrlc.exe";
    const std::wstring program = scratch.CopyProgram(ConsoleExe(), name);
    const std::wstring notes = scratch / L"notes.txt";
    const std::wstring output = scratch / L"out.log";
    ::CreateDirectoryW(DataFolder().c_str(), nullptr);
    const std::pair<const wchar_t*, std::wstring> keys[] = {
        {L"Path", program},     {L"edtArguments", L"--window --events \"" + notes + L"\" --sleep 60000"},
        {L"cmbWindow", L"2"},   {L"chkCapture", L"1"},
        {L"pathOutput", output}, {L"chkRestart", L"1"},
        {L"spnDelay", L"1"},    {L"spnStopWait", L"20"}};
    for (const auto& [key, value] : keys)
        ASSERT_TRUE(::WritePrivateProfileStringW(L"frmTester", key, value.c_str(), IniPath().c_str()));
    {
        VivorinProcess vivorin;
        ASSERT_NE(vivorin.Main(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return ReadBytes(output).find("\tout\tconsole window hidden\r\n") != std::string::npos; },
                              8000))
            << "not started hidden with a console of its own: " << ReadBytes(output);
        ASSERT_TRUE(PumpUntil([&] { return IsFile(notes); }, 5000)) << "its handler is not in place";
        std::string answer;
        const ULONGLONG before = ::GetTickCount64();
        EXPECT_EQ(RunCtl(L"stop 1", answer), 0u) << answer;
        EXPECT_LT(::GetTickCount64() - before, 10000u) << "waited for the Stop wait: Ctrl+C did not end it";
        EXPECT_EQ(ReadBytes(notes), "0") << "Ctrl+C, and nothing else";
        EXPECT_TRUE(PumpUntil([&] { return ReadBytes(output).find("\t---\tended, exit code 64\r\n") != std::string::npos; },
                              5000))
            << ReadBytes(output);
        const std::string text = ReadBytes(output);
        const size_t last = text.find("\tout\tlast line\r\n");
        EXPECT_NE(last, std::string::npos) << "its last line was lost: " << text;
        EXPECT_LT(text.find("\tout\tevent 0\r\n"), last);
        EXPECT_LT(last, text.find("\t---\tended, exit code 64\r\n"));
        ASSERT_FALSE(HistoryDetails(L"Stopped").empty());
        EXPECT_EQ(HistoryDetails(L"Stopped")[0].rfind(L"closed after Ctrl+C in ", 0), 0u)
            << ::testing::PrintToString(HistoryDetails(L"Stopped")[0]);
        EXPECT_EQ(HistoryDetails(L"Stopping"), std::vector<std::wstring>{L"Ctrl+C sent"});
        PumpFor(1500);
        EXPECT_EQ(CountProcessesNamed(name), 0) << "started again while stopped";
    }
}
}  // namespace
