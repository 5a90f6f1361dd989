/*
 * Matches a process entry's name against a path the caller has already lowered; only the entry's
 * side is lowered here, so a path with capitals never matches.
 */
#include "app/process/ProcessMatch.h"

namespace {
// `name` lowered in place of a copy equals `lowered`, which is lowered already.
bool EqualsLowered(std::wstring_view name, std::wstring_view lowered)
{
    if (name.size() != lowered.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (LowerAsciiLetter(name[i]) != lowered[i]) return false;
    return true;
}
}

std::wstring_view ExeFileNamePart(std::wstring_view path)
{
    const std::size_t separator = path.find_last_of(L"\\:");
    // For "c:\tools\app.exe" the separator is at 8, so "app.exe" starts at 9.
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

bool ExeNameMatches(std::wstring_view entryName, std::wstring_view loweredPath)
{
    // Otherwise an empty name would equal the empty file part of "c:\tools\".
    if (entryName.empty()) return false;
    return EqualsLowered(entryName, loweredPath) || EqualsLowered(entryName, ExeFileNamePart(loweredPath));
}
