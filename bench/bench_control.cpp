// The control pipe: how soon `vivorinctl list` answers, from its start to its end, with a
// Vivorin serving (this process, which watches one running program as Vivorin does); and the
// processor time and memory of the serving thread over 10 s idle and over 10 s of 100 list
// requests a second from another thread.
// Needs vivorinctl.exe and vivorin_target.exe beside it.
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "support/BenchSupport.h"
#include "app/control/ControlClient.h"
#include "app/control/ControlService.h"
#include "app/control/PipeName.h"

namespace {
std::wstring Beside(const wchar_t* name)
{
    std::wstring path = OwnPath();
    path.erase(path.find_last_of(L'\\') + 1);
    return path + name;
}

// Milliseconds from the start of vivorinctl with `arguments` to its end, while this thread serves.
double ListOnce(const std::wstring& arguments)
{
    const std::wstring exe = Beside(L"vivorinctl.exe");
    std::wstring command = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    const double start = Seconds();
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si,
                          &pi))
        return -1;
    // Woken by the end of the process as well as by the pipe's messages.
    MSG msg;
    while (::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    const double spent = (Seconds() - start) * 1000;
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return code == 0 ? spent : -1;
}

// Processor time of the calling thread so far, in seconds.
double ThreadCpuSeconds(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    ::GetThreadTimes(thread, &created, &exited, &kernel, &user);
    auto units = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(units(kernel) + units(user)) / 1e7;
}
}  // namespace

int wmain()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::wstring target = Beside(L"vivorin_target.exe");
    // A list of its own, never loaded, so nothing is saved.
    auto supervisor = std::make_unique<TSupervisor>(Beside(L"bench_control.ini"), L"frmTester", L"");
    TProgramSettings settings;
    settings.Path = target;
    settings.Arguments = L"600";
    settings.Delay = 10;
    settings.Restart = true;
    supervisor->Program(0).SetSettings(settings);
    supervisor->Program(0).RunNow();

    const std::wstring pipeName = ControlPipeName();
    TControlService service(*supervisor, pipeName);
    if (!service.Pipe()->Serving()) {
        std::printf("the pipe is taken: is a Vivorin running in this prefix?\n");
        return 1;
    }

    std::vector<double> latencies;
    ListOnce(L"--version");  // the first start of a program costs Wine more
    for (int i = 0; i < 20; ++i) latencies.push_back(ListOnce(L"--version"));
    std::sort(latencies.begin(), latencies.end());
    std::printf("vivorinctl --version (no pipe), start to end: median %.0f ms, largest %.0f ms (20 runs)\n",
                latencies[10], latencies.back());
    latencies.clear();
    for (int i = 0; i < 20; ++i) latencies.push_back(ListOnce(L"list"));
    std::sort(latencies.begin(), latencies.end());
    std::printf("vivorinctl list, start to end: median %.0f ms, largest %.0f ms (20 runs)\n", latencies[10],
                latencies.back());

    // The verbs alone, without the pipe.
    for (const auto& [what, line] : {std::pair{"list", std::string("{\"verb\":\"list\"}")},
                                     std::pair{"status", std::string("{\"verb\":\"status\",\"name\":\"1\"}")}}) {
        const double micro = MicrosecondsPerRun([&, line = line] { service.Handle(line, [] { return std::optional<unsigned long>(0x2000); }, [](const std::string&) {}); }, 1000);
        std::printf("%s handled without the pipe: %.0f us a request\n", what, micro);
    }

    HANDLE self = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &self, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    PumpUntil([] { return false; }, 1);
    double cpu = ThreadCpuSeconds(self);
    PumpUntil([] { return false; }, 10);
    const double idle = ThreadCpuSeconds(self) - cpu;

    // Three rounds of 10 s: memory that grows round after round would be a leak.
    TRequest status;
    status.Verb = TVerb::Status;
    status.Name = L"1";
    for (const auto& [what, line] : {std::pair{"list", RequestLine(TRequest{})}, std::pair{"list", RequestLine(TRequest{})},
                                     std::pair{"status", RequestLine(status)}}) {
        std::atomic<int> answered{0};
        std::thread client([&, line = line] {
            const double start = Seconds();
            for (int i = 0; i < 1000; ++i) {
                // 100 a second, evenly.
                const double due = start + i * 0.01;
                while (Seconds() < due) ::Sleep(1);
                std::string answer;
                std::wstring error;
                if (SendControlRequest(pipeName, line, answer, error) == TSendOutcome::Answered) ++answered;
            }
        });
        const double memoryBefore = PrivateMegabytes();
        cpu = ThreadCpuSeconds(self);
        const double start = Seconds();
        PumpUntil([&] { return answered >= 1000; }, 20);
        const double busy = ThreadCpuSeconds(self) - cpu;
        const double span = Seconds() - start;
        client.join();
        std::printf("serving thread over 10 s: idle %.0f ms; with 100 %s requests a second %.0f ms "
                    "(%d answered in %.1f s); private memory %.1f MB -> %.1f MB\n",
                    idle * 1000, what, busy * 1000, answered.load(), span, memoryBefore, PrivateMegabytes());
    }
    ::CloseHandle(self);
    supervisor.reset();
    KillAll(target);
    return 0;
}
