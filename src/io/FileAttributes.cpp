/*
 * Asks by path first and opens a handle only for a reparse point to be followed.
 */
#include "io/FileAttributes.h"
#include <windows.h>
#include "ui/Handles.h"

unsigned long PathAttributes(const std::wstring& path, bool followLink)
{
    if (path.empty()) return INVALID_FILE_ATTRIBUTES;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it must not reach the link test.
    if (attributes == INVALID_FILE_ATTRIBUTES || !followLink || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return attributes;
    // The attributes describe the link itself; opening it resolves the target.
    const UniqueFileHandle target(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder target open too; a dangling link fails and counts
    // as missing.
    if (!target || !::GetFileInformationByHandle(target.get(), &info)) return INVALID_FILE_ATTRIBUTES;
    return info.dwFileAttributes;
}
