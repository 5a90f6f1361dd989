#include "io/Registry.h"

#include <vector>

#include "ui/Exceptions.h"
#include "ui/Handles.h"

namespace {
std::wstring Quoted(const std::wstring& valueName)
{
    return L"'" + valueName + L"'";
}
}  // namespace

bool RegWriteString(HKEY root, const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& value, bool lazyWrite)
{
    HKEY raw = nullptr;
    if (::RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                          nullptr, &raw, nullptr) != ERROR_SUCCESS)
        return false;
    const UniqueHKey key(raw);

    // The stored size counts the terminating NUL, as REG_SZ readers expect.
    const size_t bytes = (value.size() + 1) * sizeof(wchar_t);
    if (bytes > MAXDWORD)
        throw Exception(L"Failed to set data for " + Quoted(valueName) + L": the text is too long");
    if (::RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(bytes)) != ERROR_SUCCESS)
        throw Exception(L"Failed to set data for " + Quoted(valueName));
    if (!lazyWrite) ::RegFlushKey(key.get());
    return true;
}

std::wstring RegReadString(HKEY root, const std::wstring& keyPath, const std::wstring& valueName,
                           const std::wstring& defaultValue)
{
    HKEY raw = nullptr;
    if (::RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return defaultValue;
    const UniqueHKey key(raw);

    // The value may change between asking for its size and reading it; ask again then.
    std::vector<wchar_t> buffer;
    for (;;) {
        DWORD type = 0;
        DWORD bytes = 0;
        LSTATUS status = ::RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &bytes);
        if (status == ERROR_FILE_NOT_FOUND) return defaultValue;
        if (status != ERROR_SUCCESS) throw Exception(L"Failed to get data for " + Quoted(valueName));
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw Exception(L"Invalid data type for " + Quoted(valueName));

        // One spare character beyond the data: REG_SZ data need not end with a NUL, and an
        // odd byte count leaves half a character.
        buffer.assign(bytes / sizeof(wchar_t) + 2, L'\0');
        DWORD capacity = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
        status = ::RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(buffer.data()), &capacity);
        if (status == ERROR_MORE_DATA) continue;
        if (status == ERROR_FILE_NOT_FOUND) return defaultValue;
        if (status != ERROR_SUCCESS) throw Exception(L"Failed to get data for " + Quoted(valueName));
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw Exception(L"Invalid data type for " + Quoted(valueName));
        // The text ends at its first NUL or at the end of the data, whichever comes first.
        const size_t chars = capacity / sizeof(wchar_t);
        size_t length = 0;
        while (length < chars && buffer[length] != L'\0') ++length;
        return std::wstring(buffer.data(), length);
    }
}
