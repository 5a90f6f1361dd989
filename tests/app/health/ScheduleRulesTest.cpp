// The schedule's rules: the daily time across midnight and a change of daylight saving, every N
// hours from the start, a passed time not made up.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/watch/ScheduleRules.h"

namespace {
constexpr long long kHour = 3600;
constexpr long long kDay = 86400;
// 2026-03-29 00:00 UTC, the night Central Europe moves its clocks from 02:00 to 03:00 (01:00 UTC);
// and 2026-10-25 00:00 UTC, the night they go from 03:00 back to 02:00 (01:00 UTC).
constexpr long long kSpringDay = 1774742400;
constexpr long long kAutumnDay = 1792886400;

// Central European time: +1 h, +2 h in summer (from 01:00 UTC of the spring day to 01:00 UTC of
// the autumn day).
long long CentralEurope(long long utc)
{
    return utc >= kSpringDay + kHour && utc < kAutumnDay + kHour ? 2 * kHour : kHour;
}
long long Utc(long long) { return 0; }

TEST(ScheduleRules, ReadsOnlyATimeOfDay)
{
    EXPECT_EQ(ParseRestartAt(L"03:00"), 180);
    EXPECT_EQ(ParseRestartAt(L"3:05"), 185);
    EXPECT_EQ(ParseRestartAt(L"23:59"), 23 * 60 + 59);
    EXPECT_EQ(ParseRestartAt(L"00:00"), 0);
    for (const wchar_t* bad : {L"", L"24:00", L"12:60", L"12", L"12:5", L"123:00", L"ab:cd", L" 3:00", L"3:00 "})
        EXPECT_FALSE(ParseRestartAt(bad).has_value()) << ::testing::PrintToString(std::wstring(bad));
}

struct TDailyCase {
    const char* Name;
    long long Now;  // UTC
    int Minute;
    long long Due;  // UTC
};

TEST(ScheduleRules, DailyAcrossMidnightAndDaylightSaving)
{
    const TLocalOffset europe = CentralEurope;
    const std::vector<TDailyCase> cases = {
        {"later today", kSpringDay - 10 * kDay + 1 * kHour, 3 * 60, kSpringDay - 10 * kDay + 2 * kHour},
        {"passed today: tomorrow", kSpringDay - 10 * kDay + 5 * kHour, 3 * 60, kSpringDay - 9 * kDay + 2 * kHour},
        {"at the very time: tomorrow", kSpringDay - 10 * kDay + 2 * kHour, 3 * 60, kSpringDay - 9 * kDay + 2 * kHour},
        {"across midnight", kSpringDay - 10 * kDay + 22 * kHour + 30 * 60, 30, kSpringDay - 9 * kDay - 30 * 60},
        {"04:00 on the spring night is 02:00 UTC", kSpringDay, 4 * 60, kSpringDay + 2 * kHour},
        {"01:30 before the spring jump", kSpringDay - kHour, 90, kSpringDay + 30 * 60},
        {"02:30 skipped in spring comes as 03:30", kSpringDay, 150, kSpringDay + 90 * 60},
        {"the day after spring keeps the wall time", kSpringDay + 3 * kHour, 4 * 60, kSpringDay + kDay + 2 * kHour},
        {"02:30 twice in autumn: the first", kAutumnDay - kHour, 150, kAutumnDay + 30 * 60},
        {"04:00 on the autumn night is 03:00 UTC", kAutumnDay, 4 * 60, kAutumnDay + 3 * kHour},
    };
    for (const TDailyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const long long due = NextDailyRestart(c.Now, c.Minute, europe);
        EXPECT_EQ(due, c.Due) << "off by " << (due - c.Due) << " s";
        EXPECT_GT(due, c.Now);
    }
    EXPECT_EQ(NextDailyRestart(5 * kDay + kHour, 0, Utc), 6 * kDay);
}

TEST(ScheduleRules, EveryNHoursFromTheStartAndNothingMadeUp)
{
    const long long start = 1000 * kDay;
    EXPECT_EQ(NextEveryRestart(start, start, 6), start + 6 * kHour);
    EXPECT_EQ(NextEveryRestart(start + 6 * kHour - 1, start, 6), start + 6 * kHour);
    EXPECT_EQ(NextEveryRestart(start + 6 * kHour, start, 6), start + 12 * kHour) << "the time met is not met again";
    // Slept for a day: the next one after waking, the ones slept through are not made up.
    EXPECT_EQ(NextEveryRestart(start + 25 * kHour, start, 6), start + 30 * kHour);
    EXPECT_EQ(NextEveryRestart(start - kHour, start, 6), start + 6 * kHour) << "a clock put back";

    const TLocalOffset utc = Utc;
    EXPECT_FALSE(NextScheduledRestart(start, start, L"", 0, utc).has_value());
    EXPECT_FALSE(NextScheduledRestart(start, start, L"25:00", 0, utc).has_value());
    EXPECT_EQ(NextScheduledRestart(start, start, L"03:00", 0, utc), start + 3 * kHour);
    EXPECT_EQ(NextScheduledRestart(start, start, L"03:00", 2, utc), start + 2 * kHour) << "the earlier of both";
    EXPECT_EQ(NextScheduledRestart(start, start, L"01:00", 2, utc), start + 1 * kHour);

    EXPECT_EQ(OnScheduleFire(start, start - 5), TScheduleFire::Early);
    EXPECT_EQ(OnScheduleFire(start, start), TScheduleFire::Restart);
    EXPECT_EQ(OnScheduleFire(start, start + kScheduleLateSeconds), TScheduleFire::Restart);
    EXPECT_EQ(OnScheduleFire(start, start + 8 * kHour), TScheduleFire::Missed) << "slept past it";
}
}  // namespace
