#include "support/Processes.h"
#include <windows.h>
#include <tlhelp32.h>
#include <shellapi.h>
#include <vector>
#include "ui/Handles.h"
#include "frame/WindowsIntegration.h"
#include "io/PathText.h"

namespace {
bool SameAsciiName(const wchar_t* a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a, -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::vector<unsigned long> ProcessIdsNamed(const std::wstring& fileName)
{
    std::vector<unsigned long> ids;
    const HANDLE raw = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (raw == INVALID_HANDLE_VALUE) return ids;  // a failed snapshot is no handle to close
    const UniqueHandle snapshot(raw);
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

int CountProcessesNamed(const std::wstring& fileName)
{
    return static_cast<int>(ProcessIdsNamed(fileName).size());
}

void KillProcess(unsigned long processId)
{
    UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    if (!process) return;
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), 5000);
}

void KillAllNamed(const std::wstring& fileName)
{
    for (unsigned long id : ProcessIdsNamed(fileName)) KillProcess(id);
}

TScratchFolder::TScratchFolder(const std::wstring& prefix)
{
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    path_ = std::wstring(temp) + prefix + L"_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
            std::to_wstring(::GetTickCount64()) + L"\\";
    ::CreateDirectoryW(path_.c_str(), nullptr);
}

TScratchFolder::~TScratchFolder()
{
    std::wstring from = path_.substr(0, path_.size() - 1);
    from.push_back(L'\0');  // a double-NUL-terminated list of one item
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    ::SHFileOperationW(&op);
}

std::wstring TScratchFolder::CopyTarget(const std::wstring& fileName) const
{
    const std::wstring path = path_ + fileName;
    ::CopyFileW(TargetExe().c_str(), path.c_str(), FALSE);
    return path;
}
