#pragma once
// What the user sets for one watched program. Plain values, free of <windows.h>.
#include <string>

struct TProgramSettings {
    std::wstring Path;
    std::wstring Arguments;  // passed on as typed, after the quoted path
    std::wstring StartIn;    // the program's current folder; empty: Vivorin's own
    int Delay = 10;          // seconds: the wait after start-up and the period of the check
    bool StartAtBoot = false;
    bool Restart = false;
    bool AsAdmin = false;
    bool Backoff = true;
    bool Hung = false;
    int StopWait = 5;        // seconds a stopped program has to close before it is ended
    bool CleanExit = false;  // an end with exit code 0 that Vivorin did not cause holds it
    int MemLimit = 0;        // MB of private memory over which it is restarted; 0: no limit
    bool Notify = false;     // notifications from the tray icon for what happens to it
    int Window = 0;            // 0 normal, 1 minimised (not activated), 2 hidden (a console never shown)
    int Priority = 2;          // 0 low, 1 below normal, 2 normal, 3 above normal, 4 high
    std::wstring Environment;  // its own variables: NAME=value lines, joined by TAB
    bool Capture = false;      // standard output and error into the output file
    std::wstring OutputPath;   // the output file; empty: the default name in the data folder
    bool Stamp = true;         // each line with its time and stream
    int OutputMB = 10;         // the file rolls over at this size
    int OutputKeep = 5;        // rolled files kept
    int Probe = 0;           // health check: 0 none, 1 TCP, 2 HTTP, 3 heartbeat file
    std::wstring ProbeTarget;  // port, host:port, http(s) address or file path
    int ProbeEvery = 30;     // seconds between checks
    int ProbeTimeout = 5;    // seconds a check may take; a heartbeat's greatest age
    int ProbeFails = 3;      // failed checks in a row that restart it
    int ProbeGrace = 30;     // seconds after a start in which failed checks do not count
    std::wstring RestartAt;  // "HH:MM" local time of a daily restart; empty: none
    int RestartEvery = 0;    // hours from its start to a restart; 0: none
    std::wstring StartAfter;  // the full path of the program whose start its boot start waits for
    int StartAfterWait = 60;  // seconds that wait lasts at most

    bool operator==(const TProgramSettings&) const = default;
};
