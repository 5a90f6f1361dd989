// Many watched programs in one Vivorin: the private memory each program's watch adds (64 of
// them, each started and ended), the CPU this process spends over 30 s at a Delay of 1 with 1
// and with 10 programs running side by side (and with 10 that have a memory limit, read at every
// check), and how soon each of 10 programs runs again after it was ended. The programs share
// one timer, as in Vivorin's window.
// Needs vivorin_target.exe beside it (the test fixtures are built into the same folder).
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "support/BenchSupport.h"
#include "app/process/ProcessExec.h"
#include "app/watch/ProgramWatch.h"

namespace {
double IdleCpu(const std::vector<std::wstring>& paths, int memLimit = 0)
{
    auto programs = WatchForBench(paths, [memLimit](TProgramSettings& s) { s.MemLimit = memLimit; });
    PumpUntil([&] { return AllRunning(programs); }, 10);
    PumpUntil([] { return false; }, 2);
    const double before = CpuSeconds();
    PumpUntil([] { return false; }, 30);
    const double spent = CpuSeconds() - before;
    for (const auto& path : paths) KillAll(path);
    return spent;
}
}  // namespace

int wmain()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vivorin_bench_programs\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> paths;
    for (int i = 0; i < 64; ++i) paths.push_back(CopyTarget(folder, L"vivorin_bench_", i));

    // Memory: 64 programs watched, each started once and then ended.
    const double memoryBefore = PrivateMegabytes();
    {
        auto programs = WatchForBench(paths);
        const bool started = PumpUntil([&] { return AllRunning(programs); }, 30);
        const double memoryRunning = PrivateMegabytes();
        std::printf("64 programs %s: private memory %.1f MB -> %.1f MB (%.0f KB a program)\n",
                    started ? "running" : "NOT all running", memoryBefore, memoryRunning,
                    (memoryRunning - memoryBefore) * 1024 / 64);
    }
    for (const auto& path : paths) KillAll(path);

    // Restart latency with 10 programs watched.
    {
        const std::vector<std::wstring> ten(paths.begin(), paths.begin() + 10);
        auto programs = WatchForBench(ten);
        PumpUntil([&] { return AllRunning(programs); }, 10);
        PumpUntil([] { return false; }, 1.2);  // past the Delay: an end is answered at once
        std::vector<double> latencies;
        for (size_t i = 0; i < ten.size(); ++i) {
            const int before = programs[i]->Restarts();
            KillAll(ten[i]);
            const double ended = Seconds();
            if (PumpUntil([&] { return programs[i]->Restarts() > before; }, 5)) latencies.push_back(Seconds() - ended);
            PumpUntil([] { return false; }, 1.2);
        }
        std::sort(latencies.begin(), latencies.end());
        if (!latencies.empty())
            std::printf("10 programs: %zu restarts, median %.0f ms, largest %.0f ms from an end to the next start\n",
                        latencies.size(), latencies[latencies.size() / 2] * 1000, latencies.back() * 1000);
        for (const auto& path : ten) KillAll(path);
    }

    // Idle CPU over 30 s while the programs run.
    const double one = IdleCpu({paths[0]});
    const double ten = IdleCpu(std::vector<std::wstring>(paths.begin(), paths.begin() + 10));
    const double limited = IdleCpu(std::vector<std::wstring>(paths.begin(), paths.begin() + 10), 1000000);
    // Wine counts CPU in steps of 10 ms: a ratio only where one program cost a step at least.
    const std::string ratio = one > 0 ? " (" + std::to_string(ten / one).substr(0, 4) + " x one)" : "";
    std::printf("CPU over 30 s while running at a Delay of 1: 1 program %.0f ms, 10 programs %.0f ms%s, "
                "10 with a memory limit %.0f ms\n",
                one * 1000, ten * 1000, ratio.c_str(), limited * 1000);
    for (const auto& path : paths) ::DeleteFileW(path.c_str());
    ::RemoveDirectoryW(folder.c_str());
    return 0;
}
