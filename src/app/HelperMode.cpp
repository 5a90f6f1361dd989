/*
 * Picks the first argument out of a command line, tells by its leading dashes whether a helper
 * mode is asked for, and words the refusal.
 */
#include "app/HelperMode.h"
#include <algorithm>
#include "io/CommandLineText.h"

std::wstring_view HelperModeSwitch(std::wstring_view commandLine)
{
    const auto arguments = ArgumentsAfterProgram(commandLine);
    if (!arguments) return {};
    std::wstring_view line = *arguments;
    while (!line.empty() && (line.front() == L' ' || line.front() == L'\t')) line.remove_prefix(1);
    // With no blank after the switch, npos is cut to the line's length and the whole rest is
    // taken; "--output-relay x" gives "--output-relay".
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
