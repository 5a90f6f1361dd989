/*
 * Stores watched programs as sections of an INI file and reads them back. The first program lives
 * in the caller's main section, the others in numbered sections from 2 on that must follow without
 * a gap, because reading and clearing both stop at the first number that is absent. Writing puts
 * the fields down as they are; the checking happens on reading, where a number outside its limits
 * gives way to a default. Both directions must use the same key names, or a setting is lost on the
 * next load.
 */
#include "app/watch/ProgramSections.h"
#include <algorithm>
#include "app/watch/ProgramLimits.h"
#include "app/watch/ScheduleRules.h"

namespace {
// Check boxes are stored as their state, as the form's own keys are: 1 ticked, 0 not.
void WriteBox(TIniFile& file, const std::wstring& section, const std::wstring& key, bool checked)
{
    file.WriteInteger(section, key, checked ? 1 : 0);
}

bool ReadBox(const TIniFile& file, const std::wstring& section, const std::wstring& key, bool defaultValue)
{
    // Only 1 reads as ticked: a stored 2 or -1 gives false, even where the default is true.
    return file.ReadInteger(section, key, defaultValue ? 1 : 0) == 1;
}

// A number whose field allows `low` to `high`: a value outside them is not used.
int ReadLimited(const TIniFile& file, const std::wstring& section, const std::wstring& key, int defaultValue,
                TProgramLimit limit)
{
    const int value = file.ReadInteger(section, key, defaultValue);
    // With limits 0 to 4 and a default of 2, a stored 7 gives 2. The default is returned untested,
    // so the caller has to pass one that lies within the limits.
    return limit.Holds(value) ? value : defaultValue;
}
}  // namespace

std::wstring ProgramSection(int number)
{
    // The number counts from 1, one more than the index in the list; the callers here use it from
    // 2 on.
    return L"Program" + std::to_wstring(number);
}

// No limit is tested here: a value outside its range is stored and only replaced when it is read.
// A new setting needs a line here and one in ReadProgram, under the same key.
void WriteProgram(TIniFile& file, const std::wstring& section, const TProgramSettings& settings)
{
    // ReadPrograms looks for this key in the main section to tell whether a program is stored at
    // all.
    file.WriteString(section, L"Path", settings.Path);
    file.WriteString(section, L"edtArguments", settings.Arguments);
    file.WriteString(section, L"pathStartIn", settings.StartIn);
    file.WriteInteger(section, L"spnDelay", settings.Delay);
    WriteBox(file, section, L"chkAutoStart", settings.StartAtBoot);
    WriteBox(file, section, L"chkRestart", settings.Restart);
    WriteBox(file, section, L"chkAsAdmin", settings.AsAdmin);
    WriteBox(file, section, L"chkBackoff", settings.Backoff);
    WriteBox(file, section, L"chkHung", settings.Hung);
    file.WriteInteger(section, L"spnStopWait", settings.StopWait);
    WriteBox(file, section, L"chkCleanExit", settings.CleanExit);
    file.WriteInteger(section, L"spnMemLimit", settings.MemLimit);
    WriteBox(file, section, L"chkNotify", settings.Notify);
    file.WriteInteger(section, L"cmbWindow", settings.Window);
    file.WriteInteger(section, L"cmbPriority", settings.Priority);
    file.WriteString(section, L"edtEnvironment", settings.Environment);
    WriteBox(file, section, L"chkCapture", settings.Capture);
    file.WriteString(section, L"pathOutput", settings.OutputPath);
    WriteBox(file, section, L"chkStamp", settings.Stamp);
    file.WriteInteger(section, L"spnOutputMB", settings.OutputMB);
    file.WriteInteger(section, L"spnOutputKeep", settings.OutputKeep);
    file.WriteInteger(section, L"cmbProbe", settings.Probe);
    file.WriteString(section, L"edtProbe", settings.ProbeTarget);
    file.WriteInteger(section, L"spnProbeEvery", settings.ProbeEvery);
    file.WriteInteger(section, L"spnProbeTimeout", settings.ProbeTimeout);
    file.WriteInteger(section, L"spnProbeFails", settings.ProbeFails);
    file.WriteInteger(section, L"spnProbeGrace", settings.ProbeGrace);
    file.WriteString(section, L"edtRestartAt", settings.RestartAt);
    file.WriteInteger(section, L"spnRestartEvery", settings.RestartEvery);
    file.WriteString(section, L"StartAfter", settings.StartAfter);
    file.WriteInteger(section, L"spnStartAfterWait", settings.StartAfterWait);
}

TProgramSettings ReadProgram(const TIniFile& file, const std::wstring& section)
{
    // A fresh TProgramSettings supplies the defaults, so what cannot be used falls back to the
    // struct's own initial values.
    return ReadProgram(file, section, TProgramSettings{});
}

