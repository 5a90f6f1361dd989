/*
 * Reads parts of files that others may hold open, and tells whether a path lies on a local drive.
 * Both readers open the file anew, take its size once and let ReadFileRange fetch the bytes, so
 * what is appended after that is left for a later call.
 */
#include "app/control/FileTail.h"
#include <windows.h>
#include <algorithm>
#include <cwctype>
#include <vector>
#include "ui/Handles.h"

namespace {
// Sharing write and delete lets the open succeed beside a writer, and lets others rename or delete
// the file meanwhile.
UniqueFileHandle OpenSharedForTail(const std::wstring& path)
{
    return UniqueFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Fewer bytes than `length` still count as success: if the file shrank since its size was taken,
// `bytes` is cut to what came.
bool ReadFileRange(HANDLE file, std::uint64_t offset, std::uint64_t length, std::string& bytes)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
    bytes.resize(static_cast<size_t>(length));
    size_t have = 0;
    while (have < bytes.size()) {
        DWORD read = 0;
        // ReadFile takes a 32-bit count, so larger ranges go in pieces of at most 1 MiB.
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
    const UniqueFileHandle file = OpenSharedForTail(path);
    if (!file) return false;
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(file.get(), &length)) return false;
    size = static_cast<std::uint64_t>(length.QuadPart);
    // For a file of 1000 bytes and a limit of 300, this reads from offset 700 and sets `cut`. An
    // empty file gives true with no bytes.
    const std::uint64_t take = std::min(size, maxBytes);
    cut = take < size;
    return ReadFileRange(file.get(), size - take, take, bytes);
}

bool ReadFileFrom(const std::wstring& path, std::uint64_t offset, std::uint64_t maxBytes, std::string& bytes)
{
    const UniqueFileHandle file = OpenSharedForTail(path);
    if (!file) return false;
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(file.get(), &length)) return false;
    const auto size = static_cast<std::uint64_t>(length.QuadPart);
    bytes.clear();
    // An offset at or past the end is success with nothing new. The test also keeps the unsigned
    // subtraction from wrapping.
    return size <= offset || ReadFileRange(file.get(), offset, std::min(size - offset, maxBytes), bytes);
}

bool IsLocalFilePath(const std::wstring& path)
{
    if (path.empty()) return false;
    std::vector<wchar_t> full(32768);
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // A result too long for the buffer is reported as the size needed, so it is refused here.
    if (length == 0 || length >= full.size()) return false;
    std::wstring text(full.data(), length);
    for (wchar_t& c : text)
        if (c == L'/') c = L'\\';
    // "\\?\C:\..." names a drive's file without the path rules; every other "\\" start names a
    // server, a UNC path or a device.
    if (text.starts_with(L"\\\\?\\") && text.size() >= 7 && text[5] == L':' && text[6] == L'\\') text.erase(0, 4);
    if (text.size() < 3 || text[1] != L':' || text[2] != L'\\' || !std::iswalpha(text[0])) return false;
    const wchar_t root[] = {text[0], L':', L'\\', L'\0'};
    const UINT type = ::GetDriveTypeW(root);
    return type != DRIVE_REMOTE && type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN;
}
