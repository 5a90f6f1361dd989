#pragma once
// What the benches share: the clock, a message pump with a deadline, this process's processor
// time and private memory, timing a repeated action, and ending every process of a file.
#include <windows.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Seconds on the watch's own clock.
double Seconds();

// Dispatches this thread's messages until `done` holds or `seconds` have passed; false then.
template <class F>
bool PumpUntil(F done, double seconds)
{
    const double end = Seconds() + seconds;
    MSG msg;
    while (!done()) {
        const double left = end - Seconds();
        if (left <= 0) return false;
        // Woken by messages only: `done` changes with them, and an idle wait costs nothing.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left * 1000) + 1, QS_ALLINPUT);
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    return true;
}

// Processor time of this process so far, user and kernel, in seconds.
double CpuSeconds();

// The private memory of `process` (this one by default), in MB; 0 when it cannot be read.
double PrivateMegabytes(HANDLE process = ::GetCurrentProcess());

// The mean time of `action`, run `runs` times, in microseconds.
template <class Action>
double MicrosecondsPerRun(Action action, int runs)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) action();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

// The path of this program.
std::wstring OwnPath();

// Ends every process started from `path` and waits for each.
void KillAll(const std::wstring& path);

// A copy of the test fixture vivorin_target.exe (beside this program) in `folder` as
// `<prefix><number>.exe`, so each program's check finds only its own; its path.
std::wstring CopyTarget(const std::wstring& folder, const std::wstring& prefix, int number);

class TTickScheduler;
// The one timer the programs of a bench share, as in Vivorin's window.
TTickScheduler& SharedTicks();

struct TProgramSettings;
class TProgramWatch;
// Each of `paths` watched as the benches watch: restarted on crash, a Delay of 1, started with
// the argument 600 (the fixture then runs ten minutes), on the shared timer; `adjust` sets what a
// bench varies.
std::vector<std::unique_ptr<TProgramWatch>> WatchForBench(const std::vector<std::wstring>& paths,
                                                          const std::function<void(TProgramSettings&)>& adjust = {});
// Whether every one of them runs.
bool AllRunning(const std::vector<std::unique_ptr<TProgramWatch>>& programs);
