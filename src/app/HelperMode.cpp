#include "app/HelperMode.h"
#include <algorithm>

std::wstring_view HelperModeSwitch(std::wstring_view line)
{
    // The executable: quoted, or up to the first blank.
    if (!line.empty() && line.front() == L'"') {
        const size_t close = line.find(L'"', 1);
        if (close == std::wstring_view::npos) return {};
        line.remove_prefix(close + 1);
    } else {
        const size_t blank = line.find_first_of(L" \t");
        if (blank == std::wstring_view::npos) return {};
        line.remove_prefix(blank);
    }
    while (!line.empty() && (line.front() == L' ' || line.front() == L'\t')) line.remove_prefix(1);
    return line.substr(0, std::min(line.find_first_of(L" \t"), line.size()));
}

bool AsksForHelperMode(std::wstring_view commandLine)
{
    return HelperModeSwitch(commandLine).starts_with(L"--");
}

std::string HelperModeRefusalText(std::wstring_view commandLine, bool known)
{
    std::string name;
    // The switch as ASCII: the line is for a console, and any other character is a "?" there.
    for (const wchar_t c : HelperModeSwitch(commandLine).substr(0, 60)) name += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    return "Vivorin: " + name + (known ? ": its command line cannot be read\r\n" : ": no such helper mode\r\n");
}
