/*
 * Gives the benches clock, processor and memory readings and sets up the programs they watch.
 * CopyTarget makes a separately named executable per program, WatchForBench builds a watch for
 * each path, AllRunning tells whether they are up, and KillAll ends them by path. The watches
 * share the one scheduler that SharedTicks holds.
 */
#include "BenchSupport.h"
#include <algorithm>
#include <cstdint>
#include "app/process/ProcessExec.h"
#include "app/process/ProcessMemory.h"
#include "app/watch/ProgramWatch.h"
#include "app/watch/TickScheduler.h"
#include "app/watch/Watch.h"
#include "ui/Handles.h"

double Seconds() { return TWatch::Clock(); }

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    // A FILETIME splits a count of 100 ns units into two 32-bit halves; joined, 25,000,000 units
    // divided by 1e7 give 2.5 seconds.
    auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

double PrivateMegabytes(HANDLE process)
{
    std::uint64_t bytes = 0;
    ReadPrivateBytes(process, bytes);
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

std::wstring OwnPath()
{
    wchar_t buffer[MAX_PATH];
    return std::wstring(buffer, ::GetModuleFileNameW(nullptr, buffer, MAX_PATH));
}

void KillAll(const std::wstring& path)
{
    for (unsigned long id : ProcessIdsOf(path)) {
        // TerminateProcess only starts the end of a process, so SYNCHRONIZE is asked for too: the
        // wait below needs it, at most 5 seconds per process.
        const UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        if (!process) continue;
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), 5000);
    }
}

std::wstring CopyTarget(const std::wstring& folder, const std::wstring& prefix, int number)
{
    std::wstring bin = OwnPath();
    bin.erase(bin.find_last_of(L'\\') + 1);
    const std::wstring copy = folder + prefix + std::to_wstring(number) + L".exe";
    ::CopyFileW((bin + L"vivorin_target.exe").c_str(), copy.c_str(), FALSE);
    return copy;
}

TTickScheduler& SharedTicks()
{
    static TTickScheduler ticks;
    return ticks;
}

std::vector<std::unique_ptr<TProgramWatch>> WatchForBench(const std::vector<std::wstring>& paths,
                                                          const std::function<void(TProgramSettings&)>& adjust)
{
    std::vector<std::unique_ptr<TProgramWatch>> programs;
    for (const std::wstring& path : paths) {
        auto program = std::make_unique<TProgramWatch>(L"", &SharedTicks());
        TProgramSettings settings;
        settings.Path = path;
        settings.Arguments = L"600";
        settings.Delay = 1;
        settings.Restart = true;
        // Runs last before SetSettings, so a bench can override any default above and the watch
        // gets only the final settings.
        if (adjust) adjust(settings);
        program->SetSettings(settings);
        programs.push_back(std::move(program));
    }
    return programs;
}

bool AllRunning(const std::vector<std::unique_ptr<TProgramWatch>>& programs)
{
    // An empty list counts as running.
    return std::all_of(programs.begin(), programs.end(), [](const auto& p) { return p->Running(); });
}
