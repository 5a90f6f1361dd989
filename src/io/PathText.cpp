/*
 * Splits paths into prefix, root, folder and name from their characters alone, without asking
 * whether anything exists. ExtractFolderPath relies on PathRootLength to learn how much of the
 * front must stay when the last part is cut off. Rules about drives and shares look behind a
 * long-path prefix first, so prefixed and plain paths are treated alike there.
 */
#include "io/PathText.h"
#include <string_view>
#include <algorithm>
#include "log/TextHelpers.h"
#include "ui/Exceptions.h"

namespace {
constexpr size_t MaxPathLength = 260;  // MAX_PATH, the limit without a long-path prefix

bool HasControlChar(const std::wstring& path)
{
    return std::any_of(path.begin(), path.end(), [](wchar_t c) { return c < 32; });
}

// The end of the share part of \\server\share\ starting at `at` (the server's first character),
// including the backslash after the share when there is one.
size_t UncRootEnd(const std::wstring& path, size_t at)
{
    // For \\server\share\dir with `at` 2 the backslashes are found at 8 and 14, which gives 15.
    // When either is missing the whole path is the root.
    size_t slash = path.find(L'\\', at);
    if (slash == std::wstring::npos) return path.size();
    slash = path.find(L'\\', slash + 1);
    return slash == std::wstring::npos ? path.size() : slash + 1;
}
}  // namespace

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool IsFileNameChar(wchar_t c)
{
    return c >= 32 && std::wstring_view(L"\"*/:<>?\\|").find(c) == std::wstring_view::npos;
}

std::wstring AppendPathDelimiter(const std::wstring& path)
{
    if (path.empty() || path.back() == L'\\') return path;
    return path + L'\\';
}

bool IsValidPathChars(const std::wstring& path)
{
    return !path.empty() && path.find_first_of(L"\"*/<>?|") == std::wstring::npos;
}

int PosAfterLongPathPrefix(const std::wstring& path)
{
    if (path.starts_with(LongUncPathPrefix)) return 9;
    if (path.starts_with(LongPathPrefix)) return 5;
    return 1;
}

bool HasValidColon(const std::wstring& path)
{
    if (TrimBlanks(path).empty()) return true;
    // The position counts from 1, the string index from 0.
    size_t start = static_cast<size_t>(PosAfterLongPathPrefix(path)) - 1;
    // Steps over the drive's own colon: in C:\a:b the search starts at 2 and finds the colon at 4,
    // so the path is refused.
    if (path.size() >= start + 2 && IsDriveLetter(path[start]) && path[start + 1] == L':') start += 2;
    return path.find(L':', start) == std::wstring::npos;
}

size_t PathRootLength(const std::wstring& path)
{
    if (path.starts_with(LongUncPathPrefix)) return UncRootEnd(path, 8);
    const size_t start = path.starts_with(LongPathPrefix) ? 4 : 0;
    // Without a backslash after the colon, as in C:dir, the root is only the 2 characters of the
    // drive.
    if (path.size() >= start + 2 && IsDriveLetter(path[start]) && path[start + 1] == L':')
        return start + (path.size() > start + 2 && path[start + 2] == L'\\' ? 3 : 2);
    // A prefix followed by no drive, such as that of a volume name, is itself the root.
    if (start > 0) return start;
    if (path.starts_with(L"\\\\")) return UncRootEnd(path, 2);
    return path.starts_with(L"\\") ? 1 : 0;
}

std::wstring TrimBlanks(const std::wstring& path)
{
    const auto blank = [](wchar_t c) { return c <= L' '; };
    const auto first = std::find_if_not(path.begin(), path.end(), blank);
    // base() points just past the last character kept. In an all-blank text `first` is the end and
    // `last` the beginning, so the comparison below gives the empty string.
    const auto last = std::find_if_not(path.rbegin(), path.rend(), blank).base();
    return first < last ? std::wstring(first, last) : std::wstring();
}

std::wstring ExtractFolderPath(const std::wstring& path, bool emptyOnError)
{
    if (!IsValidPathChars(path)) {
        if (emptyOnError) return {};
        throw Exception(L"The path is invalid!\r\n" + path);
    }
    // A long-path prefix holds '?', so every path that gets here is one without it.
    if (path.size() >= MaxPathLength)
        throw Exception(L"The path is too long (260 characters or more):\r\n" + path);
    // IsValidPathChars lets control characters pass, and TrimBlanks would silently drop them at
    // the ends, so they are caught between the two.
    if (HasControlChar(path)) throw Exception(L"The path holds a control character:\r\n" + path);
    const std::wstring trimmed = TrimBlanks(path);
    if (trimmed.empty()) throw Exception(L"The path is empty or holds only blanks.");

    // Measured after trimming, since a leading blank would hide the drive and give a root of 0.
    const size_t root = PathRootLength(trimmed);
    if (trimmed.size() <= root) return {};  // a root has no folder part
    // In C:\dir\file.txt the root is 3 and the last backslash at 6, leaving C:\dir\. A bare name
    // has root 0 and no backslash, so the empty text is returned.
    const size_t slash = trimmed.rfind(L'\\');
    // The only separator belongs to the root: C:\file.txt lies in C:\.
    if (slash == std::wstring::npos || slash < root) return AppendPathDelimiter(trimmed.substr(0, root));
    return AppendPathDelimiter(trimmed.substr(0, slash));
}

std::wstring ExtractNameOnly(const std::wstring& path)
{
    // The extension is sought only behind the last separator, so a dot in a folder name does not
    // count.
    const size_t separator = path.find_last_of(L"\\:");
    const std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    // Positions count from 1, with 0 for no dot: in archive.tar.gz the last dot is at 12, so 11
    // characters are kept.
    const int dot = LastPos(L'.', name);
    return dot == 0 ? name : CopyTo(name, 1, dot - 1);
}
