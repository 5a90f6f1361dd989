#include "io/Executables.h"
#include <windows.h>
#include <memory>
#include <type_traits>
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
    return LaunchExecutable(path, arguments, folder, showCmd, creationFlags, TLaunchExtras{});
}

TExecutableStart LaunchExecutable(const std::wstring& path, const std::wstring& arguments, const std::wstring& folder,
                                  unsigned short showCmd, unsigned long creationFlags, const TLaunchExtras& extras)
{
    TExecutableStart start;
    if (path.find(L'"') != std::wstring::npos) {
        start.Error = ERROR_INVALID_NAME;
        return start;
    }

    STARTUPINFOEXW startupEx{};
    STARTUPINFOW& startup = startupEx.StartupInfo;
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showCmd;
    if (extras.StdOutput) {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = extras.StdInput;
        startup.hStdOutput = extras.StdOutput;
        startup.hStdError = extras.StdError;
    }
    if (extras.Environment) creationFlags |= CREATE_UNICODE_ENVIRONMENT;

    // The handles to inherit as a list: a handle that another thread made inheritable meanwhile
    // does not slip into this process.
    std::unique_ptr<char[]> attributeMemory;
    const auto freeList = [](LPPROC_THREAD_ATTRIBUTE_LIST list) { ::DeleteProcThreadAttributeList(list); };
    std::unique_ptr<std::remove_pointer_t<LPPROC_THREAD_ATTRIBUTE_LIST>, decltype(freeList)> attributes(nullptr, freeList);
    std::vector<HANDLE> inherit = extras.Inherit;
    if (!inherit.empty()) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributeMemory = std::make_unique<char[]>(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeMemory.get());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            start.Error = ::GetLastError();
            return start;
        }
        attributes.reset(list);
        if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit.data(),
                                         inherit.size() * sizeof(HANDLE), nullptr, nullptr)) {
            start.Error = ::GetLastError();
            return start;
        }
        startupEx.lpAttributeList = list;
        startup.cb = sizeof(startupEx);
        creationFlags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    // Quoted, so a path with blanks names the whole file and never C:\Program.exe;
    // CreateProcessW may write into its command line, hence the copy.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, attributes ? TRUE : FALSE, creationFlags,
                          const_cast<wchar_t*>(extras.Environment), folder.empty() ? nullptr : folder.c_str(), &startup,
                          &info)) {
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
