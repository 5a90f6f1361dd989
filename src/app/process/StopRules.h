#pragma once
// What a stop of a watched program may take, the ladder of its steps, and how its steps and its
// outcome read in the history. Free of <windows.h>.
#include <string>
#include "app/process/ConsoleSignalRules.h"

// How long a program is given to close before it is ended, in seconds.
inline constexpr int kStopWaitMin = 1;
inline constexpr int kStopWaitMax = 300;
inline constexpr int kStopWaitDefault = 5;

// The exit code of the processes a stop ends.
inline constexpr unsigned kStoppedExitCode = 1;

// The steps of a stop, in order: it is asked (Ctrl+C on its console, WM_CLOSE to its windows);
// a console program that has not ended by half the wait gets Ctrl+Break, a moment later its
// console is closed; at the wait it is ended by force.
enum class TStopStep { Ask, CtrlBreak, CloseConsole, Force };

// When the later steps come for a Stop wait, in seconds from the stop's start. The console's
// close comes at three quarters: it ends a program once its handler returns, so a program that
// took Ctrl+Break gets a moment to finish first.
struct TStopLadder {
    double BreakAt = 0;
    double CloseAt = 0;
    double ForceAt = 0;
};
TStopLadder StopLadderFor(double waitSeconds);

// The console event a step sends (Force sends none: Ask's).
TConsoleEvent StopStepEvent(TStopStep step);

// One step taken, for its record.
struct TStopStepRecord {
    TStopStep Step = TStopStep::Ask;
    double Seconds = 0;       // since the stop began
    bool Console = false;     // a console event's answer; else the windows asked
    int WindowsAsked = 0;
    unsigned long HelperExit = kConsoleSignalSent;  // the console-signal helper's exit code
};
// "WM_CLOSE to 2 windows", "Ctrl+C sent", "Ctrl+Break sent after 2.5 s", "console close sent
// after 3.8 s", "Ctrl+C not sent: " + `failure`. Empty when there is nothing to record: Ctrl+C
// for a program without a console (a program with windows only).
std::wstring StopStepText(const TStopStepRecord& record, const std::wstring& failure);

// How a stop went.
struct TStopOutcome {
    bool Closed = false;       // the program ended by itself within the wait
    double Seconds = 0;        // until it closed; the wait when it was ended
    int ProcessesEnded = 0;    // ended by force: all of them after the wait, or what it left behind
    bool ProcessOnly = false;  // it was in no job: only its own process could be ended
    int WindowsAsked = 0;      // windows asked to close
    bool CtrlC = false;        // Ctrl+C reached its console
    TStopStep Last = TStopStep::Ask;  // the last step taken before the end (Force when ended)
    unsigned long Error = 0;   // Windows' error when it could not be ended: it still runs
};

// The history's detail for a stop, naming the step that ended it: "closed after Ctrl+C in
// 0.4 s", "closed after WM_CLOSE in 1.2 s, 1 process ended", "closed after Ctrl+Break in 2.6 s",
// "ended by force after 5 s, 2 processes ended"; one that closed with nothing asked "closed after
// 0.4 s"; a failure "not ended after 5 s: " + `errorText`, or after a close "closed after ... in
// 1.2 s; what it started was not ended: " + `errorText`.
std::wstring StopDetailText(const TStopOutcome& outcome, const std::wstring& errorText = {});

// Said once in the log for a program whose processes are out of reach (an elevated start).
inline constexpr wchar_t kStopProcessOnlyNote[] =
    L"it runs elevated: Stop ends its own process alone, not the programs it started";
