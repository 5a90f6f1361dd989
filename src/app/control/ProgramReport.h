#pragma once
// What vivorinctl and the metrics file tell of each watched program: gathered by the control
// service, sent as JSON, shown as the table of `list`, the line of `status`. Free of <windows.h>.
#include <optional>
#include <string>
#include <vector>
#include "app/control/Json.h"
#include "app/watch/ScheduleRules.h"
#include "ui/DateTime.h"

struct TProgramInfo {
    std::wstring Name;   // the file name
    std::wstring Path;
    std::wstring State;  // "running", "starting", "stopping", "held", "not running"
    bool Up = false;     // running (a stop under way included)
    unsigned long Pid = 0;
    std::optional<std::wstring> Since;   // ISO 8601 local time with offset
    std::optional<double> StartSeconds;  // the same moment in seconds since 1970 (UTC)
    int Restarts = 0;
    std::optional<unsigned long> LastExit;
    std::wstring LastEnd;                // the row's "exit code 3 at 14:02:11"
    std::optional<unsigned long long> MemoryBytes;
    std::optional<bool> Healthy;         // none without a health check

    bool operator==(const TProgramInfo&) const = default;
};

// "2026-12-18T14:03:05+01:00" for the local time `local`, `offsetMinutes` east of UTC.
std::wstring IsoLocalTime(TDateTime local, int offsetMinutes);
// Seconds since 1970-01-01 UTC of the local time `local`.
double UnixSeconds(TDateTime local, int offsetMinutes);
// The UTC moment `utcSeconds` (since 1970) as IsoLocalTime writes it, in the offset the local
// time has at that moment (`offsetAt`, LocalOffsetSecondsAt for real): a start before a change of
// daylight saving keeps the offset it had, so monitoring sees the same moment before and after.
std::wstring IsoTimeOfMoment(long long utcSeconds, const TLocalOffset& offsetAt);
// `Since` and `StartSeconds` of a program that started at the UTC moment `utcSeconds`.
void SetStartMoment(TProgramInfo& info, long long utcSeconds, const TLocalOffset& offsetAt);

// The array `list --json` prints: name, path, state, pid, since, restarts, lastExit, lastEnd,
// memoryMB, healthy.
TJson ProgramsJson(const std::vector<TProgramInfo>& programs);
// The programs again from that array (for the table); what is missing reads its default.
std::vector<TProgramInfo> ProgramsFromJson(const TJson& array);

// The table of `list`: a header, then one line per program, numbered as the rows are, with
// columns as wide as their widest text.
std::wstring ListTable(const std::vector<TProgramInfo>& programs);
// `status`: "notepad.exe: running since 2026-12-18T14:03:05+01:00, pid 1234".
std::wstring StatusLine(const TProgramInfo& program);
// "12.3 MB".
std::wstring MemoryText(unsigned long long bytes);
