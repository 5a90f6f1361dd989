#pragma once
// The text of a process's command line, as Windows hands it over whole. Free of <windows.h>.
#include <optional>
#include <string_view>

// What follows the executable (quoted, or up to the first blank or tab), blanks included; empty
// when nothing does; none when the executable's quote is never closed.
std::optional<std::wstring_view> ArgumentsAfterProgram(std::wstring_view commandLine);
