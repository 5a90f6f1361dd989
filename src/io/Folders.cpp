/*
 * Tests for folders and creates them with their missing parents. The calls build on each other:
 * ForceDirectoriesMsg turns the result of ForceDirectories into a message, which calls
 * CreateFolder only when FolderExists says no. CreateFolder checks the text first, then the full
 * path, then the drive, and touches the disk only after all three. Unusable paths raise
 * exceptions, while a creation that merely fails ends as false or -1.
 */
#include "io/Folders.h"
#include <windows.h>
#include "io/FileAttributes.h"
#include "io/FolderListing.h"
#include "io/PathText.h"
#include "log/MessageBoxes.h"
#include "log/TextHelpers.h"
#include "ui/Exceptions.h"

namespace {
// The limit of CreateDirectory for a path without a long-path prefix (MAX_PATH minus room
// for an 8.3 file name).
constexpr size_t MaxFolderPathLength = 248;

std::wstring FullPathOf(const std::wstring& path)
{
    const std::wstring full = FullPath(path);
    if (full.empty()) throw Exception(L"The path is invalid:\r\n" + path);
    return full;
}

// The drive root (C:\ or \\?\C:\) of a drive-rooted full path; empty for a UNC path.
std::wstring DriveRootOf(const std::wstring& full)
{
    const size_t start = PosAfterLongPathPrefix(full) == 5 ? 4 : 0;
    if (full.size() < start + 2 || full[start + 1] != L':') return {};
    if (!IsDriveLetter(full[start])) return {};
    return full.substr(0, start + 2) + L'\\';
}

void CheckFolderPath(const std::wstring& path)
{
    if (TrimBlanks(path).empty()) throw Exception(L"The path is empty or holds only blanks.");
    for (wchar_t c : path)
        if (c < 32 || c == L'"' || c == L'<' || c == L'>' || c == L'|')
            throw Exception(L"The path holds an invalid character:\r\n" + path);
    if (!HasValidColon(path)) throw Exception(L"The path holds a colon after the drive:\r\n" + path);
}
}  // namespace

bool FolderExists(const std::wstring& path, bool followLink)
{
    // A trailing blank is refused although Windows itself would find the folder.
    if (path.empty() || LastChar(path) == L" ") return false;
    const DWORD attributes = PathAttributes(path, followLink);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExistMsg(const std::wstring& path)
{
    if (FolderExists(path)) return true;
    if (path.empty())
        ShowError(L"DirectoryExistMsg: No folder specified!");
    else if (path.find(L':') != std::wstring::npos)
        ShowError(L"Folder does not exist:\r\n" + path);
    else
        ShowError(L"A relative path was provided instead of a full path!\r\n" + path);
    return false;
}

bool CreateFolder(const std::wstring& path)
{
    CheckFolderPath(path);
    const std::wstring full = FullPathOf(path);
    const bool longPrefix = PosAfterLongPathPrefix(full) > 1;
    // The full form is measured, so a short relative path can fail in a deep current folder; 247
    // characters still pass.
    if (!longPrefix && full.size() >= MaxFolderPathLength)
        throw Exception(L"The path is too long (248 characters or more):\r\n" + path);
    const std::wstring drive = DriveRootOf(full);
    // Asked up front so that a missing drive raises its own error instead of ending as a plain
    // false.
    if (!drive.empty() && ::GetDriveTypeW(drive.c_str()) == DRIVE_NO_ROOT_DIR)
        throw EInOutError(L"The drive does not exist:\r\n" + path, ERROR_INVALID_DRIVE);
    // Searching from the root on keeps the drive or share itself out of the loop. For C:\a\b the
    // root is 3, the next backslash is at index 4, so C:\a is made there and C:\a\b by the call
    // after the loop.
    const size_t root = PathRootLength(full);
    // Parents first; a level that exists (or cannot be made) is left to the final check.
    for (size_t at = full.find(L'\\', root); at != std::wstring::npos; at = full.find(L'\\', at + 1))
        if (at > root) ::CreateDirectoryW(full.substr(0, at).c_str(), nullptr);
    ::CreateDirectoryW(full.c_str(), nullptr);
    return FolderExists(path);
}

int ForceDirectories(const std::wstring& path)
{
    Assert(!path.empty(), L"ForceDirectories - Parameter is empty!");
    // An existing folder returns before the checks of CreateFolder, so their exceptions concern
    // only folders not found.
    if (FolderExists(path)) return 0;
    return CreateFolder(path) ? 1 : -1;
}

bool ForceDirectoriesMsg(const std::wstring& path)
{
    // Both 0 and 1 count as success; exceptions from CreateFolder pass through without a message
    // box.
    if (ForceDirectories(path) != -1) return true;
    ShowError(L"Cannot create folder: " + path + L"\r\n" +
              L"Probably you are trying to write to a folder to which you don't have write permissions, "
              L"or, the folder you want to create is invalid.");
    return false;
}
