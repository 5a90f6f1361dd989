/*
 * Builds the name and the text of a self-deleting batch file as strings, without touching the
 * disk. SelfDeleteScriptText first refuses either path that cmd could misread, then escapes both
 * and puts them between quotes. The length limit therefore applies to the path as given, not to
 * its form with doubled percent signs.
 */
#include "frame/SelfDeleteScript.h"

#include "ui/Exceptions.h"

namespace {
// cmd handles longer paths poorly, and a batch line cut short could leave a folder to del.
constexpr size_t MaxScriptPathLength = 259;

std::wstring EscapePercent(const std::wstring& path)
{
    std::wstring out;
    out.reserve(path.size() + 4);
    for (wchar_t c : path) {
        out.push_back(c);
        if (c == L'%') out.push_back(L'%');
    }
    return out;
}

void RequireSafe(const std::wstring& path)
{
    if (!IsBatchSafePath(path))
        throw Exception(L"The path cannot be written safely into a batch script:\r\n" + path);
}
}  // namespace

std::wstring SelfDeleteScriptName(const std::wstring& appShortName)
{
    const size_t dot = appShortName.rfind(L'.');
    return (dot == std::wstring::npos ? appShortName : appShortName.substr(0, dot)) + L".BAT";
}

bool IsBatchSafePath(const std::wstring& path)
{
    if (path.empty() || path.size() > MaxScriptPathLength) return false;
    for (wchar_t c : path) {
        if (c < 0x20 || c > 0x7E) return false;
        if (c == L'"' || c == L'*' || c == L'?' || c == L'!') return false;
    }
    return true;
}

std::wstring SelfDeleteScriptText(const std::wstring& exePath, const std::wstring& scriptPath)
{
    RequireSafe(exePath);
    RequireSafe(scriptPath);
    const std::wstring exe = EscapePercent(exePath);
    const std::wstring script = EscapePercent(scriptPath);
    // Windows refuses to delete a running executable, so the loop retries without a pause until
    // the process has ended. The script's own deletion comes last because cmd reads a batch file
    // from disk as it runs.
    return L":delete_exe\r\n"
           L"del \"" + exe + L"\"\r\n"
           L"if exist \"" + exe + L"\" goto delete_exe\r\n"
           L"del \"" + script + L"\"\r\n";
}
