// A captured program's output: how fast a program that writes 100-byte lines as fast as it can
// gets them out, into its own file and captured through the relay (stamped, rolling at 10 MB,
// 5 kept); and the relay's private memory beside a minimal console program's, early and after
// over the whole output. The program is the console fixture beside this bench (build/bin), the relay
// Vivorin.exe there.
//   bench_output [MB]   (default 200)
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include "support/BenchSupport.h"
#include "app/process/ProgramLaunch.h"

namespace {
std::wstring BenchFolder()
{
    const std::wstring own = OwnPath();
    return own.substr(0, own.find_last_of(L'\\') + 1);
}

// Private memory in MB: PrivateUsage, or under Wine (which reads it as 0) the commit charge.
double ProcessMegabytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    if (!::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters)))
        return -1;
    const SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

unsigned long long FileBytes(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void DeleteOutputs(const std::wstring& path)
{
    ::DeleteFileW(path.c_str());
    for (int n = 1; n <= 5; ++n) ::DeleteFileW(RolledOutputPath(path, n).c_str());
}

TLaunchOptions ConsoleOptions(const std::wstring& arguments, bool capture, const std::wstring& output)
{
    TLaunchOptions options;
    options.Path = BenchFolder() + L"vivorin_console.exe";
    options.Arguments = arguments;
    options.Window = TLaunchWindow::Hidden;
    options.Capture = capture;
    options.RelayPath = BenchFolder() + L"Vivorin.exe";
    options.Output.Path = output;
    return options;
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const long megabytes = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 200;
    const long long bytes = static_cast<long long>(megabytes) * 1024 * 1024;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring own = std::wstring(temp) + L"vivorin_bench_own.log";
    const std::wstring captured = std::wstring(temp) + L"vivorin_bench_captured.log";
    TProcessJob job;

    // Into its own file.
    ::DeleteFileW(own.c_str());
    double start = Seconds();
    TProgramStart direct =
        LaunchProgramInJob(ConsoleOptions(L"--file \"" + own + L"\" --bytes " + std::to_wstring(bytes), false, L""), job);
    if (!direct.Program.Process) {
        std::fwprintf(stderr, L"cannot start the console fixture: error %lu\n", direct.Program.Error);
        return 1;
    }
    ::WaitForSingleObject(direct.Program.Process.get(), INFINITE);
    const double directSeconds = Seconds() - start;

    // Captured: until the relay has written the last line and ended; its memory read meanwhile.
    DeleteOutputs(captured);
    start = Seconds();
    TProgramStart relayed = LaunchProgramInJob(ConsoleOptions(L"--bytes " + std::to_wstring(bytes), true, captured), job);
    if (!relayed.Relay) {
        std::fwprintf(stderr, L"cannot start the captured program: error %lu\n", relayed.Program.Error);
        return 1;
    }
    double relayEarly = -1;
    double relayLargest = 0;
    while (::WaitForSingleObject(relayed.Relay.get(), 50) == WAIT_TIMEOUT) {
        const double now = ProcessMegabytes(relayed.Relay.get());
        if (relayEarly < 0) relayEarly = now;
        relayLargest = std::max(relayLargest, now);
    }
    const double capturedSeconds = Seconds() - start;

    // A minimal console program beside it: what any process costs here.
    TProgramStart minimal = LaunchProgramInJob(ConsoleOptions(L"--sleep 3000", false, L""), job);
    PumpUntil([] { return false; }, 0.5);
    const double minimalMegabytes = minimal.Program.Process ? ProcessMegabytes(minimal.Program.Process.get()) : -1;
    ::WaitForSingleObject(minimal.Program.Process.get(), INFINITE);

    std::wprintf(L"%ld MB of 100-byte lines\n", megabytes);
    std::wprintf(L"  into its own file: %.2f s, %.1f MB/s\n", directSeconds, megabytes / directSeconds);
    std::wprintf(L"  captured (stamped, rolling at 10 MB): %.2f s, %.1f MB/s (%.0f %% of its own)\n", capturedSeconds,
                 megabytes / capturedSeconds, 100.0 * directSeconds / capturedSeconds);
    std::wprintf(L"relay private memory: %.2f MB at first, at most %.2f MB over the output; "
                 L"a minimal console program %.2f MB\n",
                 relayEarly, relayLargest, minimalMegabytes);
    ::DeleteFileW(own.c_str());
    DeleteOutputs(captured);
    return 0;
}
