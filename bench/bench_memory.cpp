// Two measures. By default, Vivorin's memory: Vivorin.exe watching 10 running programs (or as
// many as the first argument says) against a minimal window of standard controls and a rich edit,
// once in plain Win32 (vivorin_minimal_window.exe beside it) and once on Vivorin's own library and
// application object (vivorin_minimal_form.exe), each read once it has settled. Vivorin's INI in this prefix is put aside for the run and
// restored after; no other Vivorin may run in the prefix. With "reading [checks]": what the
// memory limit adds to a check, one reading of a live program's private memory next to the check
// that runs anyway (a timer message through the queue, the running test on the process handle),
// the average of many checks from one run, in alternating rounds.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <utility>
#include <string>
#include <vector>
#include "support/BenchSupport.h"
#include "app/process/ProcessExec.h"
#include "app/process/ProcessMemory.h"
namespace {
// A message-only window whose procedure does nothing: the queue's cost of a timer tick.
HWND MakeTickWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VivorinBenchTick";
    ::RegisterClassW(&windowClass);
    return ::CreateWindowW(L"VivorinBenchTick", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                           nullptr);
}

void Tick(HWND window)
{
    ::PostMessageW(window, WM_APP, 0, 0);
    MSG msg;
    if (::GetMessageW(&msg, nullptr, 0, 0)) ::DispatchMessageW(&msg);
}


std::wstring BinFolder()
{
    std::wstring bin = OwnPath();
    bin.erase(bin.find_last_of(L'\\') + 1);
    return bin;
}

std::wstring VivorinIni()
{
    wchar_t root[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, root);
    const std::wstring folder = std::wstring(root) + L"\\Zelmo Vivorin_\\";
    ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    return folder + L"Zelmo Vivorin_.ini";
}

struct TMemoryFigures {
    double PrivateMB = 0;
    double WorkingSetMB = 0;
};

// Private memory (the commit charge under Wine, where PrivateUsage reads 0) and working set.
TMemoryFigures MemoryOf(HANDLE process)
{
    TMemoryFigures figures;
    figures.PrivateMB = PrivateMegabytes(process);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (::K32GetProcessMemoryInfo(process, &counters, sizeof(counters)))
        figures.WorkingSetMB = static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
    return figures;
}

// `exe` started with its window shown, as a user starts it.
PROCESS_INFORMATION Start(const std::wstring& exe)
{
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        std::fwprintf(stderr, L"cannot start %ls: error %lu\n", exe.c_str(), ::GetLastError());
    return pi;
}

// The modules `process` has loaded, by file name, with the size of each image.
std::vector<std::pair<std::wstring, unsigned long>> ModulesOf(DWORD processId)
{
    std::vector<std::pair<std::wstring, unsigned long>> modules;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE) return modules;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Module32FirstW(snapshot, &entry); more; more = ::Module32NextW(snapshot, &entry)) {
        std::wstring name = entry.szModule;
        for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
        modules.emplace_back(name, entry.modBaseSize);
    }
    ::CloseHandle(snapshot);
    return modules;
}

// The highest private figure over `seconds` once `settle` seconds have passed: what the process
// holds when it has shown itself and done its first checks.
TMemoryFigures Settled(HANDLE process, double settle, double seconds)
{
    PumpUntil([] { return false; }, settle);
    TMemoryFigures most;
    const double end = Seconds() + seconds;
    while (Seconds() < end) {
        const TMemoryFigures now = MemoryOf(process);
        most.PrivateMB = std::max(most.PrivateMB, now.PrivateMB);
        most.WorkingSetMB = std::max(most.WorkingSetMB, now.WorkingSetMB);
        PumpUntil([] { return false; }, 0.25);
    }
    return most;
}

struct TReference {
    TMemoryFigures Figures;
    std::vector<std::pair<std::wstring, unsigned long>> Modules;
};

// One reference program beside this one, measured as Vivorin is and ended.
TReference MeasureReference(const std::wstring& fileName)
{
    TReference reference;
    const PROCESS_INFORMATION started = Start(BinFolder() + fileName);
    if (!started.hProcess) return reference;
    reference.Figures = Settled(started.hProcess, 3, 5);
    reference.Modules = ModulesOf(started.dwProcessId);
    ::TerminateProcess(started.hProcess, 0);
    ::WaitForSingleObject(started.hProcess, 5000);
    ::CloseHandle(started.hProcess);
    ::CloseHandle(started.hThread);
    return reference;
}

