/*
 * Turns the outcome of each start into a count of quick starts, and that count into the wait
 * before the next one. The caller puts the result of CountQuickStarts into the history before
 * asking RestartAtOnce or DecideCheckStart; both judge it through BackingOff, so they agree.
 * Nothing is kept between calls.
 */
#include "app/watch/WatchRules.h"
#include <algorithm>
#include <cmath>

int CountQuickStarts(int quickInRow, bool failed, double ranSeconds, const TWatchSpans& spans)
{
    if (failed || ranSeconds < spans.QuickRunSeconds) return quickInRow + 1;
    if (ranSeconds >= spans.LongRunSeconds) return 0;
    return quickInRow < kQuickStartsBeforeBackoff ? 0 : quickInRow;
}

bool BackingOff(int quickInRow, bool backOff)
{
    return backOff && quickInRow >= kQuickStartsBeforeBackoff;
}

double StartWait(int quickInRow, double delay, bool backOff, const TWatchSpans& spans)
{
    // A Delay of zero or less leaves here, before the division by it below.
    if (!BackingOff(quickInRow, backOff) || delay <= 0) return delay;
    // 2 after the fifth quick start, 4 after the sixth ...; the exponent is bounded long before
    // the cap, so no power overflows.
    const int doublings = std::min(quickInRow - kQuickStartsBeforeBackoff + 1, 30);
    const double cap = std::max(spans.BackoffCapSeconds, delay);
    const double wait = std::min(delay * std::ldexp(1.0, doublings), cap);
    // Rounding up may pass the cap: Delay 7 capped at 300 gives 43 Delays, 301. The 1e-9 keeps a
    // division error from adding a Delay.
    return std::ceil(wait / delay - 1e-9) * delay;
}

TNextStart DecideCheckStart(const TStartHistory& history, double now, double delay, bool backOff, double slack,
                            const TWatchSpans& spans)
{
    const bool backingOff = BackingOff(history.QuickInRow, backOff);
    if (!backingOff || !history.AnyStart) return {true, 0, backingOff};
    // Counted from the last start, not its end, so the run time uses up part of the wait.
    const double left = history.LastStartAt + StartWait(history.QuickInRow, delay, backOff, spans) - now;
    if (left <= slack) return {true, 0, true};
    return {false, left, true};
}

bool RestartAtOnce(const TStartHistory& history, double ranSeconds, double sinceLastStart, double delay, bool backOff)
{
    return ranSeconds >= delay && sinceLastStart >= delay && !BackingOff(history.QuickInRow, backOff);
}

bool HungLongEnough(double firstSeenAt, double now, const TWatchSpans& spans)
{
    return now - firstSeenAt >= spans.HungSeconds;
}

long long ShownWaitSeconds(double waitSeconds)
{
    return std::max(1LL, static_cast<long long>(std::ceil(waitSeconds - 1e-6)));
}
