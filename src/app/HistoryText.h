#pragma once
// The start history's text: where the file lies, how a line reads, when the file rolls over.
// Free of <windows.h>.
#include <cstdint>
#include <string>
#include "ui/DateTime.h"

// Past this size the history file is renamed and a new one begun.
inline constexpr std::uint64_t kHistoryRollBytes = 1024 * 1024;

// The history file beside an INI file: its name with the extension ".log"
// (C:\x\App.ini -> C:\x\App.log; a name without extension gets ".log" added).
std::wstring HistoryPathFor(const std::wstring& iniPath);
// Where a full history file goes: C:\x\App.log -> C:\x\App.old.log.
std::wstring RolledHistoryPath(const std::wstring& historyPath);

// "YYYY-MM-DD HH:MM:SS.mmm<TAB>event<TAB>details" without line end. Tabs and line breaks inside
// the event or the details become blanks, so every record stays one line of three fields.
std::wstring HistoryLine(TDateTime when, const std::wstring& event, const std::wstring& details);

// Whether a file of `fileBytes` must roll over before `lineBytes` more are appended.
bool HistoryNeedsRoll(std::uint64_t fileBytes, std::uint64_t lineBytes);

// An exit code in decimal and hexadecimal: "3 (0x00000003)".
std::wstring ExitCodeText(unsigned long code);
// How long a process ran: "0.4 s", "59.9 s", "2 min 05 s", "3 h 07 min".
std::wstring DurationText(double seconds);
