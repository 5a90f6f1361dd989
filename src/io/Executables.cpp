#include "io/Executables.h"
#include <windows.h>
#include "io/GrowingBuffer.h"
#include "ui/Handles.h"

std::wstring ExecutablePath()
{
    // A full buffer means the path was cut short; the call does not say how long it is.
    return ReadGrowingBuffer([](wchar_t* buffer, DWORD size) { return ::GetModuleFileNameW(nullptr, buffer, size); },
                             MAX_PATH);
}

bool StartExecutable(const std::wstring& path, unsigned short showCmd, unsigned long creationFlags)
{
    if (path.find(L'"') != std::wstring::npos) return false;

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showCmd;

    // Quoted, so a path with blanks names the whole file and never C:\Program.exe;
    // CreateProcessW may write into its command line, hence the copy.
    std::wstring commandLine = L"\"" + path + L"\"";
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr, nullptr,
                          &startup, &info))
        return false;

    // Both handles go at once, the thread's first (owners are destroyed in reverse order).
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);
    return true;
}
