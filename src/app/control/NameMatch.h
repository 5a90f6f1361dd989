#pragma once
// Which watched program a name on vivorinctl's command line means: its row number (from 1), its
// full path, or its file name (ASCII case ignored; ".exe" may be left out). Free of <windows.h>.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TNameMatch {
    std::optional<size_t> Index;  // in list order
    std::wstring Error;           // what vivorinctl prints when none is found (exit code 2)
};

// `paths`: the programs' paths in list order. A file name that two programs share is refused,
// naming both with their row numbers.
TNameMatch MatchProgram(std::wstring_view name, const std::vector<std::wstring>& paths);
