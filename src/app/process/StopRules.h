#pragma once
// What a stop of a watched program may take and how its outcome reads in the history.
// Free of <windows.h>.
#include <string>

// How long a program is given to close before it is ended, in seconds.
inline constexpr int kStopWaitMin = 1;
inline constexpr int kStopWaitMax = 300;
inline constexpr int kStopWaitDefault = 5;

// The exit code of the processes a stop ends.
inline constexpr unsigned kStoppedExitCode = 1;

// How a stop went.
struct TStopOutcome {
    bool Closed = false;       // the program ended by itself within the wait
    double Seconds = 0;        // until it closed; the wait when it was ended
    int ProcessesEnded = 0;    // ended by force: all of them after the wait, or what it left behind
    bool ProcessOnly = false;  // it was in no job: only its own process could be ended
    int WindowsAsked = 0;      // windows asked to close
    unsigned long Error = 0;   // Windows' error when it could not be ended: it still runs
};

// The history's detail for a stop: "closed after 1.2 s", "closed after 0.4 s, 1 process ended",
// "ended after 5 s, 2 processes ended"; a failure "not ended after 5 s: " + `errorText`, or after
// a close "closed after 1.2 s; what it started was not ended: " + `errorText`.
std::wstring StopDetailText(const TStopOutcome& outcome, const std::wstring& errorText = {});

// Said once in the log for a program whose processes are out of reach (an elevated start).
inline constexpr wchar_t kStopProcessOnlyNote[] =
    L"it runs elevated: Stop ends its own process alone, not the programs it started";
