#pragma once
// Path text rules that need no file system. Free of <windows.h>.
// Folder paths returned here end with a backslash; the empty string stays empty.
#include <string>

inline constexpr wchar_t LongPathPrefix[] = L"\\\\?\\";         // \\?\ (4 characters)
inline constexpr wchar_t LongUncPathPrefix[] = L"\\\\?\\UNC\\";  // \\?\UNC\ (8 characters)

// A letter A-Z in either case, as a drive is named.
bool IsDriveLetter(wchar_t c);

// Whether Windows allows `c` in a file name: not one of the codes 0-31 or " * / : < > ? \ |
bool IsFileNameChar(wchar_t c);

// `path` with a backslash appended unless it already ends with one.
std::wstring AppendPathDelimiter(const std::wstring& path);

// False for the empty path and for a path holding any of  " * / < > ? |
// The colon, the backslash and every other character (control characters included) pass.
bool IsValidPathChars(const std::wstring& path);

// 1-based position of the first character after a long-path prefix: 9 after \\?\UNC\,
// 5 after \\?\, 1 without a prefix.
int PosAfterLongPathPrefix(const std::wstring& path);

// True when no colon follows the drive part (the drive may come after a long-path prefix);
// true for an empty or all-blank path.
bool HasValidColon(const std::wstring& path);

// The folder of `path` with a trailing backslash: C:\dir\file.txt -> C:\dir\, C:\file.txt -> C:\,
// C:\dir\ -> C:\dir\; a root (C:\, \\server\share) and a bare name give the empty string.
// A path that is empty or fails IsValidPathChars (a long-path prefix does: it holds '?') gives
// the empty string with `emptyOnError`, else throws Exception("The path is invalid!\r\n" + path).
// Throws Exception in any case for a path of blanks only, one holding a control character, or
// one of 260 characters or more.
std::wstring ExtractFolderPath(const std::wstring& path, bool emptyOnError);

// The file name without folder and extension: C:\dir\archive.tar.gz -> archive.tar.
std::wstring ExtractNameOnly(const std::wstring& path);

// The length of the root of `path` including its backslash: C:\ (3), C: (2),
// \\server\share\ (15), \\?\C:\ (7), \\?\UNC\server\share\ (21), \dir (1); 0 for a relative path.
size_t PathRootLength(const std::wstring& path);

// `path` without blanks and control characters (codes 0-32) at either end.
std::wstring TrimBlanks(const std::wstring& path);
