#pragma once
// The watched programs as a file a person reads and a deployment tool copies: a JSON array, one
// object a program in list order, every option under a readable name. Free of <windows.h>.
#include <string>
#include <string_view>
#include <vector>
#include "app/watch/ProgramSettings.h"

// The programs as UTF-8 JSON, every option with its value.
std::string ExportPrograms(const std::vector<TProgramSettings>& programs);

// A file read: the programs it names, in its order, or why it is refused (`Error` not empty:
// not JSON, an unknown key, a value of the wrong type or outside its field's limits, two
// programs of one path), with the key and the program named. A key left out takes its default.
struct TProgramFile {
    std::vector<TProgramSettings> Programs;
    std::wstring Error;
};
TProgramFile ReadProgramFile(std::string_view utf8);

// One text per option that differs, in the file's order, under the file's names:
// "delay 1 -> 7".
std::vector<std::wstring> OptionChanges(const TProgramSettings& from, const TProgramSettings& to);

// Whether an option of how the program starts differs (path, arguments, start in,
// environment, window, priority, as admin, capture): that takes effect at its next start.
bool StartOptionsChanged(const TProgramSettings& from, const TProgramSettings& to);
