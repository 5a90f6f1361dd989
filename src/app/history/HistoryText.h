#pragma once
// The start history's text: where the file lies, how a line reads, when the file rolls over.
// Free of <windows.h>.
#include <cstddef>
#include <cstdint>
#include <string>
#include "ui/DateTime.h"

// Past this size the history file is renamed and a new one begun.
inline constexpr std::uint64_t kHistoryRollBytes = 1024 * 1024;
// While the roll-over keeps failing the file grows on, but never past this size.
inline constexpr std::uint64_t kHistoryMaxBytes = 4 * kHistoryRollBytes;
// How much of the records that could not be written is kept for the next attempt.
inline constexpr std::size_t kHistoryBacklogBytes = 64 * 1024;

// The history file beside an INI file: its name with the extension ".log"
// (C:\x\App.ini -> C:\x\App.log; a name without extension gets ".log" added).
std::wstring HistoryPathFor(const std::wstring& iniPath);
// Where a full history file goes: C:\x\App.log -> C:\x\App.old.log.
std::wstring RolledHistoryPath(const std::wstring& historyPath);

// "YYYY-MM-DD HH:MM:SS.mmm<TAB>event<TAB>program<TAB>details" without line end, the program being
// its full path. Tabs and line breaks inside a field become blanks, so every record stays one
// line of four fields.
std::wstring HistoryLine(TDateTime when, const std::wstring& event, const std::wstring& program,
                         const std::wstring& details);

// Whether a file of `fileBytes` must roll over before `lineBytes` more are appended.
bool HistoryNeedsRoll(std::uint64_t fileBytes, std::uint64_t lineBytes);
// Whether `lineBytes` more would take a file that could not roll over past kHistoryMaxBytes.
bool HistoryTooLarge(std::uint64_t fileBytes, std::uint64_t lineBytes);
// Drops the oldest whole lines of records waiting to be written until at most
// kHistoryBacklogBytes are left; the newest line always stays.
void TrimHistoryBacklog(std::string& backlog);

// `historyPath` with ASCII letters in lower case and slashes as backslashes: one text for every
// spelling of the same file that Windows does not tell apart by case or slash.
std::wstring FoldedHistoryPath(const std::wstring& historyPath);

// The name of the mutex under which every copy of the program rolls over and appends to
// `historyPath`: the same for every spelling of the path that differs in ASCII case or in
// slash against backslash, and a valid kernel object name of the session however long the path.
std::wstring HistoryLockName(const std::wstring& historyPath);

// An exit code in decimal and hexadecimal: "3 (0x00000003)".
std::wstring ExitCodeText(unsigned long code);
// How long a process ran: "0.4 s", "59.9 s", "2 min 05 s", "3 h 07 min".
std::wstring DurationText(double seconds);
