// What the memory limit adds to a check: one reading of a live program's private memory, next
// to the check that runs anyway (a timer message through the queue, the running test on the
// process handle). The child is this program itself, started to hold still; the result is the
// average of many checks from one run, in alternating rounds.
#include <windows.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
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

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"hold") {
        ::Sleep(120000);
        return 0;
    }
    const int checks = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 20000;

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
