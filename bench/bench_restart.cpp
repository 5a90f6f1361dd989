// How soon a watched program that ended runs again: started by the watch, which is told of the
// end by its process handle, next to a plain poller that looks every second (a Delay of 1).
// Prints the median and the largest of 20 restarts for each, and the CPU this process spends
// over 5 s while the program runs: with the wait, and with a poll every second.
// Needs vivorin_target.exe beside it (the test fixtures are built into the same folder).
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "support/BenchSupport.h"
#include "app/process/ProcessExec.h"
#include "app/watch/Watch.h"
#include "ui/Timer.h"

namespace {
constexpr int kRounds = 20;

// Ends the running program `rounds` times; returns the seconds from each end to the next start.
template <class Started>
std::vector<double> Restarts(const std::wstring& path, Started startCount)
{
    std::vector<double> latencies;
    for (int i = 0; i < kRounds; ++i) {
        const int before = startCount();
        // Ended at a different point of the poller's second each round.
        PumpUntil([] { return false; }, 0.3 + 0.037 * i);
        KillAll(path);
        const double ended = Seconds();
        if (!PumpUntil([&] { return startCount() > before; }, 5)) break;
        latencies.push_back(Seconds() - ended);
    }
    return latencies;
}

void Print(const char* what, std::vector<double> latencies)
{
    if (latencies.empty()) {
        std::printf("%-32s no restart seen\n", what);
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("%-32s median %7.1f ms, largest %7.1f ms (%zu restarts)\n", what,
                latencies[latencies.size() / 2] * 1000, latencies.back() * 1000, latencies.size());
}

double IdleCpu(double seconds)
{
    const double before = CpuSeconds();
    PumpUntil([] { return false; }, seconds);
    return CpuSeconds() - before;
}
}  // namespace

int wmain()
{
    wchar_t self[MAX_PATH] = {};
    std::wstring folder(self, ::GetModuleFileNameW(nullptr, self, MAX_PATH));
    folder.resize(folder.rfind(L'\\') + 1);
    const std::wstring target = folder + L"vivorin_target.exe";
    if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("vivorin_target.exe is missing beside this program\n");
        return 1;
    }
    KillAll(target);

    {
        // The watch: every end is answered by a new start at once.
        TWatch watch(L"");
        int starts = 0;
        const TStartRequest request{target, L"", L"", false};
        watch.OnProcessEnded = [&](const TProcessEnd&) { starts += watch.Start(request) == TStartOutcome::Started ? 1 : 0; };
        starts += watch.Start(request) == TStartOutcome::Started ? 1 : 0;
        Print("watch, told by the handle:", Restarts(target, [&] { return starts; }));
        PumpUntil([] { return false; }, 0.5);
        std::printf("%-32s %7.1f ms of CPU in 5 s\n", "watch, program running:", IdleCpu(5) * 1000);
        watch.OnProcessEnded = nullptr;
        KillAll(target);
    }
    {
        // The poller: one process walk a second, a start when none runs.
        TTimer timer(nullptr);
        timer.SetInterval(1000);
        int starts = 0;
        timer.OnTimer = [&](TObject*) {
            if (!IsProcessRunning(target) && StartProcess(target, SW_SHOWNORMAL)) ++starts;
        };
        PumpUntil([&] { return starts == 1; }, 3);
        Print("poller, Delay 1:", Restarts(target, [&] { return starts; }));
        PumpUntil([] { return false; }, 0.5);
        std::printf("%-32s %7.1f ms of CPU in 5 s\n", "poller, program running:", IdleCpu(5) * 1000);
        timer.SetEnabled(false);
        KillAll(target);
    }
    return 0;
}
