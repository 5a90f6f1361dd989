// How soon a stop's first step reaches a console program: from the request (TStopSequence::Start)
// to the program's handler noting Ctrl+C, beside what starting the console-signal helper alone
// costs (Vivorin.exe started with a line it refuses at once, until it has ended). The bound: the
// first step within 100 ms of the request plus the helper's start. Medians of several runs.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>
#include "support/BenchSupport.h"
#include "app/process/ConsoleSignal.h"
#include "app/process/ProcessJob.h"
#include "app/process/ProgramLaunch.h"
#include "app/process/StopSequence.h"

namespace {
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::wstring Beside(const std::wstring& file)
{
    const std::wstring own = OwnPath();
    return own.substr(0, own.rfind(L'\\') + 1) + file;
}

// Starting the helper and its end, with nothing to send: seconds, or a negative on failure.
double HelperStartSeconds(const std::wstring& helper)
{
    const double start = Seconds();
    TExecutableStart run = LaunchExecutable(helper, L"--console-signal", L"", SW_HIDE,
                                            NORMAL_PRIORITY_CLASS | DETACHED_PROCESS, TLaunchExtras{});
    if (!run.Process || ::WaitForSingleObject(run.Process.get(), 10000) != WAIT_OBJECT_0) return -1;
    return Seconds() - start;
}

// The system's precise time, in seconds.
double WallSeconds()
{
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return static_cast<double>((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 1e7;
}

// When `path` was last written, on the same clock; negative when it cannot be read.
double WrittenAt(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    const FILETIME t = data.ftLastWriteTime;
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
}

// From the stop's request to the program's handler noting Ctrl+C (its notes file's write time,
// so nothing of the helper's end or a message's way back is counted): seconds, or a negative on
// failure.
double FirstStepSeconds(const std::wstring& helper, const std::wstring& console, const std::wstring& notes)
{
    ::DeleteFileW(notes.c_str());
    auto job = std::make_shared<TProcessJob>();
    TLaunchOptions options;
    options.Path = console;
    options.Arguments = L"--events \"" + notes + L"\" --sleep 60000";
    options.Window = TLaunchWindow::Hidden;
    const TProgramStart start = LaunchProgramInJob(options, *job);
    if (!start.Program.Process) return -1;
    // Its handler is set once it has run a moment; then the stop is asked.
    ::Sleep(300);
    TStopSequence stop;
    stop.HelperPath = helper;
    bool done = false;
    stop.OnDone = [&](const TStopOutcome&) { done = true; };
    const double asked = WallSeconds();
    if (!stop.Start(start.Program.Process.get(), job, 10)) return -1;
    PumpUntil([&] { return done; }, 12);
    int ended = 0;
    job->TerminateAll(1, ended);
    const double noted = WrittenAt(notes);
    return noted < 0 ? -1 : noted - asked;
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 5;
    const std::wstring helper = Beside(L"Vivorin.exe");
    const std::wstring console = Beside(L"vivorin_console.exe");
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring notes = std::wstring(temp) + L"vivorin_bench_stop_notes.txt";
    ::GetDesktopWindow();

    std::vector<double> helperStarts, firstSteps;
    for (int i = 0; i < runs; ++i) {
        const double h = HelperStartSeconds(helper);
        const double f = FirstStepSeconds(helper, console, notes);
        if (h < 0 || f < 0) {
            std::fwprintf(stderr, L"run %d failed (helper %.3f s, first step %.3f s)\n", i + 1, h, f);
            return 1;
        }
        helperStarts.push_back(h);
        firstSteps.push_back(f);
    }
    ::DeleteFileW(notes.c_str());
    const double helperMs = Median(helperStarts) * 1000;
    const double firstMs = Median(firstSteps) * 1000;
    std::wprintf(L"runs:                                   %d\n", runs);
    std::wprintf(L"helper process start (to its end):     %8.1f ms\n", helperMs);
    std::wprintf(L"first step (request to Ctrl+C noted):  %8.1f ms\n", firstMs);
    std::wprintf(L"first step beyond the helper's start:  %8.1f ms (bound 100 ms)\n", firstMs - helperMs);
    return firstMs - helperMs <= 100 ? 0 : 2;
}
