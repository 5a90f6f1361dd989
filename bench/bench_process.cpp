// What one running-program check costs, next to the usual alternative: list the process ids,
// open each process and ask for its image path. Both look for a name that does not run, so
// both walk every process; the result is the average of many calls from one run.
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>
#include "support/BenchSupport.h"
#include "app/process/ProcessExec.h"
#include "app/process/ProcessMatch.h"
#include "ui/Handles.h"

namespace {

bool ScanByImagePath(const std::wstring& exePath)
{
    const std::wstring loweredPath = LowerAsciiLetters(exePath);
    std::vector<DWORD> ids(1024);
    DWORD bytes = 0;
    // EnumProcesses cannot say how many there are: grow until the list leaves room to spare.
    while (::EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes) &&
           bytes == ids.size() * sizeof(DWORD))
        ids.resize(ids.size() * 2);
    ids.resize(bytes / sizeof(DWORD));

    for (DWORD id : ids) {
        const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
        if (!process) continue;
        wchar_t image[MAX_PATH * 2];
        DWORD size = MAX_PATH * 2;
        if (!::QueryFullProcessImageNameW(process.get(), 0, image, &size)) continue;
        if (ExeNameMatches(ExeFileNamePart(std::wstring_view(image, size)), loweredPath)) return true;
    }
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int calls = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 200;
    const std::wstring absent = L"C:\\nowhere\\vivorin_bench_absent.exe";

    // Both must agree before their times mean anything.
    const std::wstring self = OwnPath();
    if (!IsProcessRunning(self) || !ScanByImagePath(self) || IsProcessRunning(absent) || ScanByImagePath(absent)) {
        std::fwprintf(stderr, L"the two checks disagree\n");
        return 1;
    }

    DWORD ids[4096];
    DWORD bytes = 0;
    ::EnumProcesses(ids, sizeof(ids), &bytes);

    IsProcessRunning(absent);  // warm-up of both
    ScanByImagePath(absent);
    // Alternating rounds, so a change in machine load weighs on both sides alike.
    constexpr int Round = 10;
    const int rounds = std::max(1, calls / Round);
    double snapshot = 0, scan = 0;
    for (int i = 0; i < rounds; ++i) {
        snapshot += MicrosecondsPerRun([&] { IsProcessRunning(absent); }, Round);
        scan += MicrosecondsPerRun([&] { ScanByImagePath(absent); }, Round);
    }
    snapshot /= rounds;
    scan /= rounds;

    std::wprintf(L"processes:                        %lu\n", bytes / sizeof(DWORD));
    std::wprintf(L"calls each:                       %d\n", rounds * Round);
    std::wprintf(L"IsProcessRunning (snapshot):      %10.1f us per call\n", snapshot);
    std::wprintf(L"EnumProcesses + open + image path:%10.1f us per call\n", scan);
    std::wprintf(L"ratio scan / snapshot:            %10.2f\n", scan / snapshot);
    return 0;
}
