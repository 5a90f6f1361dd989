// A captured program's output: how fast the console fixture's 100-byte lines, written 4 KiB at a
// time (as a C runtime buffers them), get out: into its own file; through the minimal copier
// (vivorin_output_copier: the same kind of pipe read in 64 KiB reads into a file, the least any
// capture costs); and through the relay, stamped and without stamps (rolling at 10 MB, 5 kept).
// Then the relay's memory at its bound (its writer held by the test seam while the program
// writes far more than the queue holds), and a silent program's relay's processor time.
//   bench_output [MB a run (100)] [rounds (3)]
#include <windows.h>
#include <tlhelp32.h>
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>
#include "support/BenchSupport.h"
#include "app/output/OutputQueue.h"
#include "app/process/ProgramLaunch.h"

namespace {
std::wstring BenchFolder()
{
    const std::wstring own = OwnPath();
    return own.substr(0, own.find_last_of(L'\\') + 1);
}

std::wstring TempFile(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name;
}

void DeleteOutputs(const std::wstring& path)
{
    ::DeleteFileW(path.c_str());
    for (int n = 0; n <= 5; ++n) ::DeleteFileW(RolledOutputPath(path, n).c_str());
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

// Processor time of another process: its threads' times summed (GetProcessTimes gives the
// caller's own under Wine).
double ProcessCpuSeconds(unsigned long processId)
{
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{sizeof(entry)};
    double seconds = 0;
    for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID != processId) continue;
        UniqueHandle thread(::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
        FILETIME created, exited, kernel, user;
        if (!thread || !::GetThreadTimes(thread.get(), &created, &exited, &kernel, &user)) continue;
        auto value = [](const FILETIME& t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7; };
        seconds += value(kernel) + value(user);
    }
    return seconds;
}

// The program writing `bytes` into its own file; seconds.
double MeasureOwnFile(const std::wstring& writes)
{
    const std::wstring own = TempFile(L"vivorin_bench_own.log");
    TProcessJob job;
    const double start = Seconds();
    TProgramStart direct = LaunchProgramInJob(ConsoleOptions(L"--file \"" + own + L"\" " + writes, false, L""), job);
    if (!direct.Program.Process) return -1;
    ::WaitForSingleObject(direct.Program.Process.get(), INFINITE);
    const double seconds = Seconds() - start;
    ::DeleteFileW(own.c_str());
    return seconds;
}

// The program's output through the copier, on a pipe made as Vivorin makes the output's; seconds
// until the copier has written the last byte and ended.
double MeasureCopier(const std::wstring& writes)
{
    const std::wstring name = L"\\\\.\\pipe\\Vivorin.bench." + std::to_wstring(::GetCurrentProcessId());
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    UniqueHandle read(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                         64 * 1024, 0, &inheritable));
    UniqueHandle write(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr));
    UniqueHandle nul(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                   OPEN_EXISTING, 0, nullptr));
    if (read.get() == INVALID_HANDLE_VALUE || write.get() == INVALID_HANDLE_VALUE || !nul) return -1;
    const std::wstring output = TempFile(L"vivorin_bench_copied.log");
    TProcessJob job;
    const double start = Seconds();
    TLaunchExtras copierHandles;
    copierHandles.StdInput = read.get();
    copierHandles.StdOutput = copierHandles.StdError = nul.get();
    copierHandles.Inherit = {read.get(), nul.get()};
    TExecutableStart copier = LaunchExecutable(BenchFolder() + L"vivorin_output_copier.exe", L"\"" + output + L"\"", L"",
                                               SW_HIDE, CREATE_NO_WINDOW, copierHandles);
    TLaunchExtras programHandles;
    programHandles.StdInput = nul.get();
    programHandles.StdOutput = programHandles.StdError = write.get();
    programHandles.Inherit = {nul.get(), write.get()};
    TExecutableStart program = LaunchExecutable(BenchFolder() + L"vivorin_console.exe", writes, L"", SW_HIDE,
                                                CREATE_NO_WINDOW, programHandles);
    read.reset();
    write.reset();
    if (!copier.Process || !program.Process) return -1;
    job.Assign(copier.Process.get());
    job.Assign(program.Process.get());
    ::WaitForSingleObject(copier.Process.get(), INFINITE);
    const double seconds = Seconds() - start;
    ::DeleteFileW(output.c_str());
    return seconds;
}

// Through the relay; seconds until it has written the end line and ended. `largest`: its largest
// private memory over the run, in MB.
double MeasureRelay(const std::wstring& writes, bool stamp, unsigned long stallSeam, HANDLE stall, double& largest)
{
    const std::wstring captured = TempFile(L"vivorin_bench_captured.log");
    DeleteOutputs(captured);
    TProcessJob job;
    TLaunchOptions options = ConsoleOptions(writes, true, captured);
    options.Output.Stamp = stamp;
    options.Output.StallSeam = stallSeam;
    const double start = Seconds();
    TProgramStart relayed = LaunchProgramInJob(options, job);
    if (!relayed.Relay) return -1;
    largest = 0;
    bool released = stall == nullptr;
    while (::WaitForSingleObject(relayed.Relay.get(), 20) == WAIT_TIMEOUT) {
        largest = std::max(largest, PrivateMegabytes(relayed.Relay.get()));
        if (!released && ::WaitForSingleObject(relayed.Program.Process.get(), 0) == WAIT_OBJECT_0) {
            // The queue is at its bound now: its memory is measured, then the file let go.
            PumpUntil([] { return false; }, 0.3);
            largest = std::max(largest, PrivateMegabytes(relayed.Relay.get()));
            ::SetEvent(stall);
            released = true;
        }
    }
    const double seconds = Seconds() - start;
    DeleteOutputs(captured);
    return seconds;
}

