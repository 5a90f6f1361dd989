#pragma once
// When a watched program's notifications are shown and how they read, as plain functions of
// plain values: at most one a minute per program, and what comes meanwhile is summed into the
// next. No handle, no window, no clock read inside: times are seconds on the caller's one clock.
#include <cstddef>
#include <optional>
#include <string>

// Every notification's title.
inline constexpr wchar_t kNoticeTitle[] = L"Vivorin";
// The notification area shows at most this many UTF-16 units of a notification's text.
inline constexpr std::size_t kNoticeTextChars = 255;
// At most one notification per program in this span; also how long a notification held back
// by the shell's quiet state waits before it is tried again.
inline constexpr double kNoticeSpanSeconds = 60;

enum class TNoticeKind {
    Restarted,        // started again after it ended
    BackoffBegan,     // it keeps ending: the starts are spaced out
    FrozenEnded,      // ended because it stopped responding
    MemoryRestarted,  // restarted because it went over its memory limit
    StartFailed,
};

// What happened since the last notification, kind by kind.
struct TNoticeCounts {
    int Restarted = 0;
    int BackoffBegan = 0;
    int FrozenEnded = 0;
    int MemoryRestarted = 0;
    int StartFailed = 0;

    void Add(TNoticeKind kind);
    bool Empty() const;
    bool operator==(const TNoticeCounts&) const = default;
};

// The text that names the program and sums what happened, at most kNoticeTextChars units (a
// long name loses its middle): "notepad.exe was restarted 4 times and failed to start twice".
// A back-off is a state, not counted: "notepad.exe keeps ending: Vivorin waits longer between
// its starts". Empty for no events.
std::wstring NoticeText(const std::wstring& programName, const TNoticeCounts& counts);

// One program's notifications so far.
struct TNoticeState {
    TNoticeCounts Held;        // not shown yet
    double ShownAt = 0;        // when the last one was shown
    bool AnyShown = false;
    double RetryAt = 0;        // a quiet shell is asked again from here on
    // The span between two notifications, and of a quiet shell's wait; a test may shorten it.
    double SpanSeconds = kNoticeSpanSeconds;
};

// An event at `now`. `welcome`: the shell takes notifications now (asked afresh for each
// event; the question is cheap). The counts to show now, which then leave the state; or
// nothing, when the last notification is less than a minute old or the shell is quiet: the
// event is held for NoticeDue.
std::optional<TNoticeCounts> AddNotice(TNoticeState& state, TNoticeKind kind, double now, bool welcome);

// What is held, to show at `now`: nothing before NextNoticeDue. A quiet shell holds it on for
// another kNoticeSpanSeconds, so what happened while the session was locked or a full-screen
// program ran comes as one sum once it is over, and is never asked for more than once a minute.
std::optional<TNoticeCounts> NoticeDue(TNoticeState& state, double now, bool welcome);

// When NoticeDue has something to show (the owner's one-shot timer); nothing while nothing is held.
std::optional<double> NextNoticeDue(const TNoticeState& state);
