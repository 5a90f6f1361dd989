#pragma once
// Where the watched programs live in the INI file: the first under the main window's own keys
// in [frmTester] (so an older Vivorin still reads it), each further one in [Program2],
// [Program3] ... in list order, with the same keys in the same forms.
#include <string>
#include <vector>
#include "app/watch/ProgramSettings.h"
#include "settings/IniFile.h"

// "Program2" for the second program (number 2), and so on.
std::wstring ProgramSection(int number);

// One program's keys, in the order written: Path, edtArguments, pathStartIn, spnDelay,
// chkAutoStart, chkRestart, chkAsAdmin, chkBackoff, chkHung, spnStopWait, chkCleanExit,
// spnMemLimit, chkNotify, cmbWindow, cmbPriority, edtEnvironment, chkCapture, pathOutput, chkStamp,
// spnOutputMB, spnOutputKeep, cmbProbe, edtProbe, spnProbeEvery, spnProbeTimeout, spnProbeFails,
// spnProbeGrace, edtRestartAt, spnRestartEvery, StartAfter, spnStartAfterWait. A missing key, or
// a value outside its field's limits, reads its default.
void WriteProgram(TIniFile& file, const std::wstring& section, const TProgramSettings& settings);
TProgramSettings ReadProgram(const TIniFile& file, const std::wstring& section);
// As above, with what `defaults` holds for a missing key or a value outside its limits.
TProgramSettings ReadProgram(const TIniFile& file, const std::wstring& section, const TProgramSettings& defaults);

// The first program's keys over those in `mainSection`, a section for each further one, and
// no [ProgramN] section past the last program.
void WritePrograms(TIniFile& file, const std::wstring& mainSection, const std::vector<TProgramSettings>& programs);
// The further programs: [Program2], [Program3] ... up to the first number without a section.
std::vector<TProgramSettings> ReadFurtherPrograms(const TIniFile& file);
// Every program of the file: the first from `mainSection`, then the further ones. Empty when
// `mainSection` names no program (no Path key): such a file is no list of programs.
std::vector<TProgramSettings> ReadPrograms(const TIniFile& file, const std::wstring& mainSection);
