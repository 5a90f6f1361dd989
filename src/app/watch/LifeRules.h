#pragma once
// A watched program's life as one state, and what each event does to it, as plain functions of
// plain values: every path that may start or stop the program (Run now, the check, its end, a
// stop, a restart for a reason, the end of a stop, the restart option ticked again) asks one of
// these and applies the step it gets. No handle, no window, no clock read inside.
#include <optional>
#include <string>

enum class TLife {
    NotRunning,  // nothing of it runs that Vivorin knows of
    Starting,    // a start is on its way: an elevation prompt is up
    Running,
    Stopping,    // a stop is under way; what follows it is its TAfterStop
    Held,        // stopped, or closed normally: nothing but Run now or the restart option starts it
                 // (a copy started by someone else ends the hold once it is seen running)
};

// What a program's row says of it, from its life and its last start, before the words: the
// running or held states, and for a program that does not run whether a check may start it,
// whether it backs off, and whether its last start failed.
enum class TRowKind { Running, Held, NotWatched, BackingOff, StartFailed, NotRunning };

// What follows a stop once it is over.
enum class TAfterStop { Hold, Restart };

// Why a running program is restarted (stopped as by "Kill program", then started once).
enum class TRestartReason {
    MemoryLimit,
    NotHealthy,  // its health check failed the set number of times in a row
    Scheduled,   // its daily time or its every N hours came
    Command,     // asked for at the command line
};

// What an event leads to. `After`: what the stop under way leads to from now on (empty: as
// before). `Start`: start the program now (the state is then Starting until the start is over).
// `Stop`: begin the stop sequence. `Refusal`: what the user is told when the event was not
// allowed in that state (empty: allowed, or nothing to say).
struct TStep {
    TLife Next;
    std::optional<TAfterStop> After;
    bool Start = false;
    bool Stop = false;
    std::wstring Refusal;
};

// What the owner found out for an event; each transition reads what it needs.
struct TLifeFacts {
    bool Runs = false;           // a process of the program's file name runs now
    bool Watched = false;        // a check may start it: restart option, or the boot step due
    bool StartAllowed = true;    // the back-off lets a start come now
    bool SessionEnding = false;  // a log-off is under way: nothing starts
};

// The end of a process that this Vivorin started.
struct TEndFacts {
    bool Latest = false;          // from the latest start tried
    bool SamePath = false;        // started from the program's current path
    bool EndedByVivorin = false;  // a stop or the hang check ended it
    bool ExitCodeZero = false;
    bool CleanExitHolds = false;  // "Leave it closed when it exits normally" is ticked
    bool RestartAtOnce = false;   // the restart option and the back-off rules let it start now
    bool OthersRun = false;       // another process of that file name still runs
    bool SessionEnding = false;
};

// How the stop's end looks.
struct TStopFacts {
    bool Failed = false;         // the stop could not end the program
    bool Runs = false;           // a process of the program's file name still runs
    bool SessionEnding = false;
    bool ReasonStands = true;    // the restart's reason still applies (its option still on)
};

// "Run now". `programName`: the program's file name, for the refusal.
TStep OnRunNow(TLife now, const TLifeFacts& facts, const std::wstring& programName);
// A check: a start when the program is watched, not running and the back-off allows it.
TStep OnTick(TLife now, const TLifeFacts& facts);
// A look without a check (the row of an unwatched program, the tray menu): learns whether it runs.
TStep OnLooked(TLife now, bool runs);
// A started process ended.
TStep OnEnded(TLife now, const TEndFacts& end);
// "Kill program" or the tray's "Stop". `runs`: a process of the program's file name runs.
TStep OnStopAsked(TLife now, bool runs, const std::wstring& programName);
// A restart for a reason: only a running program, and not while a stop is under way.
TStep OnRestartAsked(TLife now);
// The stop sequence is over: a hold, or the restart, which looks again before it starts.
TStep OnStopDone(TAfterStop after, const TStopFacts& facts);
// A start that was tried is over (at once, or when its prompt was answered).
TStep OnStartDone(bool started);
// The restart option was ticked again: a hold ends, the next check decides.
TStep OnRestartTicked(TLife now);

// Refusals the user sees.
inline constexpr wchar_t kAlreadyRunningText[] = L"The program is already running!";
std::wstring BeingStoppedText(const std::wstring& programName);
