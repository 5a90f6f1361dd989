#pragma once
// The last lines of a text, as `history` and `output` show them. Free of <windows.h>.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The last `count` whole lines of `bytes` that `keep` accepts (all when it is empty), oldest
// first, without their line ends. A last line without its line end counts; a first line that may
// have been cut (`cutAtStart`: the bytes are a file's tail) does not.
std::vector<std::string_view> LastLines(std::string_view bytes, size_t count, bool cutAtStart,
                                        const std::function<bool(std::string_view line)>& keep = {});

// Whether the history line's program (its third field) is `programPath`, ASCII case ignored.
bool HistoryLineIsOf(std::string_view line, std::string_view programPath);
