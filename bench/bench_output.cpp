// A captured program's output: how fast a program that writes 100-byte lines as fast as it can
// gets them out, into its own file and captured through the relay (stamped, rolling at 10 MB,
// 5 kept), with the lines written 4 KiB at a time and one write a line; and the relay's private
// memory over the whole output beside a minimal console program's. The program is the console fixture beside this bench (build/bin), the relay
// Vivorin.exe there.
//   bench_output [MB in 4 KiB writes (200)] [MB in a write a line (20)]
#include <windows.h>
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

struct TOutputRun {
    double DirectSeconds = 0;
    double CapturedSeconds = 0;
    double ProgramSeconds = 0;  // captured: until the program itself had written all and ended
    double RelayFirst = -1;    // MB, the relay's first reading
    double RelayLargest = 0;   // MB, its largest over the run
};

// One program writing `bytes` with `command` (--bytes: a write a line; --blocks: 4 KiB writes) into
// its own file, then captured, until the relay has written the last line and ended.
bool MeasureOutput(const wchar_t* command, long long bytes, bool stamp, TOutputRun& run)
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring own = std::wstring(temp) + L"vivorin_bench_own.log";
    const std::wstring captured = std::wstring(temp) + L"vivorin_bench_captured.log";
    const std::wstring writes = std::wstring(command) + L" " + std::to_wstring(bytes);
    TProcessJob job;

    ::DeleteFileW(own.c_str());
    double start = Seconds();
    TProgramStart direct = LaunchProgramInJob(ConsoleOptions(L"--file \"" + own + L"\" " + writes, false, L""), job);
    if (!direct.Program.Process) {
        std::fwprintf(stderr, L"cannot start the console fixture: error %lu\n", direct.Program.Error);
        return false;
    }
    ::WaitForSingleObject(direct.Program.Process.get(), INFINITE);
    run.DirectSeconds = Seconds() - start;
    ::DeleteFileW(own.c_str());

    DeleteOutputs(captured);
    start = Seconds();
    TLaunchOptions options = ConsoleOptions(writes, true, captured);
    options.Output.Stamp = stamp;
    TProgramStart relayed = LaunchProgramInJob(options, job);
    if (!relayed.Relay) {
        std::fwprintf(stderr, L"cannot start the captured program: error %lu\n", relayed.Program.Error);
        return false;
    }
    while (::WaitForSingleObject(relayed.Relay.get(), 50) == WAIT_TIMEOUT) {
        if (run.ProgramSeconds == 0 && ::WaitForSingleObject(relayed.Program.Process.get(), 0) == WAIT_OBJECT_0)
            run.ProgramSeconds = Seconds() - start;
        const double now = PrivateMegabytes(relayed.Relay.get());
        if (run.RelayFirst < 0) run.RelayFirst = now;
        run.RelayLargest = std::max(run.RelayLargest, now);
    }
    run.CapturedSeconds = Seconds() - start;
    if (run.ProgramSeconds == 0) run.ProgramSeconds = run.CapturedSeconds;
    DeleteOutputs(captured);
    return true;
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const long blockMegabytes = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 200;
    const long lineMegabytes = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 20;
    struct TMode {
        const wchar_t* Command;
        long Megabytes;
        bool Stamp;
    };
    const TMode modes[] = {{L"--blocks", blockMegabytes, true}, {L"--blocks", blockMegabytes, false},
                           {L"--bytes", lineMegabytes, true}};
    for (const auto& [command, megabytes, stamp] : modes) {
        TOutputRun run;
        if (megabytes <= 0) continue;
        if (!MeasureOutput(command, static_cast<long long>(megabytes) * 1024 * 1024, stamp, run)) return 1;
        std::wprintf(L"%ld MB of 100-byte lines, %ls, %ls\n", megabytes,
                     std::wstring(command) == L"--blocks" ? L"written 4 KiB at a time (as a C runtime buffers them)"
                                                          : L"one write a line",
                     stamp ? L"stamped" : L"without stamps");
        std::wprintf(L"  into its own file: %.2f s, %.1f MB/s\n", run.DirectSeconds, megabytes / run.DirectSeconds);
        std::wprintf(L"  captured (rolling at 10 MB): %.2f s, %.1f MB/s (%.0f %% of its own)\n",
                     run.CapturedSeconds, megabytes / run.CapturedSeconds, 100.0 * run.DirectSeconds / run.CapturedSeconds);
        std::wprintf(L"  the program itself done after %.2f s\n", run.ProgramSeconds);
        std::wprintf(L"  relay private memory: %.2f MB at first, at most %.2f MB\n", run.RelayFirst, run.RelayLargest);
    }

    // A silent captured program's relay once it has settled, beside a minimal console program:
    // what any process costs here.
    TProcessJob job;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring silentOutput = std::wstring(temp) + L"vivorin_bench_silent.log";
    TProgramStart silent = LaunchProgramInJob(ConsoleOptions(L"--out started --sleep 3000", true, silentOutput), job);
    TProgramStart minimal = LaunchProgramInJob(ConsoleOptions(L"--sleep 3000", false, L""), job);
    PumpUntil([] { return false; }, 2);
    if (silent.Relay && minimal.Program.Process) {
        std::wprintf(L"a silent program's relay after 2 s: %.2f MB; a minimal console program: %.2f MB\n",
                     PrivateMegabytes(silent.Relay.get()), PrivateMegabytes(minimal.Program.Process.get()));
        ::WaitForSingleObject(silent.Relay.get(), INFINITE);
        ::WaitForSingleObject(minimal.Program.Process.get(), INFINITE);
    }
    DeleteOutputs(silentOutput);
    return 0;
}
