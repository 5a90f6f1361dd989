/*
 * Picks lines out of log bytes: LastLines walks backwards from the end and turns the result round,
 * and HistoryLineIsOf can serve as its filter. The lines are views into `bytes`, which must
 * outlive them.
 */
#include "app/control/TailText.h"
#include <algorithm>

std::vector<std::string_view> LastLines(std::string_view bytes, size_t count, bool cutAtStart,
                                        const std::function<bool(std::string_view line)>& keep)
{
    std::vector<std::string_view> lines;
    size_t end = bytes.size();
    if (end > 0 && bytes[end - 1] == '\n') --end;
    while (lines.size() < count && end != std::string_view::npos) {
        // At 0, `end - 1` would wrap round and rfind would search the whole text again.
        const size_t feed = end == 0 ? std::string_view::npos : bytes.rfind('\n', end - 1);
        const size_t start = feed == std::string_view::npos ? 0 : feed + 1;
        if (feed == std::string_view::npos && cutAtStart) break;
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Empty text has no line, but a lone "\n" is one empty line. Refused lines do not use up
        // `count`.
        if (!(start == 0 && end == 0 && bytes.empty()) && (!keep || keep(line))) lines.push_back(line);
        end = feed;
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

bool HistoryLineIsOf(std::string_view line, std::string_view programPath)
{
    size_t start = 0;
    // Steps over two tabs to the third field; a line with fewer is no match.
    for (int field = 0; field < 2; ++field) {
        start = line.find('\t', start);
        if (start == std::string_view::npos) return false;
        ++start;
    }
    const size_t end = line.find('\t', start);
    const std::string_view program = line.substr(start, end == std::string_view::npos ? line.npos : end - start);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return program.size() == programPath.size() &&
           std::equal(program.begin(), program.end(), programPath.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
}
