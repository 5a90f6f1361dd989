// What a row costs as a run goes on: one log on a hidden window, limited as the log window
// limits it, takes info rows (each a message as the program writes them, time prefix on) up
// to 1 000, 10 000 and 100 000. At each mark it prints the rows it holds, the process's private
// memory and the time per row since the mark before (the GUI thread's processor time, steadier
// than the clock on a busy machine), with its ratio to the stretch before. Appending must not
// re-read or re-format what is there, and the oldest rows go as new ones come, so the memory
// stays flat after the first 1 000 rows. So does the time per row once the log is full: the
// first stretch only fills it, later ones also drop as many rows as they add.
//
// Run (after scripts/build.sh, in the private prefix that scripts/test.sh or scripts/run.sh
// creates on first use):
//   WINEPREFIX=$PWD/build/wineprefix wine build/bin/bench_log.exe
// On Windows: build\bin\bench_log.exe
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <cstdio>
#include <string>
#include "support/BenchSupport.h"
#include "log/FormLog.h"
#include "log/RichLog.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

// Processor time of the calling thread, user and kernel, in microseconds.
double ThreadMicroseconds()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    auto micro = [](const FILETIME& t) {
        return static_cast<double>(static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10.0;
    };
    return micro(kernel) + micro(user);
}

// Lets the posted scroll requests run, as the message loop would between messages.
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

}  // namespace

int wmain()
{
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    Application->Initialize();
    std::printf("private memory at start %.1f MB; the log keeps at most %d rows\n\n", PrivateMegabytes(),
                kLogWindowRows);

    TForm window(nullptr);
    window.SetBounds(0, 0, 722, 515);
    auto* log = new TRichLog(&window);
    log->SetAlign(alClient);
    log->SetParent(&window);
    log->InsertTime = true;
    log->SetMaxRows(kLogWindowRows);
    window.HandleNeeded();

    std::printf("%8s %8s %16s %12s %8s\n", "rows", "held", "private memory", "us per row", "ratio");
    int added = 0;
    double lastPerRow = 0;
    for (const int mark : {1000, 10000, 100000}) {
        const int stretch = mark - added;
        const double start = ThreadMicroseconds();
        for (; added < mark; ++added) {
            log->AddInfo(L"Program started: C:\\Program Files\\Watched\\watched.exe (row " + std::to_wstring(added) + L")");
            if (added % 100 == 99) Pump();
        }
        Pump();
        const double perRow = (ThreadMicroseconds() - start) / stretch;
        std::printf("%8d %8d %13.1f MB %12.1f %8.2f\n", mark, log->LineCount(), PrivateMegabytes(), perRow,
                    lastPerRow > 0 ? perRow / lastPerRow : 1.0);
        lastPerRow = perRow;
    }
    return 0;
}
