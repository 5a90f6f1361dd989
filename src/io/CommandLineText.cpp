/*
 * Returns a view into the caller's text, copying nothing.
 */
#include "io/CommandLineText.h"
#include <algorithm>

std::optional<std::wstring_view> ArgumentsAfterProgram(std::wstring_view line)
{
    if (!line.empty() && line.front() == L'"') {
        const size_t close = line.find(L'"', 1);
        if (close == std::wstring_view::npos) return std::nullopt;
        return line.substr(close + 1);
    }
    // npos is capped to the size; substr would throw beyond it.
    return line.substr(std::min(line.find_first_of(L" \t"), line.size()));
}
