/*
 * Asks Windows for well-known folders and returns each with a trailing backslash, ready for a file
 * name to be appended. A failed call gives the empty string, which callers must test for first.
 */
#include "io/SpecialFolders.h"
#include <windows.h>
#include <shlobj.h>
#include "io/GrowingBuffer.h"
#include "io/PathText.h"

std::wstring GetMyDocumentsFolder()
{
    return GetSpecialFolder(CSIDL_PERSONAL, false);
}

std::wstring GetTempFolder()
{
    const std::wstring shortForm = ReadGrowingBuffer(
        [](wchar_t* buffer, DWORD size) { return ::GetTempPathW(size, buffer); }, MAX_PATH + 1);
    if (shortForm.empty()) return {};
    // The temporary path may hold 8.3 names (C:\Users\JOHNSM~1\...).
    const std::wstring longForm = ReadGrowingBuffer(
        [&](wchar_t* buffer, DWORD size) { return ::GetLongPathNameW(shortForm.c_str(), buffer, size); }, MAX_PATH);
    // GetLongPathNameW fails for a path that does not exist, so a missing temporary folder gives
    // the empty string.
    return AppendPathDelimiter(longForm);  // empty stays empty
}

std::wstring GetSpecialFolder(int csidl, bool create)
{
    wchar_t buffer[MAX_PATH] = {};
    const int flags = create ? csidl | CSIDL_FLAG_CREATE : csidl;
    // S_FALSE, the answer for a valid folder id whose folder does not exist, must count as failure
    // too, hence the comparison with S_OK.
    if (::SHGetFolderPathW(nullptr, flags, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return {};
    buffer[MAX_PATH - 1] = L'\0';
    return AppendPathDelimiter(buffer);
}
