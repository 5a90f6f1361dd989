/*
 * Finds the one watched program a typed name refers to. MatchProgram tries the readings in a fixed
 * order: digits as a row number, text with a slash as a full path, and the rest as a file name,
 * first exactly and then without the extension. Names and paths go through the same folding before
 * they are compared, and anything but a single hit becomes an error text.
 */
#include "app/control/NameMatch.h"
#include <functional>

namespace {
// Folds only A to Z and turns / into \, so C:/Tools/App.exe and c:\tools\app.exe compare equal.
std::wstring FoldedProgramName(std::wstring_view text)
{
    std::wstring folded;
    for (wchar_t c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c == L'/') c = L'\\';
        folded += c;
    }
    return folded;
}

std::wstring ProgramFileName(std::wstring_view path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

// Expects a folded name, as the comparison is with lower case. A name that is just .exe stays
// whole rather than becoming empty.
std::wstring WithoutExeExtension(const std::wstring& name)
{
    return name.size() > 4 && name.ends_with(L".exe") ? name.substr(0, name.size() - 4) : name;
}

std::vector<size_t> PathsMatching(const std::vector<std::wstring>& paths, const std::function<bool(const std::wstring&)>& is)
{
    std::vector<size_t> found;
    for (size_t i = 0; i < paths.size(); ++i)
        if (is(FoldedProgramName(paths[i]))) found.push_back(i);
    return found;
}
}  // namespace

TNameMatch MatchProgram(std::wstring_view name, const std::vector<std::wstring>& paths)
{
    if (name.empty()) return {std::nullopt, L"No program named \"\"."};
    if (name.find_first_not_of(L"0123456789") == std::wstring_view::npos) {
        // More than six digits count as 0, which the range check refuses, so stoul never meets a
        // number it cannot hold. Leading zeros are fine: 007 means row 7.
        const size_t number = name.size() > 6 ? 0 : std::stoul(std::wstring(name));
        if (number >= 1 && number <= paths.size()) return {number - 1, {}};
        return {std::nullopt, L"No program number " + std::wstring(name) + L"; there are " +
                                  std::to_wstring(paths.size()) + L"."};
    }
    const std::wstring folded = FoldedProgramName(name);
    std::vector<size_t> found;
    if (folded.find(L'\\') != std::wstring::npos) {
        found = PathsMatching(paths, [&](const std::wstring& path) { return path == folded; });
    } else {
        found = PathsMatching(paths, [&](const std::wstring& path) { return ProgramFileName(path) == folded; });
        // Tried only when no file name fits exactly, so with both tool and tool.exe in the list,
        // tool means the first without ambiguity.
        if (found.empty())
            found = PathsMatching(paths, [&](const std::wstring& path) { return WithoutExeExtension(ProgramFileName(path)) == folded; });
    }
    if (found.size() == 1) return {found[0], {}};
    if (found.empty()) return {std::nullopt, L"No program named \"" + std::wstring(name) + L"\"."};
    std::wstring error = L"\"" + std::wstring(name) + L"\" is ambiguous:";
    // Indexes count from 0 but rows from 1, so the numbers printed here can be typed back as
    // names.
    for (size_t i : found) error += L"\n  " + std::to_wstring(i + 1) + L"  " + paths[i];
    return {std::nullopt, error + L"\nName it by its full path or row number."};
}
