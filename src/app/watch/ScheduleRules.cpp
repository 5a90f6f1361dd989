#include "app/watch/ScheduleRules.h"
#include <algorithm>

namespace {
constexpr long long kDaySeconds = 86400;

long long FloorDiv(long long a, long long b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
}  // namespace

std::optional<int> ParseRestartAt(const std::wstring& text)
{
    const size_t colon = text.find(L':');
    if (colon == std::wstring::npos || colon < 1 || colon > 2 || text.size() != colon + 3) return std::nullopt;
    int hour = 0;
    for (size_t i = 0; i < colon; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        hour = hour * 10 + (text[i] - L'0');
    }
    int minute = 0;
    for (size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        minute = minute * 10 + (text[i] - L'0');
    }
    if (hour > 23 || minute > 59) return std::nullopt;
    return hour * 60 + minute;
}

long long LocalToUtc(long long localSeconds, const TLocalOffset& offset)
{
    // The offsets a day before and after: the change of daylight saving, if any, lies between.
    const long long before = offset(localSeconds - kDaySeconds);
    const long long after = offset(localSeconds + kDaySeconds);
    const long long early = localSeconds - before;
    const long long late = localSeconds - after;
    const bool earlyReads = early + offset(early) == localSeconds;
    const bool lateReads = late + offset(late) == localSeconds;
    if (earlyReads && lateReads) return std::min(early, late);
    if (earlyReads) return early;
    if (lateReads) return late;
    // Skipped by the clock: with the offset before the jump it lands as long after it.
    return early;
}

long long NextDailyRestart(long long nowUtc, int minuteOfDay, const TLocalOffset& offset)
{
    const long long localNow = nowUtc + offset(nowUtc);
    const long long today = FloorDiv(localNow, kDaySeconds) * kDaySeconds;
    // Today's, or else tomorrow's (two days on: a day of a changed clock may fall short).
    for (int day = -1; day <= 2; ++day) {
        const long long due = LocalToUtc(today + day * kDaySeconds + minuteOfDay * 60LL, offset);
        if (due > nowUtc) return due;
    }
    return LocalToUtc(today + 3 * kDaySeconds + minuteOfDay * 60LL, offset);
}

long long NextEveryRestart(long long nowUtc, long long startedUtc, int hours)
{
    const long long period = hours * 3600LL;
    if (nowUtc < startedUtc) return startedUtc + period;  // the clock was put back
    return startedUtc + (FloorDiv(nowUtc - startedUtc, period) + 1) * period;
}

std::optional<long long> NextScheduledRestart(long long nowUtc, long long startedUtc, const std::wstring& restartAt,
                                              int restartEveryHours, const TLocalOffset& offset)
{
    std::optional<long long> next;
    if (const auto minute = ParseRestartAt(restartAt)) next = NextDailyRestart(nowUtc, *minute, offset);
    if (restartEveryHours > 0) {
        const long long every = NextEveryRestart(nowUtc, startedUtc, restartEveryHours);
        next = next ? std::min(*next, every) : every;
    }
    return next;
}

TScheduleFire OnScheduleFire(long long dueUtc, long long nowUtc)
{
    // A timer may fire a little before the wall clock reads its time.
    if (nowUtc < dueUtc - 1) return TScheduleFire::Early;
    if (nowUtc - dueUtc > kScheduleLateSeconds) return TScheduleFire::Missed;
    return TScheduleFire::Restart;
}
