#include "app/control/FileTail.h"
#include <windows.h>
#include <algorithm>

namespace {
HANDLE OpenSharedForTail(const std::wstring& path)
{
    return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool ReadFileRange(HANDLE file, std::uint64_t offset, std::uint64_t length, std::string& bytes)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
    bytes.resize(static_cast<size_t>(length));
    size_t have = 0;
    while (have < bytes.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - have, 1 << 20));
        if (!::ReadFile(file, bytes.data() + have, chunk, &read, nullptr)) return false;
        if (read == 0) break;
        have += read;
    }
    bytes.resize(have);
    return true;
}
}  // namespace

bool ReadFileTail(const std::wstring& path, std::uint64_t maxBytes, std::string& bytes, bool& cut, std::uint64_t& size)
{
    const HANDLE file = OpenSharedForTail(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER length{};
    bool ok = ::GetFileSizeEx(file, &length) != 0;
    if (ok) {
        size = static_cast<std::uint64_t>(length.QuadPart);
        const std::uint64_t take = std::min(size, maxBytes);
        cut = take < size;
        ok = ReadFileRange(file, size - take, take, bytes);
    }
    ::CloseHandle(file);
    return ok;
}

bool ReadFileFrom(const std::wstring& path, std::uint64_t offset, std::uint64_t maxBytes, std::string& bytes)
{
    const HANDLE file = OpenSharedForTail(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER length{};
    bool ok = ::GetFileSizeEx(file, &length) != 0;
    if (ok) {
        const auto size = static_cast<std::uint64_t>(length.QuadPart);
        bytes.clear();
        if (size > offset) ok = ReadFileRange(file, offset, std::min(size - offset, maxBytes), bytes);
    }
    ::CloseHandle(file);
    return ok;
}
