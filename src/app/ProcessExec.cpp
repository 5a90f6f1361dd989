#include "app/ProcessExec.h"
#include <windows.h>
#include <tlhelp32.h>
#include <cwchar>
#include "app/ProcessMatch.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"

bool IsProcessRunning(const std::wstring& exePath)
{
    const std::wstring loweredPath = LowerAsciiLetters(exePath);

    // The snapshot reports failure as INVALID_HANDLE_VALUE, which the owner must never close.
    const HANDLE raw = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (raw == INVALID_HANDLE_VALUE) return false;
    const UniqueHandle snapshot(raw);

    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        const std::wstring_view name(entry.szExeFile, ::wcsnlen(entry.szExeFile, MAX_PATH));
        if (ExeNameMatches(name, loweredPath)) return true;
    }
    return false;
}

bool StartProcess(const std::wstring& path, unsigned showCmd)
{
    if (showCmd > 0xFFFF) throw ERangeError();
    // No file name holds a double quote; one here would close the quoted name early and hand
    // the rest of the text to the program as arguments.
    if (path.find(L'"') != std::wstring::npos) return false;

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCmd);

    // Quoted, so a path with blanks names the whole file and never C:\Program.exe;
    // CreateProcessW may write into its command line, hence the copy.
    std::wstring commandLine = L"\"" + path + L"\"";
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                          NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &info))
        return false;

    // Nobody waits for the new process: both handles go at once, the thread's first
    // (owners are destroyed in reverse order).
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);
    return true;
}
