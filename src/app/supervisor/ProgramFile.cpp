#include "app/supervisor/ProgramFile.h"

// First cut: the file's names and reading come with the export and apply verbs.
std::string ExportPrograms(const std::vector<TProgramSettings>&)
{
    return "[]";
}

TProgramFile ReadProgramFile(std::string_view)
{
    return {{}, L"reading a program file is not built yet"};
}

std::vector<std::wstring> OptionChanges(const TProgramSettings&, const TProgramSettings&)
{
    return {};
}

bool StartOptionsChanged(const TProgramSettings& from, const TProgramSettings& to)
{
    return from.Path != to.Path || from.Arguments != to.Arguments || from.StartIn != to.StartIn ||
           from.Environment != to.Environment || from.Window != to.Window ||
           from.Priority != to.Priority || from.AsAdmin != to.AsAdmin || from.Capture != to.Capture;
}
