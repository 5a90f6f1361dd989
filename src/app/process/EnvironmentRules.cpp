/*
 * Lays typed NAME=value lines over a base environment and turns the result into the NUL-separated
 * block form, and such a block back into a list. Text is split into lines, each valid line has its
 * %NAME%s expanded and then replaces or adds its variable, and the merged list is sorted by name.
 * The lines' order matters: a line sees what the lines before it set. MergeEnvironment and
 * OverlongEnvironmentName run the same pass on their own copies, so the second names the first
 * line the merge leaves out for its length.
 */
#include "app/process/EnvironmentRules.h"
#include <algorithm>
#include <optional>

namespace {
// Where a variable's name ends: at the first '=' after its first character, so the drive
// entries ("=C:=C:\x") keep their leading '=' in the name.
size_t EnvNameEnd(std::wstring_view variable)
{
    // In "=C:=C:\x" the search starts at index 1 and finds the '=' at 3, so the name is "=C:".
    return variable.empty() ? std::wstring_view::npos : variable.find(L'=', 1);
}

// Folding goes to upper case, which also settles the sort order: '_' (0x5F) comes after 'Z'
// (0x5A), where lower-case folding would put it before 'a'.
wchar_t EnvFold(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Names are compared as Windows compares them: without case.
bool EnvNamesEqual(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return EnvFold(x) == EnvFold(y);
           });
}

bool EnvNameLess(std::wstring_view a, std::wstring_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return EnvFold(x) < EnvFold(y); });
}

std::wstring_view EnvName(std::wstring_view variable)
{
    return variable.substr(0, std::min(EnvNameEnd(variable), variable.size()));
}

// The variable's place in `variables`, or its end when there is none of that name.
std::vector<std::wstring>::iterator FindVariable(std::vector<std::wstring>& variables, std::wstring_view name)
{
    // The first match wins: if the list holds a name twice, only the earlier entry is read or
    // replaced.
    return std::find_if(variables.begin(), variables.end(),
                        [&](const std::wstring& v) { return EnvNamesEqual(EnvName(v), name); });
}

// The value with its %NAME%s expanded; nothing once it grows past kMaxExpandedValue.
std::optional<std::wstring> ExpandValue(std::wstring_view value, std::vector<std::wstring>& variables)
{
    std::wstring expanded;
    size_t at = 0;
    while (at < value.size()) {
        // Checked at each turn so that repeated names cannot pile up text without bound; the check
        // after the loop covers what the last turn added.
        if (expanded.size() > kMaxExpandedValue) return std::nullopt;
        const size_t open = value.find(L'%', at);
        const size_t close = open == std::wstring_view::npos ? open : value.find(L'%', open + 1);
        if (close == std::wstring_view::npos) {
            expanded.append(value.substr(at));
            break;
        }
        expanded.append(value.substr(at, open - at));
        const std::wstring_view name = value.substr(open + 1, close - open - 1);
        // An empty name counts as unknown. "%%PATH%" writes one '%', goes on from the second, and
        // there finds %PATH%.
        const auto found = name.empty() ? variables.end() : FindVariable(variables, name);
        if (found == variables.end()) {
            // Unknown: written as it stands; its closing '%' may open the next name.
            expanded.append(value.substr(open, close - open));
            at = close;
            continue;
        }
        // The inserted value is not scanned again, so a '%' inside it stays as text and a variable
        // naming itself cannot loop.
        expanded.append(std::wstring_view(*found).substr(EnvNameEnd(*found) + 1));
        at = close + 1;
    }
    if (expanded.size() > kMaxExpandedValue) return std::nullopt;
    return expanded;
}

