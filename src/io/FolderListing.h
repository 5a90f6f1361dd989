#pragma once
// The names in one folder, as the file and folder list boxes show them, and full paths.
#include <string>
#include <vector>

enum class TFolderEntryKind { Files, Folders };

// The names (without the folder part) of the entries of `folder` of the kind asked for that
// match any of `patterns` (wildcards as Windows reads them: "*.txt"), sorted without regard to
// case, each once; "." and ".." never. Empty when the folder cannot be read.
std::vector<std::wstring> FolderEntryNames(const std::wstring& folder, const std::vector<std::wstring>& patterns,
                                           TFolderEntryKind kind);

// Whether two names are equal without regard to case, as Windows compares file names.
bool SameFileName(const std::wstring& a, const std::wstring& b);

// `path` as a full path (a relative path is taken from the current folder), as Windows resolves
// it; empty when it cannot.
std::wstring FullPath(const std::wstring& path);

// `path` as a full folder path with a trailing backslash (a relative path is taken from the
// current folder); the current folder for an empty path. Empty when Windows cannot resolve it.
std::wstring FullFolderPath(const std::wstring& path);
