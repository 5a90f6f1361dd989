// Health checks: the CPU this process spends over 30 s with ten programs each checked every
// second by HTTP against a local server, against the same ten unchecked (the server's own thread
// left out); its private memory over 10,000 checks; and how soon a check's answer reaches its
// owner after the server sent it. The programs share one timer, as in Vivorin's window.
// Needs vivorin_target.exe beside it (the test fixtures are built into the same folder).
#include <windows.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "support/BenchSupport.h"
#include "support/HealthServer.h"
#include "app/watch/HealthProbe.h"
#include "app/watch/ProgramWatch.h"

namespace {
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The CPU over 30 s of ten programs running, checked every second by HTTP when `checked`; the
// server's thread's share taken out.
double CpuOverThirtySeconds(const std::vector<std::wstring>& paths, const THealthServer& server, bool checked)
{
    auto programs = WatchForBench(paths, [&](TProgramSettings& settings) {
        if (!checked) return;
        settings.Probe = static_cast<int>(TProbeKind::Http);
        settings.ProbeTarget = server.Url();
        settings.ProbeEvery = 1;
        settings.ProbeTimeout = 2;
        settings.ProbeGrace = 0;
    });
    PumpUntil([&] { return AllRunning(programs); }, 10);
    PumpUntil([] { return false; }, 2);
    const double before = CpuSeconds() - server.CpuSeconds();
    const int requests = server.Requests();
    PumpUntil([] { return false; }, 30);
    const double spent = CpuSeconds() - server.CpuSeconds() - before;
    if (checked) std::printf("  %d checks answered in 30 s\n", server.Requests() - requests);
    for (const auto& path : paths) KillAll(path);
    return spent;
}
}  // namespace

int wmain()
{
    THealthServer server;
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vivorin_bench_health\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> paths;
    for (int i = 0; i < 10; ++i) paths.push_back(CopyTarget(folder, L"vivorin_bench_health_", i));

    // Memory and latency: 10,000 checks one after the other.
    {
        THealthProbe probe;
        const TProbeTarget target = ParseProbeTarget(TProbeKind::Http, server.Url());
        std::vector<double> latencies;
        bool answered = false;
        int failed = 0;
        probe.OnResult = [&](const TProbeResult& result) {
            answered = true;
            if (!result.Healthy()) ++failed;
            latencies.push_back(SteadySeconds() - server.LastAnswerAt());
        };
        double memoryAt1000 = 0;
        const double memoryBefore = PrivateMegabytes();
        const double begun = Seconds();
        for (int i = 1; i <= 10000; ++i) {
            answered = false;
            if (!probe.Begin(target, 5) || !PumpUntil([&] { return answered; }, 10)) ++failed;
            if (i == 1000) memoryAt1000 = PrivateMegabytes();
            if (i % 2500 == 0) std::printf("  after %d checks: %.1f MB\n", i, PrivateMegabytes());
        }
        const double memoryAfter = PrivateMegabytes();
        std::sort(latencies.begin(), latencies.end());
        std::printf("10,000 checks in %.0f s (%d failed): private memory %.1f MB before, %.1f MB after 1,000, "
                    "%.1f MB after 10,000\n",
                    Seconds() - begun, failed, memoryBefore, memoryAt1000, memoryAfter);
        if (!latencies.empty())
            std::printf("From the server's answer to the check's owner: median %.1f ms, 99th %.1f ms, largest %.1f ms\n",
                        latencies[latencies.size() / 2] * 1000, latencies[latencies.size() * 99 / 100] * 1000,
                        latencies.back() * 1000);
    }

    const double unchecked = CpuOverThirtySeconds(paths, server, false);
    const double checked = CpuOverThirtySeconds(paths, server, true);
    const std::string ratio = unchecked > 0 ? " (" + std::to_string(checked / unchecked).substr(0, 4) + " x)" : "";
    std::printf("CPU over 30 s, 10 programs at a Delay of 1: unchecked %.0f ms, checked by HTTP every second %.0f ms%s\n",
                unchecked * 1000, checked * 1000, ratio.c_str());
    for (const auto& path : paths) ::DeleteFileW(path.c_str());
    ::RemoveDirectoryW(folder.c_str());
    return 0;
}
