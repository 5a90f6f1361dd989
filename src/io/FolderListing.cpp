/*
 * Lists the names in one folder by running a Windows search for each pattern and merging the hits,
 * and turns paths into full ones. One case-blind comparison serves the sort, the removal of
 * duplicates and SameFileName, so names that count as equal stand side by side by the time
 * std::unique runs. The path functions read through ReadGrowingBuffer, so MAX_PATH is only their
 * starting size.
 */
#include "io/FolderListing.h"
#include <windows.h>
#include <algorithm>
#include "io/GrowingBuffer.h"
#include "io/PathText.h"
#include "ui/Unique.h"

namespace {
void CloseFind(HANDLE h) { ::FindClose(h); }
using UniqueFindHandle = Unique<HANDLE, &CloseFind, -1>;

int CompareNoCase(const std::wstring& a, const std::wstring& b)
{
    // CompareStringOrdinal answers 1, 2 or 3; taking off CSTR_EQUAL (2) gives -1, 0 or 1.
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) -
           CSTR_EQUAL;
}
}  // namespace

bool SameFileName(const std::wstring& a, const std::wstring& b)
{
    return CompareNoCase(a, b) == 0;
}

std::vector<std::wstring> FolderEntryNames(const std::wstring& folder, const std::vector<std::wstring>& patterns,
                                           TFolderEntryKind kind)
{
    std::vector<std::wstring> names;
    if (folder.empty()) return names;
    const std::wstring prefix = AppendPathDelimiter(folder);
    for (const std::wstring& pattern : patterns) {
        WIN32_FIND_DATAW data{};
        // Basic information: the short 8.3 name is never needed here.
        UniqueFindHandle find(::FindFirstFileExW((prefix + pattern).c_str(), FindExInfoBasic, &data,
                                                 kind == TFolderEntryKind::Folders ? FindExSearchLimitToDirectories
                                                                                   : FindExSearchNameMatch,
                                                 nullptr, FIND_FIRST_EX_LARGE_FETCH));
        // A pattern that matches nothing ends here as well, and the remaining patterns still run.
        if (!find) continue;
        do {
            const std::wstring name = data.cFileName;
            const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (name == L"." || name == L"..") continue;
            // The search limit to directories is only a hint that a file system may ignore, so the
            // kind is tested again.
            if (isFolder != (kind == TFolderEntryKind::Folders)) continue;
            names.push_back(name);
        } while (::FindNextFileW(find.get(), &data));
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const int order = CompareNoCase(a, b);
        // The case-sensitive tie-break fixes which spelling comes first and so survives below:
        // "README" sorts before "readme".
        return order != 0 ? order < 0 : a < b;
    });
    // Overlapping patterns find a file more than once: "a.txt" matches both "*.txt" and "a*".
    names.erase(std::unique(names.begin(), names.end(), SameFileName), names.end());
    return names;
}

std::wstring FullPath(const std::wstring& path)
{
    if (path.empty()) return {};
    return ReadGrowingBuffer(
        [&path](wchar_t* buffer, unsigned long size) { return ::GetFullPathNameW(path.c_str(), size, buffer, nullptr); },
        MAX_PATH);
}

std::wstring FullFolderPath(const std::wstring& path)
{
    const std::wstring full =
        path.empty()
            ? ReadGrowingBuffer([](wchar_t* buffer, unsigned long size) { return ::GetCurrentDirectoryW(size, buffer); })
            : FullPath(path);
    return full.empty() ? full : AppendPathDelimiter(full);
}