// Lays the valid lines over `variables`; the name of the first line left out for its length.
std::wstring LayLines(std::vector<std::wstring>& variables, const std::vector<std::wstring>& lines)
{
    std::wstring overlong;
    for (const std::wstring& line : lines) {
        if (!EnvironmentLineValid(line)) continue;
        const size_t equals = line.find(L'=');
        const std::wstring_view name = std::wstring_view(line).substr(0, equals);
        // Expanded before the variable is replaced, so "PATH=C:\x;%PATH%" still reads the old
        // PATH. When the value is too long, the variable keeps what it had and the later lines are
        // still laid.
        std::optional<std::wstring> value = ExpandValue(std::wstring_view(line).substr(equals + 1), variables);
        if (!value) {
            if (overlong.empty()) overlong = name;
            continue;
        }
        std::wstring variable = std::wstring(name) + L"=" + *value;
        const auto found = FindVariable(variables, name);
        if (found != variables.end())
            *found = std::move(variable);
        else
            variables.push_back(std::move(variable));
    }
    return overlong;
}
}  // namespace

std::vector<std::wstring> SplitEnvironmentLines(std::wstring_view text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Runs one past the end so that the end of the text closes the last line. In "A=1\r\nB=2" the
    // empty piece between CR and LF is dropped; a line that is kept keeps its blanks.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L'\t' && text[i] != L'\r' && text[i] != L'\n') continue;
        const std::wstring_view line = text.substr(start, i - start);
        if (line.find_first_not_of(L' ') != std::wstring_view::npos) lines.emplace_back(line);
        start = i + 1;
    }
    return lines;
}

std::wstring JoinEnvironmentLines(const std::vector<std::wstring>& lines)
{
    std::wstring joined;
    for (const std::wstring& line : lines) {
        // The tab is one of the separators SplitEnvironmentLines cuts at, so joined lines come
        // apart again as they were, provided none holds a separator or is blank.
        if (!joined.empty()) joined += L'\t';
        joined += line;
    }
    return joined;
}

bool EnvironmentLineValid(std::wstring_view line)
{
    // "=x" names nothing; a line without '=' sets nothing.
    const size_t equals = line.find(L'=');
    // The first '=' counts here, so a drive entry such as "=C:=C:\x" is refused as a typed line,
    // though one in the base is carried along.
    return equals != std::wstring_view::npos && equals > 0;
}

std::vector<std::wstring> InvalidEnvironmentLines(const std::vector<std::wstring>& lines)
{
    std::vector<std::wstring> invalid;
    for (const std::wstring& line : lines)
        if (!EnvironmentLineValid(line)) invalid.push_back(line);
    return invalid;
}

std::vector<std::wstring> MergeEnvironment(const std::vector<std::wstring>& base, const std::vector<std::wstring>& lines)
{
    std::vector<std::wstring> variables = base;
    LayLines(variables, lines);
    // Sorted because Windows expects a block ordered by name without case; the stable sort keeps
    // entries of equal name in their order.
    std::stable_sort(variables.begin(), variables.end(),
                     [](const std::wstring& a, const std::wstring& b) { return EnvNameLess(EnvName(a), EnvName(b)); });
    return variables;
}

std::wstring OverlongEnvironmentName(const std::vector<std::wstring>& base, const std::vector<std::wstring>& lines)
{
    // A scratch copy: whether a line is too long depends on the base and on the lines before it,
    // so they must really be laid.
    std::vector<std::wstring> variables = base;
    return LayLines(variables, lines);
}

std::wstring EnvironmentBlock(const std::vector<std::wstring>& variables)
{
    std::wstring block;
    for (const std::wstring& variable : variables) {
        block += variable;
        block += L'\0';
    }
    // An empty environment still needs its two NULs.
    if (block.empty()) block += L'\0';
    // The empty string that ends the list: "A=1" and "B=2" give 3+1+3+1+1 = 9 characters, counted
    // in the returned size.
    block += L'\0';
    return block;
}

std::vector<std::wstring> EnvironmentBlockVariables(const wchar_t* block)
{
    std::vector<std::wstring> variables;
    if (!block) return variables;
    // Each step passes the string just added and its NUL; an empty string there ends the block.
    for (const wchar_t* at = block; *at; at += variables.back().size() + 1) variables.emplace_back(at);
    return variables;
}
