// What a row costs as the log grows: a fresh log on a hidden window takes 1 000, 10 000 and
// 100 000 info rows (each a message as the program writes them, time prefix on), and the time
// per row is printed for each size with its ratio to the smallest. Appending must not re-read
// or re-format what is there, so the ratio should stay near 1. The process's private memory is
// printed after each size, while that log still holds its rows.
//
// Run (after scripts/build.sh, in the private prefix that scripts/test.sh or scripts/run.sh
// creates on first use):
//   WINEPREFIX=$PWD/build/wineprefix wine build/bin/bench_log.exe
// On Windows: build\bin\bench_log.exe
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include "log/RichLog.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

// Private bytes as Windows counts them; Wine reports none there, so the page-file share (the
// same figure on Windows) stands in when the first is zero.
double PrivateMegabytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof(counters));
    const SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Lets the posted scroll requests run, as the message loop would between messages.
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

// Microseconds per row for `rows` rows added to a new log.
double MicrosecondsPerRow(int rows)
{
    TForm window(nullptr);
    window.SetBounds(0, 0, 722, 515);
    auto* log = new TRichLog(&window);
    log->SetAlign(alClient);
    log->SetParent(&window);
    log->InsertTime = true;
    window.HandleNeeded();

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i) {
        log->AddInfo(L"Program started: C:\\Program Files\\Watched\\watched.exe (row " + std::to_wstring(i) + L")");
        if (i % 100 == 99) Pump();
    }
    Pump();
    const double elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %7d rows  private memory %.1f MB\n", rows, PrivateMegabytes());
    return elapsed / rows;
}

}  // namespace

int wmain()
{
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    Application->Initialize();
    std::printf("private memory at start %.1f MB\n", PrivateMegabytes());
    const int sizes[] = {1000, 10000, 100000};
    double perRow[3] = {};
    for (int i = 0; i < 3; ++i) perRow[i] = MicrosecondsPerRow(sizes[i]);
    std::printf("\n%8s %14s %10s\n", "rows", "us per row", "ratio");
    for (int i = 0; i < 3; ++i) std::printf("%8d %14.1f %10.2f\n", sizes[i], perRow[i], perRow[i] / perRow[0]);
    return 0;
}
