#include "app/process/ProcessExec.h"
#include <windows.h>
#include <tlhelp32.h>
#include <cwchar>
#include "app/process/ProcessMatch.h"
#include "io/Executables.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"

namespace {
// Calls `matched` with the id of each process whose executable name matches `exePath`, until it
// returns false. One snapshot, closed also when the walk ends early or fails.
template <class F>
void ForEachProcessOf(const std::wstring& exePath, F matched)
{
    const std::wstring loweredPath = LowerAsciiLetters(exePath);

    // The snapshot reports failure as INVALID_HANDLE_VALUE, which the owner must never close.
    const HANDLE raw = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (raw == INVALID_HANDLE_VALUE) return;
    const UniqueHandle snapshot(raw);

    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        const std::wstring_view name(entry.szExeFile, ::wcsnlen(entry.szExeFile, MAX_PATH));
        if (ExeNameMatches(name, loweredPath) && !matched(entry.th32ProcessID)) return;
    }
}
}  // namespace

bool IsProcessRunning(const std::wstring& exePath)
{
    bool found = false;
    ForEachProcessOf(exePath, [&](unsigned long) {
        found = true;
        return false;
    });
    return found;
}

std::vector<unsigned long> ProcessIdsOf(const std::wstring& exePath)
{
    std::vector<unsigned long> ids;
    ForEachProcessOf(exePath, [&](unsigned long id) {
        ids.push_back(id);
        return true;
    });
    return ids;
}

bool StartProcess(const std::wstring& path, unsigned showCmd)
{
    return LaunchProcess(path, L"", L"", showCmd).Started();
}

TExecutableStart LaunchProcess(const std::wstring& path, const std::wstring& arguments, const std::wstring& folder,
                               unsigned showCmd)
{
    if (showCmd > 0xFFFF) throw ERangeError();
    // A console program gets a console of its own.
    return LaunchExecutable(path, arguments, folder, static_cast<unsigned short>(showCmd),
                            NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE);
}

TExecutableStart LaunchProcessInJob(const std::wstring& path, const std::wstring& arguments, const std::wstring& folder,
                                    unsigned showCmd, TProcessJob& job)
{
    if (showCmd > 0xFFFF) throw ERangeError();
    TExecutableStart start = LaunchExecutable(path, arguments, folder, static_cast<unsigned short>(showCmd),
                                              NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE | CREATE_SUSPENDED);
    if (!start.Started()) return start;
    job.Assign(start.Process.get());
    if (::ResumeThread(start.Thread.get()) == static_cast<DWORD>(-1)) {
        // A program that cannot run must not stay behind, suspended for good.
        start.Error = ::GetLastError();
        if (start.Error == 0) start.Error = ERROR_GEN_FAILURE;
        ::TerminateProcess(start.Process.get(), start.Error);
        start.Process.reset();
        start.Id = 0;
    }
    start.Thread.reset();
    return start;
}
