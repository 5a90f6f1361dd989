/*
 * Finds, starts and ends real processes through the Windows API. Lookups by name go through a
 * process snapshot, and both counting and killing by name build on that one lookup. The fixture
 * paths are formed from the running program's own folder, so the fixtures must lie beside it.
 * RunAndRead ties a child's output to a pipe and returns once the child has closed it and ended,
 * or with one of its own codes on failure.
 */
#include "support/Processes.h"
#include <windows.h>
#include <tlhelp32.h>
#include <string>
#include <vector>
#include "ui/Handles.h"
#include "io/Executables.h"
#include "io/PathText.h"

namespace {
bool SameAsciiName(const wchar_t* a, const std::wstring& b)
{
    // An ordinal comparison doesn't depend on the user's locale; TRUE ignores case, and -1 means
    // the strings end at their NUL.
    return ::CompareStringOrdinal(a, -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::vector<unsigned long> ProcessIdsNamed(const std::wstring& fileName)
{
    std::vector<unsigned long> ids;
    const HANDLE raw = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (raw == INVALID_HANDLE_VALUE) return ids;  // a failed snapshot is no handle to close
    const UniqueHandle snapshot(raw);
    // Process32FirstW fails unless the structure's size is filled in.
    PROCESSENTRY32W entry{sizeof(entry)};
    for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry)) {
        if (SameAsciiName(entry.szExeFile, fileName)) ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

std::wstring BinFolder()
{
    return ExtractFolderPath(ExecutablePath(), true);
}

std::wstring TargetExe()
{
    return BinFolder() + L"vivorin_target.exe";
}

std::wstring ProbeExe()
{
    return BinFolder() + L"vivorin_probe.exe";
}

std::wstring ConsoleExe()
{
    return BinFolder() + L"vivorin_console.exe";
}

int CountProcessesNamed(const std::wstring& fileName)
{
    return static_cast<int>(ProcessIdsNamed(fileName).size());
}

void KillProcess(unsigned long processId)
{
    // Terminating and waiting each need their own access right.
    UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    // An id that has already gone, or can't be opened, is passed over quietly.
    if (!process) return;
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), 5000);
}

void KillAllNamed(const std::wstring& fileName)
{
    // The ids come from one snapshot, so a process started during the loop is not ended.
    for (unsigned long id : ProcessIdsNamed(fileName)) KillProcess(id);
}

HWND TopWindowOf(unsigned long processId, const std::wstring& className, const wchar_t* caption)
{
    // Goes down the Z order, so of several matches the topmost is returned.
    for (HWND hwnd = ::GetTopWindow(nullptr); hwnd; hwnd = ::GetWindow(hwnd, GW_HWNDNEXT)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        if (pid != processId) continue;
        // GetWindowText reads another process's caption without a message, so a hung window
        // answers too.
        wchar_t text[128] = {};
        ::GetClassNameW(hwnd, text, 128);
        if (className != text) continue;
        // The class name has been compared by now, so its buffer is used again for the caption,
        // which is cut at 127 characters.
        if (caption) {
            ::GetWindowTextW(hwnd, text, 128);
            if (std::wstring(caption) != text) continue;
        }
        return hwnd;
    }
    return nullptr;
}

unsigned long RunAndRead(const std::wstring& exe, const std::wstring& arguments, std::string& output, HANDLE job)
{
    // Makes both pipe ends inheritable; the reading end is taken back below, so that only the
    // writing end reaches the child.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, 0)) return 999;
    const UniqueHandle reader(read);
    UniqueHandle writer(write);
    ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    std::wstring command = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW si{sizeof(si)};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    si.hStdInput = nullptr;
    PROCESS_INFORMATION pi{};
    // Started suspended so that it is in the job before its first instruction, and whatever it
    // starts begins in the job too. Handles must be inherited here, or the child would have no
    // pipe to write to.
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                          nullptr, nullptr, &si, &pi))
        return 998;
    const UniqueHandle process(pi.hProcess), thread(pi.hThread);
    if (job) ::AssignProcessToJobObject(job, pi.hProcess);
    ::ResumeThread(pi.hThread);
    // Only the child holds the writing end now: the reads below end when it ends.
    writer.reset();
    output.clear();
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    // The end of the output can come shortly before the end of the process, and the exit code is
    // final only after the latter.
    if (::WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) return 997;
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    return code;
}

bool RunningUnderWine()
{
    // Wine's ntdll exports this function and the one in Windows doesn't. The module is loaded in
    // every process, so its handle can be looked up without loading it.
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