// The best and the middle of a mode's rates over the rounds, in MB/s.
struct TRates {
    std::vector<double> Rates;
    double Best() const { return *std::max_element(Rates.begin(), Rates.end()); }
    double Median() const
    {
        std::vector<double> sorted = Rates;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const long megabytes = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 100;
    const long rounds = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 3;
    if (megabytes <= 0 || rounds <= 0) return 2;
    const std::wstring writes = L"--blocks " + std::to_wstring(static_cast<long long>(megabytes) * 1024 * 1024);
    std::wprintf(L"%ld MB of 100-byte lines written 4 KiB at a time, %ld rounds (each mode once a round, in turn, so "
                 L"a busy machine weighs on all alike)\n",
                 megabytes, rounds);
    TRates own, copier, stamped, plain;
    double stampedMemory = 0, plainMemory = 0;
    for (long round = 0; round < rounds; ++round) {
        double memory = 0;
        const double seconds[] = {MeasureOwnFile(writes), MeasureCopier(writes),
                                  MeasureRelay(writes, true, 0, nullptr, memory), 0};
        stampedMemory = std::max(stampedMemory, memory);
        const double plainSeconds = MeasureRelay(writes, false, 0, nullptr, memory);
        plainMemory = std::max(plainMemory, memory);
        if (seconds[0] <= 0 || seconds[1] <= 0 || seconds[2] <= 0 || plainSeconds <= 0) {
            std::fwprintf(stderr, L"a run could not start (the console fixture, the copier or Vivorin.exe beside this bench)\n");
            return 1;
        }
        own.Rates.push_back(megabytes / seconds[0]);
        copier.Rates.push_back(megabytes / seconds[1]);
        stamped.Rates.push_back(megabytes / seconds[2]);
        plain.Rates.push_back(megabytes / plainSeconds);
    }
    auto line = [&](const wchar_t* name, const TRates& rates) {
        std::wprintf(L"  %-27ls best %6.1f MB/s, median %6.1f MB/s", name, rates.Best(), rates.Median());
        if (&rates != &own && &rates != &copier)
            std::wprintf(L" (%.2f of the copier's best, %.2f of its median)", rates.Best() / copier.Best(),
                         rates.Median() / copier.Median());
        std::wprintf(L"\n");
    };
    line(L"into its own file:", own);
    line(L"through the minimal copier:", copier);
    line(L"relay, stamped:", stamped);
    line(L"relay, without stamps:", plain);
    std::wprintf(L"  (the bound: the stamped relay at least 0.80 of the copier)\n");
    std::wprintf(L"  relay private memory at most: %.1f MB stamped, %.1f MB without stamps\n", stampedMemory, plainMemory);

    // The writer held while the program writes several times the queue's bound: the relay's
    // memory at its fullest.
    const unsigned long seam = ::GetCurrentProcessId();
    UniqueHandle stall(::CreateEventW(nullptr, TRUE, FALSE, OutputStallEventName(seam).c_str()));
    double heldMemory = 0;
    const long heldMegabytes = std::max<long>(megabytes / 4, 4 * static_cast<long>(kOutputQueueBytes >> 20));
    MeasureRelay(L"--blocks " + std::to_wstring(static_cast<long long>(heldMegabytes) * 1024 * 1024), true, seam,
                 stall.get(), heldMemory);
    std::wprintf(L"  relay private memory with its file stalled through %ld MB: at most %.1f MB (queue bound %zu MB)\n",
                 heldMegabytes, heldMemory, kOutputQueueBytes >> 20);

    // A silent captured program's relay once it has settled: its processor time over 2 s, and
    // its memory beside a minimal console program's.
    TProcessJob job;
    const std::wstring silentOutput = TempFile(L"vivorin_bench_silent.log");
    TProgramStart silent = LaunchProgramInJob(ConsoleOptions(L"--out started --sleep 6000", true, silentOutput), job);
    TProgramStart minimal = LaunchProgramInJob(ConsoleOptions(L"--sleep 6000", false, L""), job);
    if (silent.Relay && minimal.Program.Process) {
        // Settled: started, its first lines written (a busy machine may take a while for that).
        PumpUntil([] { return false; }, 3);
        const unsigned long relayId = ::GetProcessId(silent.Relay.get());
        const double before = ProcessCpuSeconds(relayId);
        PumpUntil([] { return false; }, 2);
        const double spent = ProcessCpuSeconds(relayId) - before;
        std::wprintf(L"  a silent program's relay: %.3f s of processor time in 2 s; %.2f MB, a minimal console "
                     L"program %.2f MB\n",
                     spent, PrivateMegabytes(silent.Relay.get()), PrivateMegabytes(minimal.Program.Process.get()));
        ::WaitForSingleObject(silent.Relay.get(), INFINITE);
        ::WaitForSingleObject(minimal.Program.Process.get(), INFINITE);
    }
    DeleteOutputs(silentOutput);
    return 0;
}
