#include "io/SpecialFolders.h"
#include <windows.h>
#include <shlobj.h>
#include <vector>
#include "io/PathText.h"

std::wstring GetMyDocumentsFolder()
{
    return GetSpecialFolder(CSIDL_PERSONAL, false);
}

std::wstring GetTempFolder()
{
    std::vector<wchar_t> shortForm(MAX_PATH + 1);
    DWORD length = ::GetTempPathW(static_cast<DWORD>(shortForm.size()), shortForm.data());
    if (length > shortForm.size()) {  // too small: `length` is the size needed
        shortForm.resize(length);
        length = ::GetTempPathW(static_cast<DWORD>(shortForm.size()), shortForm.data());
    }
    if (length == 0 || length >= shortForm.size()) return {};

    // The temporary path may hold 8.3 names (C:\Users\JOHNSM~1\...).
    std::vector<wchar_t> longForm(MAX_PATH);
    for (;;) {
        const DWORD size = ::GetLongPathNameW(shortForm.data(), longForm.data(), static_cast<DWORD>(longForm.size()));
        if (size == 0) return {};
        if (size < longForm.size()) return AppendPathDelimiter(std::wstring(longForm.data(), size));
        longForm.resize(size);
    }
}

std::wstring GetSpecialFolder(int csidl, bool create)
{
    wchar_t buffer[MAX_PATH] = {};
    const int flags = create ? csidl | CSIDL_FLAG_CREATE : csidl;
    if (::SHGetFolderPathW(nullptr, flags, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return {};
    buffer[MAX_PATH - 1] = L'\0';
    return AppendPathDelimiter(buffer);
}
