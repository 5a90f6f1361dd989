#include "io/Executables.h"
#include <windows.h>
#include <utility>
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
    return LaunchExecutable(path, L"", L"", showCmd, creationFlags).Started();
}

TExecutableStart LaunchExecutable(const std::wstring& path, const std::wstring& arguments, const std::wstring& folder,
                                  unsigned short showCmd, unsigned long creationFlags)
{
    TExecutableStart start;
    if (path.find(L'"') != std::wstring::npos) {
        start.Error = ERROR_INVALID_NAME;
        return start;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showCmd;

    // Quoted, so a path with blanks names the whole file and never C:\Program.exe;
    // CreateProcessW may write into its command line, hence the copy.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        start.Error = ::GetLastError();
        if (start.Error == 0) start.Error = ERROR_GEN_FAILURE;
        return start;
    }
    // The thread's handle goes at once, unless the caller must resume it; the process's stays
    // with the caller.
    UniqueHandle thread(info.hThread);
    if (creationFlags & CREATE_SUSPENDED) start.Thread = std::move(thread);
    start.Process.reset(info.hProcess);
    start.Id = info.dwProcessId;
    return start;
}
