#pragma once
// When a running program is restarted by its schedule, as plain functions of plain values:
// daily at a local HH:MM, every N hours from its start. Times are whole seconds since 1970 in
// UTC; local time comes from the caller's conversion, so a table can feed a change of daylight
// saving. A time that passed while the computer slept or the clock was changed is not made up:
// each next time is worked out from now.
#include <functional>
#include <optional>
#include <string>

// Seconds to add to a UTC time to get the local time at that moment.
using TLocalOffset = std::function<long long(long long utcSeconds)>;

// "HH:MM" (hours 0 to 23, one or two digits; minutes two digits): minutes after midnight.
// Nothing for a text that is not such a time (empty included).
std::optional<int> ParseRestartAt(const std::wstring& text);

// The UTC moment a local wall-clock time names: the first of two when the clock was put back;
// for a time the clock skipped, that long after the jump (02:30 on a night that skips 02:00 to
// 03:00 is 03:30).
long long LocalToUtc(long long localSeconds, const TLocalOffset& offset);

// The first moment after `nowUtc` at which the local clock reads `minuteOfDay`.
long long NextDailyRestart(long long nowUtc, int minuteOfDay, const TLocalOffset& offset);
// The first moment after `nowUtc` that is a whole number of `hours` after `startedUtc`.
long long NextEveryRestart(long long nowUtc, long long startedUtc, int hours);
// The earlier of both for a program running since `startedUtc`; nothing without a schedule
// (an empty or unreadable daily time and 0 hours).
std::optional<long long> NextScheduledRestart(long long nowUtc, long long startedUtc, const std::wstring& restartAt,
                                              int restartEveryHours, const TLocalOffset& offset);

// A timer that fires this much after its time fired late: the computer slept or the clock
// jumped, and the time is not made up.
inline constexpr long long kScheduleLateSeconds = 60;
// What a schedule's timer does when it fires at `nowUtc` for `dueUtc`: wait on (early), restart,
// or skip (passed long ago).
enum class TScheduleFire { Early, Restart, Missed };
TScheduleFire OnScheduleFire(long long dueUtc, long long nowUtc);
