/*
 * Tells whether a program is running, by comparing its path with the names in a process snapshot,
 * and starts programs through StartExecutable. The two functions share no state.
 */
#include "app/ProcessExec.h"
#include <windows.h>
#include <tlhelp32.h>
#include <cwchar>
#include "app/ProcessMatch.h"
#include "io/Executables.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"

bool IsProcessRunning(const std::wstring& exePath)
{
    const std::wstring loweredPath = LowerAsciiLetters(exePath);

    // The snapshot reports failure as INVALID_HANDLE_VALUE, which the owner must never close.
    const HANDLE raw = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // A failed snapshot is reported as not running.
    if (raw == INVALID_HANDLE_VALUE) return false;
    const UniqueHandle snapshot(raw);

    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize holds the size of the structure.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        const std::wstring_view name(entry.szExeFile, ::wcsnlen(entry.szExeFile, MAX_PATH));
        if (ExeNameMatches(name, loweredPath)) return true;
    }
    return false;
}

bool StartProcess(const std::wstring& path, unsigned showCmd)
{
    // The cast below keeps 16 bits, so 0x10001 would otherwise silently become 1.
    if (showCmd > 0xFFFF) throw ERangeError();
    // A console program gets a console of its own.
    return StartExecutable(path, static_cast<unsigned short>(showCmd), NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE);
}
