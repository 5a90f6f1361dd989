#pragma once
// Vivorin.exe's helper modes: a command line whose first argument starts with "--" asks for one
// (the relay's "--output-relay", and any later). A helper mode has no window, no INI and no
// pipe; one that is unknown or whose command line cannot be read ends at once with
// kHelperModeRefused and a line on standard error, never falling through into a whole Vivorin.
// Free of <windows.h>.
#include <string>
#include <string_view>

// The exit code of a refused helper mode: ERROR_BAD_ARGUMENTS, which no write of the relay gives.
inline constexpr int kHelperModeRefused = 160;

// The first argument after the executable's (quoted or bare) path; empty when there is none.
std::wstring_view HelperModeSwitch(std::wstring_view commandLine);
// Whether the command line asks for a helper mode.
bool AsksForHelperMode(std::wstring_view commandLine);
// The line on standard error: "Vivorin: --output-relay: its command line cannot be read" (or
// "no such helper mode" for an unknown switch), with a line end.
std::string HelperModeRefusalText(std::wstring_view commandLine, bool known);