int MeasureVivorin(int count)
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vivorin_bench_memory\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> programs;
    for (int i = 1; i <= count; ++i) programs.push_back(CopyTarget(folder, L"vivorin_mem", i));

    const std::wstring ini = VivorinIni();
    const std::wstring saved = ini + L".bench";
    const bool hadIni = ::MoveFileExW(ini.c_str(), saved.c_str(), MOVEFILE_REPLACE_EXISTING);
    for (int i = 0; i < count; ++i) {
        const std::wstring section = i == 0 ? L"frmTester" : L"Program" + std::to_wstring(i + 1);
        ::WritePrivateProfileStringW(section.c_str(), L"Path", programs[i].c_str(), ini.c_str());
        ::WritePrivateProfileStringW(section.c_str(), L"chkRestart", L"1", ini.c_str());
        ::WritePrivateProfileStringW(section.c_str(), L"spnDelay", L"1", ini.c_str());
    }

    const PROCESS_INFORMATION vivorin = Start(BinFolder() + L"Vivorin.exe");
    int running = 0;
    if (vivorin.hProcess) {
        PumpUntil([&] {
            running = 0;
            for (const std::wstring& program : programs) running += ProcessIdsOf(program).empty() ? 0 : 1;
            return running == count;
        }, 30);
    }
    const TMemoryFigures watching = vivorin.hProcess ? Settled(vivorin.hProcess, 3, 5) : TMemoryFigures{};
    const auto vivorinModules = vivorin.hProcess ? ModulesOf(vivorin.dwProcessId) : decltype(ModulesOf(0)){};
    if (vivorin.hProcess) {
        ::TerminateProcess(vivorin.hProcess, 0);
        ::WaitForSingleObject(vivorin.hProcess, 5000);
        ::CloseHandle(vivorin.hProcess);
        ::CloseHandle(vivorin.hThread);
    }
    for (const std::wstring& program : programs) KillAll(program);

    const TReference window = MeasureReference(L"vivorin_minimal_window.exe");
    const TReference form = MeasureReference(L"vivorin_minimal_form.exe");

    ::DeleteFileW(ini.c_str());
    if (hadIni) ::MoveFileExW(saved.c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING);
    for (const std::wstring& program : programs) ::DeleteFileW(program.c_str());
    ::RemoveDirectoryW(folder.c_str());

    if (!vivorin.hProcess || window.Figures.PrivateMB <= 0 || form.Figures.PrivateMB <= 0) return 1;
    std::wprintf(L"Vivorin with %d programs (%d running): private %.1f MB, working set %.1f MB\n", count, running,
                 watching.PrivateMB, watching.WorkingSetMB);
    const auto compare = [&](const wchar_t* what, const TReference& reference) {
        std::wprintf(L"%ls: private %.1f MB, working set %.1f MB; Vivorin's ratio: private %.2f, working set %.2f "
                     L"(bound 1.2)\n",
                     what, reference.Figures.PrivateMB, reference.Figures.WorkingSetMB,
                     watching.PrivateMB / reference.Figures.PrivateMB, watching.WorkingSetMB / reference.Figures.WorkingSetMB);
        // What Vivorin loads beyond the reference's parts: the candidates for loading on first use.
        std::wprintf(L"  modules Vivorin has loaded and it has not:");
        for (const auto& [name, size] : vivorinModules) {
            const bool shared = std::any_of(reference.Modules.begin(), reference.Modules.end(),
                                            [&](const auto& module) { return module.first == name; });
            if (!shared) std::wprintf(L" %ls (%lu KB)", name.c_str(), size / 1024);
        }
        std::wprintf(L"\n");
    };
    compare(L"a minimal window of standard controls and a rich edit (plain Win32)", window);
    compare(L"the same on Vivorin's own library and application object", form);
    return 0;
}
}  // namespace

int MeasureReading(int checks)
{

    TExecutableStart child = LaunchProcess(OwnPath(), L"hold", L"", SW_HIDE);
    if (!child.Process) {
        std::fwprintf(stderr, L"cannot start the child: error %lu\n", child.Error);
        return 1;
    }
    const HANDLE process = child.Process.get();
    const HWND window = MakeTickWindow();
    std::uint64_t bytes = 0;
    if (!window || !ReadPrivateBytes(process, bytes)) {
        std::fwprintf(stderr, L"no tick window or no reading\n");
        ::TerminateProcess(process, 0);
        return 1;
    }

    volatile std::uint64_t sink = 0;
    const auto plain = [&] {
        Tick(window);
        sink = sink + (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT);
    };
    const auto withLimit = [&] {
        Tick(window);
        sink = sink + (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT);
        std::uint64_t figure = 0;
        if (ReadPrivateBytes(process, figure)) sink = sink + figure;
    };
    const auto readOnly = [&] {
        std::uint64_t figure = 0;
        if (ReadPrivateBytes(process, figure)) sink = sink + figure;
    };

    plain();  // warm-up of both
    withLimit();
    constexpr int Round = 100;
    const int rounds = std::max(1, checks / Round);
    double plainUs = 0, limitUs = 0, readUs = 0;
    for (int i = 0; i < rounds; ++i) {
        plainUs += MicrosecondsPerRun(plain, Round);
        limitUs += MicrosecondsPerRun(withLimit, Round);
        readUs += MicrosecondsPerRun(readOnly, Round);
    }
    plainUs /= rounds;
    limitUs /= rounds;
    readUs /= rounds;

    ::TerminateProcess(process, 0);
    ::WaitForSingleObject(process, 5000);
    ::DestroyWindow(window);

    std::wprintf(L"child holds %llu bytes; %d checks of each kind\n", static_cast<unsigned long long>(bytes),
                 rounds * Round);
    std::wprintf(L"one reading of private memory: %.2f us\n", readUs);
    std::wprintf(L"a check without the limit: %.2f us, with it: %.2f us (x%.2f)\n", plainUs, limitUs,
                 limitUs / plainUs);
    // The shortest Delay is 1 s: at most one reading a second per program.
    std::wprintf(L"at one check a second the reading costs %.5f %% of one core\n", readUs / 1e6 * 100);
    return 0;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"hold") {
        ::Sleep(120000);
        return 0;
    }
    if (argc > 1 && std::wstring(argv[1]) == L"reading")
        return MeasureReading(argc > 2 ? std::max(1, static_cast<int>(std::wcstol(argv[2], nullptr, 10))) : 20000);
    return MeasureVivorin(argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 10);
}
