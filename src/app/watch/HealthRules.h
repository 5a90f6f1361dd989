#pragma once
// A program's health check as plain functions of plain values: what a target says and why it
// cannot be read, how one check's answer reads, the failures in a row with the grace after a
// start, and the texts of the history and the row. No handle, no socket, no clock read inside.
#include <string>
#include "app/watch/ProgramSettings.h"

// The check's kind, as the INI's cmbProbe stores it.
enum class TProbeKind { None = 0, Tcp = 1, Http = 2, Heartbeat = 3 };

// A target read: TCP "8080" (127.0.0.1) or "host:port"; HTTP "http://..." or "https://..."
// (its host and port too); a heartbeat's file path. `Error` says why it cannot be read (empty:
// it can).
struct TProbeTarget {
    TProbeKind Kind = TProbeKind::None;
    std::wstring Host;
    int Port = 0;
    std::wstring Url;   // HTTP: the address as typed, trimmed
    bool Secure = false;
    std::wstring File;  // heartbeat
    std::wstring Error;
};
TProbeTarget ParseProbeTarget(TProbeKind kind, const std::wstring& text);
// A heartbeat file as the check reads it: a relative path (and one in quotes, as Explorer copies
// a path) lies in the program's Start in folder, or in the program's own folder when Start in is
// empty; never in Vivorin's current folder, which depends on how Vivorin was started.
std::wstring HeartbeatFileIn(const std::wstring& file, const std::wstring& startIn, const std::wstring& programPath);
// The target of a program's check, a heartbeat file placed as HeartbeatFileIn says.
TProbeTarget ProgramProbeTarget(const TProgramSettings& settings);
// The check the settings ask for: a kind other than None and a target that can be read.
bool ProbeConfigured(int kind, const std::wstring& target);

enum class TProbeFailure {
    None,
    HttpStatus,   // answered with a status outside 200 to 399
    NoAnswer,     // nothing within the timeout (also a check abandoned at it)
    Refused,      // the connection was refused
    Unreachable,  // any other failure to reach it: Detail says which
    NotWritten,   // the heartbeat file is older than the timeout
    NoFile,       // the heartbeat file is not there
};

// One check's answer.
struct TProbeResult {
    TProbeFailure Failure = TProbeFailure::NoAnswer;
    int HttpStatus = 0;
    double AgeSeconds = 0;  // heartbeat: since the file was last written
    std::wstring Detail;    // Unreachable: the system's reason
    bool Healthy() const { return Failure == TProbeFailure::None; }
};

// An HTTP answer counts as healthy with a status of 200 to 399.
TProbeResult HttpAnswer(int status);
// A heartbeat file written `ageSeconds` ago (negative: a clock put back) is healthy within the
// timeout.
TProbeResult HeartbeatAnswer(bool exists, double ageSeconds, int timeoutSeconds);

// One failed check: "HTTP 503", "no answer within 5 s", "connection refused by 127.0.0.1:8080",
// "beat.txt not written for 95 s", "beat.txt not found".
std::wstring ProbeFailureText(const TProbeResult& result, const TProbeTarget& target, int timeoutSeconds);
// The history's reason for a restart after `checks` failures in a row: the last failure with
// " at 3 checks", except a heartbeat's age, which says it alone.
std::wstring NotHealthyText(const TProbeResult& last, const TProbeTarget& target, int timeoutSeconds, int checks);

// The checks of one run of the program. The first check comes a period after the start; a
// failure inside the grace counts only once a check has succeeded or the grace is over (the
// first success ends it), and everything starts anew with each run.
struct THealthCount {
    double StartedAt = 0;  // seconds on the caller's clock
    bool InGrace = true;
    bool Succeeded = false;  // a check of this run succeeded
    int FailsInRow = 0;
};
THealthCount NewHealthRun(double startedAt);

// What one answer did to the count: it counted as a failure, and the failures in a row reached
// the number that restarts the program.
struct THealthStep {
    bool Counted = false;
    bool RestartDue = false;
};
THealthStep CountProbe(THealthCount& count, bool healthy, double now, int graceSeconds, int failsInRow);

// Whether another program may start after this one: it answered and nothing failed since.
bool HealthyNow(const THealthCount& count);
// The row's suffix for a running program with a check: ", healthy", ", not healthy (2 of 3)",
// ", starting" (no check has succeeded or counted yet).
std::wstring HealthRowText(const THealthCount& count, int failsInRow);
