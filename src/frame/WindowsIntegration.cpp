#include "frame/WindowsIntegration.h"

#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "frame/SelfDeleteScript.h"
#include "io/Executables.h"
#include "io/GrowingBuffer.h"
#include "io/PathText.h"
#include "io/Registry.h"
#include "io/SpecialFolders.h"
#include "io/SystemError.h"
#include "ui/Exceptions.h"
#include "ui/Handles.h"

namespace {
EFCreateError CreateError(const std::wstring& path, DWORD code, const std::wstring& reason)
{
    return EFCreateError(L"Cannot create file \"" + path + L"\". " + reason, code);
}

// "\\?\C:\x" -> "C:\x", "\\?\UNC\srv\x" -> "\\srv\x": cmd does not take the prefixed form.
std::wstring WithoutLongPathPrefix(const std::wstring& path)
{
    constexpr std::wstring_view unc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view plain = L"\\\\?\\";
    if (path.starts_with(unc)) return L"\\\\" + path.substr(unc.size());
    if (path.starts_with(plain)) return path.substr(plain.size());
    return path;
}

std::wstring ShortPathOf(const std::wstring& path)
{
    return ReadGrowingBuffer(
        [&](wchar_t* buffer, DWORD size) { return ::GetShortPathNameW(path.c_str(), buffer, size); }, MAX_PATH);
}

// The form of an existing file's path that cmd reads back exactly; throws when there is none.
std::wstring BatchPathOf(const std::wstring& path, const std::wstring& scriptPath)
{
    const std::wstring plain = WithoutLongPathPrefix(path);
    if (IsBatchSafePath(plain)) return plain;
    const std::wstring shortForm = WithoutLongPathPrefix(ShortPathOf(path));
    if (IsBatchSafePath(shortForm)) return shortForm;
    throw CreateError(scriptPath, ERROR_INVALID_NAME,
                      L"This path cannot be written safely into a batch script:\r\n" + path);
}
}  // namespace

bool RunFileAtWinStartUp(const std::wstring& filePath, bool active) noexcept
{
    try {
        const std::wstring valueName = ExtractNameOnly(filePath);
        // An empty name would address the Run key's default value, which is no log-on entry.
        if (valueName.empty()) return false;

        HKEY raw = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, RunKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &raw, nullptr) != ERROR_SUCCESS)
            return false;
        const UniqueHKey key(raw);  // closed without flushing: Windows writes it in its own time

        if (active) {
            const std::wstring data = L"\"" + filePath + L"\"";
            return ::RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(data.c_str()),
                                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        }
        const LSTATUS status = ::RegDeleteValueW(key.get(), valueName.c_str());
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    } catch (...) {
        return false;
    }
}

bool WriteAppFolder(const std::wstring& appName, const std::wstring& valueName, const std::wstring& folder)
{
    return RegWriteString(HKEY_CURRENT_USER, AppRegistryPrefix + appName, valueName, folder, true);
}

std::wstring ReadAppFolder(const std::wstring& appName, const std::wstring& valueName)
{
    return RegReadString(HKEY_CURRENT_USER, AppRegistryPrefix + appName, valueName, L"");
}

std::wstring SelfDeleteScriptPath(const std::wstring& exePath)
{
    return GetTempFolder() + SelfDeleteScriptName(ExtractNameOnly(exePath));
}

void WriteSelfDeleteScript(const std::wstring& exePath, const std::wstring& scriptPath)
{
    // The executable first: refusing it must not leave a script behind.
    const std::wstring exe = BatchPathOf(exePath, scriptPath);

    UniqueFileHandle file(::CreateFileW(scriptPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD code = ::GetLastError();
        throw CreateError(scriptPath, code, SystemErrorMessage(code));
    }
    // From here a failure removes the half-made script, so nothing runs a wrong one later.
    auto discard = [&] {
        file.reset();
        ::DeleteFileW(scriptPath.c_str());
    };
    std::string bytes;
    try {
        // The script's own short name exists only once the file does.
        const std::wstring text = SelfDeleteScriptText(exe, BatchPathOf(scriptPath, scriptPath));
        // Only printable ASCII gets here, which every ANSI code page stores as the same bytes.
        bytes.reserve(text.size());
        for (wchar_t c : text) bytes.push_back(static_cast<char>(c));
    } catch (...) {
        discard();
        throw;
    }
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        const DWORD code = ::GetLastError();
        discard();
        throw CreateError(scriptPath, code, SystemErrorMessage(code));
    }
}

bool StartHidden(const std::wstring& scriptPath)
{
    return StartExecutable(scriptPath, SW_HIDE, IDLE_PRIORITY_CLASS);
}

bool StartSelfDeleteScript(const std::wstring& exePath)
{
    const std::wstring scriptPath = SelfDeleteScriptPath(exePath);
    WriteSelfDeleteScript(exePath, scriptPath);
    return StartHidden(scriptPath);
}

bool RestartExecutable(const std::wstring& exePath)
{
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", exePath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;  // the shell's old convention: above 32 is success
}
