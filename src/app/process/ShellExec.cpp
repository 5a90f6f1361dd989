#include "app/process/ShellExec.h"
#include <shellapi.h>
#include <shlobj.h>
#include "io/Folders.h"
#include "ui/ModalHooks.h"
#include "ui/Unique.h"

namespace {
using UniqueItemList = Unique<PIDLIST_ABSOLUTE, [](PIDLIST_ABSOLUTE items) { ::ILFree(items); }>;

// The elevated start with the shell's answer in `info`.
BOOL ShellRunAs(SHELLEXECUTEINFOW& info, const std::wstring& fileName, const std::wstring& parameters, HWND ownerWindow)
{
    info.cbSize = sizeof(info);
    // NOASYNC: return only when the start is done, the elevation prompt included.
    // FLAG_NO_UI: failures come back as false, never as a box of the shell's own.
    info.fMask |= SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = ownerWindow;
    info.lpVerb = L"runas";
    info.lpFile = fileName.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    // Through the seam: this is where Windows shows the elevation prompt.
    return ModalHooks().ShellExecuteEx(info);
}
}  // namespace

bool RunElevated(const std::wstring& fileName, const std::wstring& parameters, HWND ownerWindow)
{
    SHELLEXECUTEINFOW info{};
    return ShellRunAs(info, fileName, parameters, ownerWindow) != FALSE;
}

TExecutableStart RunElevatedProcess(const std::wstring& fileName, const std::wstring& parameters,
                                    const std::wstring& folder, HWND ownerWindow)
{
    TExecutableStart start;
    if (!folder.empty() && !FolderExists(folder)) {
        start.Error = ERROR_DIRECTORY;
        return start;
    }
    SHELLEXECUTEINFOW info{};
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    if (!ShellRunAs(info, fileName, parameters, ownerWindow)) {
        start.Error = ::GetLastError();
        if (start.Error == 0) start.Error = ERROR_CANCELLED;
        return start;
    }
    // The shell may start the program without handing over a process (a document's handler).
    if (info.hProcess) {
        start.Process.reset(info.hProcess);
        start.Id = ::GetProcessId(info.hProcess);
    }
    return start;
}

void ExploreFolder(const std::wstring& folder)
{
    if (!DirectoryExistMsg(folder)) return;
    // What ShellExecuteW does, through the seam so that no test opens a real Explorer window.
    // Its result is not examined: the user sees whether Explorer came up.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"explore";
    info.lpFile = folder.c_str();
    info.nShow = SW_SHOW;
    ModalHooks().ShellExecuteEx(info);
}

bool OpenWithShell(const std::wstring& path)
{
    // Through the seam, as the other verbs: no test opens a real editor.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ModalHooks().ShellExecuteEx(info) != FALSE;
}

bool SelectInExplorer(const std::wstring& path)
{
    // The shell resolves an empty path to the desktop; that names no file to select.
    if (path.empty()) return false;
    const UniqueItemList items(::ILCreateFromPathW(path.c_str()));
    if (!items) return false;
    return ::SHOpenFolderAndSelectItems(items.get(), 0, nullptr, 0) == S_OK;
}
