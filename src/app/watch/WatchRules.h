#pragma once
// The watch's decisions, as plain functions of plain values: when the next start may come,
// how the back-off grows and ends, and when a window that does not answer counts as hung.
// No handle, no window, no clock read inside: times are seconds on the caller's one clock.

// So many quick starts in a row are answered at the Delay; after them the wait doubles.
inline constexpr int kQuickStartsBeforeBackoff = 5;

// The spans the watch waits out. The defaults are the shipped values; a test gives shorter
// ones so it need not sit through minutes of real time.
struct TWatchSpans {
    // A start is quick when its process ended sooner than this, or the start failed.
    double QuickRunSeconds = 10;
    // A run at least this long ends a back-off.
    double LongRunSeconds = 60;
    // The longest wait of a back-off, unless the Delay itself is longer.
    double BackoffCapSeconds = 300;
    // A window must stay unanswering over checks at least this far apart.
    double HungSeconds = 15;
};

// What the decisions know of the starts so far.
struct TStartHistory {
    int QuickInRow = 0;     // quick starts in a row, the last one included
    bool AnyStart = false;  // whether a start was tried in this run
    double LastStartAt = 0;
};

struct TNextStart {
    bool Now;            // a start may come now
    double WaitSeconds;  // else how long until it may
    bool BackingOff;     // the wait is longer than the Delay because the program keeps ending
};

// The quick starts in a row once one more start has ended (or failed). A run of
// LongRunSeconds ends a back-off; a run between quick and long breaks a row that has not
// reached the back-off yet, and holds one that has.
int CountQuickStarts(int quickInRow, bool failed, double ranSeconds, const TWatchSpans& spans = {});

// Whether the starts are being held back: with `backOff` on, after kQuickStartsBeforeBackoff
// quick starts in a row.
bool BackingOff(int quickInRow, bool backOff);

// The wait from one start to the next: the Delay; during a back-off 2, 4, 8 ... times it, at most
// BackoffCapSeconds (or the Delay when that is longer), rounded up to whole Delays because the
// checks come every Delay.
double StartWait(int quickInRow, double delay, bool backOff, const TWatchSpans& spans = {});

// At a check that found the program not running: start now, or wait for the back-off. Without a
// back-off a check always starts. `slack` is how early a check may come and still count (half a
// tick: a timer is never exact).
TNextStart DecideCheckStart(const TStartHistory& history, double now, double delay, bool backOff, double slack,
                            const TWatchSpans& spans = {});

// When the process of the latest start ended after `ranSeconds`, `sinceLastStart` after the
// last start: whether to look at once (and start when none runs), rather than wait for the next
// check. Only when both are at least the Delay, so no two starts come closer than the Delay, and
// never during a back-off. `history` already counts this end.
bool RestartAtOnce(const TStartHistory& history, double ranSeconds, double sinceLastStart, double delay, bool backOff);

// Whether a window first seen not answering at `firstSeenAt`, and still not at `now`, is hung.
bool HungLongEnough(double firstSeenAt, double now, const TWatchSpans& spans = {});

// The whole seconds a held start is shown to wait: never 0, since a start that may come now is
// not held.
long long ShownWaitSeconds(double waitSeconds);
