/*
 * Reads a module's version from its version resource, loading the resource afresh on each call.
 * The numeric functions go through ReadFixedFileInfo, while FileVersionString takes the separate
 * text entry, so the two can differ. No failure is thrown for a missing resource: callers get "0",
 * 0 or an empty string instead.
 */
#include "frame/VersionInfo.h"

#include <cwchar>
#include <vector>

namespace {
// The whole version resource of the module; empty when there is none.
std::vector<BYTE> VersionBlock(const std::wstring& modulePath)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(modulePath.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(modulePath.c_str(), 0, size, block.data())) return {};
    return block;
}
}  // namespace

bool ReadFixedFileInfo(const std::wstring& modulePath, VS_FIXEDFILEINFO& info)
{
    std::vector<BYTE> block = VersionBlock(modulePath);
    if (block.empty()) return false;
    void* data = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\", &data, &length) || !data || length != sizeof(VS_FIXEDFILEINFO))
        return false;
    // VerQueryValueW returns a pointer into `block`, which dies with this function, so the
    // structure is copied out.
    info = *static_cast<const VS_FIXEDFILEINFO*>(data);
    return true;
}

std::wstring VersionText(const std::wstring& modulePath, bool showBuildNo)
{
    VS_FIXEDFILEINFO info{};
    if (!ReadFixedFileInfo(modulePath, info)) return L"0";
    std::wstring text = std::to_wstring(HIWORD(info.dwFileVersionMS)) + L"." +
                        std::to_wstring(LOWORD(info.dwFileVersionMS)) + L"." +
                        std::to_wstring(HIWORD(info.dwFileVersionLS));
    if (showBuildNo) text += L"." + std::to_wstring(LOWORD(info.dwFileVersionLS));
    return text;
}

unsigned short VersionMajor(const std::wstring& modulePath)
{
    VS_FIXEDFILEINFO info{};
    return ReadFixedFileInfo(modulePath, info) ? HIWORD(info.dwFileVersionMS) : 0;
}

unsigned short VersionMinor(const std::wstring& modulePath)
{
    VS_FIXEDFILEINFO info{};
    return ReadFixedFileInfo(modulePath, info) ? LOWORD(info.dwFileVersionMS) : 0;
}

std::wstring FileVersionString(const std::wstring& modulePath)
{
    std::vector<BYTE> block = VersionBlock(modulePath);
    if (block.empty()) return {};
    void* data = nullptr;
    UINT length = 0;  // in characters for text values
    // Only the string table under this one key is asked; a module that keeps its strings under
    // another yields an empty text.
    if (!::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904E4\\FileVersion", &data, &length) || !data)
        return {};
    const auto* text = static_cast<const wchar_t*>(data);
    // The reported length may include the terminator; wcsnlen stops before it and never reads past
    // the value when there is none.
    return std::wstring(text, ::wcsnlen(text, length));
}