TProgramSettings ReadProgram(const TIniFile& file, const std::wstring& section, const TProgramSettings& defaults)
{
    // This starts from the struct's initial values, not from a copy of `defaults`: a field
    // forgotten below would ignore what the caller passed.
    TProgramSettings settings;
    settings.Path = file.ReadLongString(section, L"Path", defaults.Path);
    settings.Arguments = file.ReadLongString(section, L"edtArguments", defaults.Arguments);
    settings.StartIn = file.ReadLongString(section, L"pathStartIn", defaults.StartIn);
    settings.Delay = file.ReadInteger(section, L"spnDelay", defaults.Delay);
    // The Delay field's limits: a value outside them is not used.
    if (!kDelayLimit.Holds(settings.Delay)) settings.Delay = defaults.Delay;
    settings.StartAtBoot = ReadBox(file, section, L"chkAutoStart", defaults.StartAtBoot);
    settings.Restart = ReadBox(file, section, L"chkRestart", defaults.Restart);
    settings.AsAdmin = ReadBox(file, section, L"chkAsAdmin", defaults.AsAdmin);
    settings.Backoff = ReadBox(file, section, L"chkBackoff", defaults.Backoff);
    settings.Hung = ReadBox(file, section, L"chkHung", defaults.Hung);
    settings.StopWait = file.ReadInteger(section, L"spnStopWait", defaults.StopWait);
    // 1 to 300 are kept; 0 or 301 bring back the default instead of the nearest limit.
    if (!kStopWaitLimit.Holds(settings.StopWait)) settings.StopWait = defaults.StopWait;
    settings.CleanExit = ReadBox(file, section, L"chkCleanExit", defaults.CleanExit);
    settings.MemLimit = file.ReadInteger(section, L"spnMemLimit", defaults.MemLimit);
    // 0 lies within these limits and is kept, so a stored "no limit" overrides a default that sets
    // one.
    if (!kMemLimitLimit.Holds(settings.MemLimit)) settings.MemLimit = defaults.MemLimit;
    settings.Notify = ReadBox(file, section, L"chkNotify", defaults.Notify);
    settings.Window = ReadLimited(file, section, L"cmbWindow", defaults.Window, kWindowLimit);
    settings.Priority = ReadLimited(file, section, L"cmbPriority", defaults.Priority, kPriorityLimit);
    settings.Environment = file.ReadLongString(section, L"edtEnvironment", defaults.Environment);
    settings.Capture = ReadBox(file, section, L"chkCapture", defaults.Capture);
    settings.OutputPath = file.ReadLongString(section, L"pathOutput", defaults.OutputPath);
    settings.Stamp = ReadBox(file, section, L"chkStamp", defaults.Stamp);
    settings.OutputMB = ReadLimited(file, section, L"spnOutputMB", defaults.OutputMB, kOutputMBLimit);
    settings.OutputKeep = ReadLimited(file, section, L"spnOutputKeep", defaults.OutputKeep, kOutputKeepLimit);
    // The kind and its target are read separately and not tested against each other here, so a
    // kind can come back with a target that cannot be read; ProbeConfigured is what tells.
    settings.Probe = ReadLimited(file, section, L"cmbProbe", defaults.Probe, kProbeLimit);
    settings.ProbeTarget = file.ReadLongString(section, L"edtProbe", defaults.ProbeTarget);
    settings.ProbeEvery = ReadLimited(file, section, L"spnProbeEvery", defaults.ProbeEvery, kProbeEveryLimit);
    settings.ProbeTimeout = ReadLimited(file, section, L"spnProbeTimeout", defaults.ProbeTimeout, kProbeTimeoutLimit);
    settings.ProbeFails = ReadLimited(file, section, L"spnProbeFails", defaults.ProbeFails, kProbeFailsLimit);
    settings.ProbeGrace = ReadLimited(file, section, L"spnProbeGrace", defaults.ProbeGrace, kProbeGraceLimit);
    // An empty text skips the test below and is kept as it is; only a non-empty one that
    // ParseRestartAt rejects is replaced by the default.
    settings.RestartAt = file.ReadLongString(section, L"edtRestartAt", defaults.RestartAt);
    // A time that cannot be read restarts nothing: it is not kept.
    if (!settings.RestartAt.empty() && !ParseRestartAt(settings.RestartAt)) settings.RestartAt = defaults.RestartAt;
    settings.RestartEvery = ReadLimited(file, section, L"spnRestartEvery", defaults.RestartEvery, kRestartEveryLimit);
    settings.StartAfter = file.ReadLongString(section, L"StartAfter", defaults.StartAfter);
    settings.StartAfterWait = ReadLimited(file, section, L"spnStartAfterWait", defaults.StartAfterWait, kStartAfterWaitLimit);
    return settings;
}

void WritePrograms(TIniFile& file, const std::wstring& mainSection, const std::vector<TProgramSettings>& programs)
{
    if (!programs.empty()) WriteProgram(file, mainSection, programs.front());
    // Index 1 goes to Program2, as the first program has the main section. Three programs fill
    // Program2 and Program3, and the clearing below starts at Program4. For an empty list the size
    // is taken as 1, so clearing starts at Program2 and not at Program1.
    for (size_t i = 1; i < programs.size(); ++i) WriteProgram(file, ProgramSection(static_cast<int>(i) + 1), programs[i]);
    // Sections of programs removed since the last save.
    for (int number = static_cast<int>(std::max<size_t>(programs.size(), 1)) + 1;
         file.SectionExists(ProgramSection(number)); ++number)
        file.EraseSection(ProgramSection(number));
}

std::vector<TProgramSettings> ReadFurtherPrograms(const TIniFile& file)
{
    std::vector<TProgramSettings> programs;
    // The first absent number ends the list: with Program2 and Program4 in the file, only Program2
    // is read. That is why WritePrograms renumbers from the list's order at each save.
    for (int number = 2; file.SectionExists(ProgramSection(number)); ++number)
        programs.push_back(ReadProgram(file, ProgramSection(number)));
    return programs;
}

std::vector<TProgramSettings> ReadPrograms(const TIniFile& file, const std::wstring& mainSection)
{
    // Without this key the numbered sections are not looked at either, and the list is empty.
    if (!file.ValueExists(mainSection, L"Path")) return {};
    // The main section's program has to come first, since WritePrograms puts the front of the list
    // back into that section.
    std::vector<TProgramSettings> programs{ReadProgram(file, mainSection)};
    // The returned list lives until the loop ends, so its entries can be moved out instead of
    // copied.
    for (TProgramSettings& further : ReadFurtherPrograms(file)) programs.push_back(std::move(further));
    return programs;
}
