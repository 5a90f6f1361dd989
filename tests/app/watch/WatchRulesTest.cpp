// The watch's decisions, from tables: the back-off's count, its waits, when a check or an exit
// starts the program, and when a window counts as hung.
#include <gtest/gtest.h>
#include <vector>
#include "app/watch/WatchRules.h"

namespace {
TEST(WatchRules, CountsQuickStartsAndEndsTheRowAsTheRunsSay)
{
    struct TCase {
        int Before;
        bool Failed;
        double Ran;
        int After;
    };
    const TCase cases[] = {
        {0, true, 0, 1},      // a failed start is quick
        {3, false, 9.9, 4},   // ended within 10 s
        {3, false, 10, 0},    // a run of 10 s breaks a row that has not reached the back-off
        {5, false, 10, 5},    // ... and holds one that has
        {7, false, 59.9, 7},
        {7, false, 60, 0},    // a run of a minute ends the back-off
        {0, false, 3600, 0},
        {9, true, 1000, 10},  // a failure is quick however long the prompt took
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CountQuickStarts(c.Before, c.Failed, c.Ran), c.After)
            << c.Before << (c.Failed ? " failed" : " ran ") << c.Ran;
}

TEST(WatchRules, TheWaitDoublesAfterFiveQuickStartsUpToItsCapInWholeDelays)
{
    struct TCase {
        double Delay;
        std::vector<double> Waits;  // after 0, 1, 2 ... quick starts in a row
    };
    const TCase cases[] = {
        {1, {1, 1, 1, 1, 1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300}},
        {10, {10, 10, 10, 10, 10, 20, 40, 80, 160, 300, 300}},
        // 300 s is no whole number of 7 s checks: the first check after it.
        {7, {7, 7, 7, 7, 7, 14, 28, 56, 112, 224, 301, 301}},
        // A Delay above the cap is the cap.
        {400, {400, 400, 400, 400, 400, 400, 400}},
    };
    for (const TCase& c : cases) {
        for (size_t quick = 0; quick < c.Waits.size(); ++quick) {
            EXPECT_DOUBLE_EQ(StartWait(static_cast<int>(quick), c.Delay, true), c.Waits[quick])
                << "Delay " << c.Delay << ", " << quick << " quick starts";
            EXPECT_DOUBLE_EQ(StartWait(static_cast<int>(quick), c.Delay, false), c.Delay) << "without back-off";
        }
    }
    EXPECT_DOUBLE_EQ(StartWait(1000, 1, true), 300) << "no overflow far into a back-off";
}

TEST(WatchRules, ACheckStartsAtOnceUnlessTheBackOffHoldsIt)
{
    struct TCase {
        int Quick;
        bool BackOff;
        double SinceLastStart;
        bool Now;
        double Wait;
    };
    // Delay 10, half a tick of slack.
    const TCase cases[] = {
        {4, true, 0.1, true, 0},    // no back-off yet: a check always starts, even right after Run now
        {9, false, 0.1, true, 0},   // back-off switched off
        {5, true, 10, false, 10},   // 20 s from the last start
        {5, true, 15.2, true, 0},   // a check a little early still counts
        {6, true, 20, false, 20},
        {6, true, 40, true, 0},
    };
    for (const TCase& c : cases) {
        const TStartHistory history{c.Quick, true, 100};
        const TNextStart next = DecideCheckStart(history, 100 + c.SinceLastStart, 10, c.BackOff, 5);
        EXPECT_EQ(next.Now, c.Now) << c.Quick << " quick, " << c.SinceLastStart << " s since the start";
        EXPECT_NEAR(next.WaitSeconds, c.Wait, 1e-9);
        EXPECT_EQ(next.BackingOff, c.BackOff && c.Quick >= 5);
    }
    EXPECT_TRUE(DecideCheckStart(TStartHistory{9, false, 0}, 0, 10, true, 0).Now) << "nothing started yet";
}

TEST(WatchRules, AnExitRestartsAtOnceOnlyADelayAfterTheLastStartAndNeverDuringABackOff)
{
    EXPECT_TRUE(RestartAtOnce(TStartHistory{0, true, 0}, 10, 10, 10, true));
    EXPECT_FALSE(RestartAtOnce(TStartHistory{1, true, 0}, 9.9, 9.9, 10, true));
    EXPECT_TRUE(RestartAtOnce(TStartHistory{4, true, 0}, 2, 2, 1, true));
    EXPECT_FALSE(RestartAtOnce(TStartHistory{5, true, 0}, 2, 2, 1, true));
    EXPECT_TRUE(RestartAtOnce(TStartHistory{5, true, 0}, 2, 2, 1, false));
    // Ran long, but a start came since (Run now late in a period): that start is too close.
    EXPECT_FALSE(RestartAtOnce(TStartHistory{0, true, 0}, 30, 0.5, 10, true));
}

// The spans a test sets: each threshold moves with its span, nothing else does.
TEST(WatchRules, EverySpanIsTheOneTheWatchIsGiven)
{
    const TWatchSpans shipped;
    EXPECT_EQ(shipped.QuickRunSeconds, 10);
    EXPECT_EQ(shipped.LongRunSeconds, 60);
    EXPECT_EQ(shipped.BackoffCapSeconds, 300);
    EXPECT_EQ(shipped.HungSeconds, 15);
    const TWatchSpans shortSpans{0.5, 2, 4, 1};
    EXPECT_EQ(CountQuickStarts(3, false, 0.4, shortSpans), 4);
    EXPECT_EQ(CountQuickStarts(3, false, 0.5, shortSpans), 0);
    EXPECT_EQ(CountQuickStarts(7, false, 1.9, shortSpans), 7);
    EXPECT_EQ(CountQuickStarts(7, false, 2, shortSpans), 0);
    EXPECT_DOUBLE_EQ(StartWait(5, 1, true, shortSpans), 2);
    EXPECT_DOUBLE_EQ(StartWait(9, 1, true, shortSpans), 4);
    EXPECT_FALSE(HungLongEnough(100, 100.9, shortSpans));
    EXPECT_TRUE(HungLongEnough(100, 101, shortSpans));
    EXPECT_FALSE(DecideCheckStart(TStartHistory{9, true, 100}, 102, 1, true, 0, shortSpans).Now);
    EXPECT_TRUE(DecideCheckStart(TStartHistory{9, true, 100}, 104, 1, true, 0, shortSpans).Now);
}

// A held start is never shown as "next start in 0 s".
TEST(WatchRules, AShownWaitIsAtLeastOneWholeSecond)
{
    const std::pair<double, long long> cases[] = {{0, 1}, {0.0001, 1}, {0.999, 1}, {1, 1}, {19.2, 20}, {20, 20}};
    for (const auto& [wait, shown] : cases) EXPECT_EQ(ShownWaitSeconds(wait), shown) << wait;
}

TEST(WatchRules, AWindowIsHungOnlyOverChecksFifteenSecondsApart)
{
    EXPECT_FALSE(HungLongEnough(100, 100));
    EXPECT_FALSE(HungLongEnough(100, 114.9));
    EXPECT_TRUE(HungLongEnough(100, 115));
    EXPECT_TRUE(HungLongEnough(100, 160));
}

// A program that ends at once, checked every second: the starts as the window makes them, on
// the decisions alone. Five at the Delay, then 2, 4, 8 ... Delays apart.
TEST(WatchRules, AProgramThatEndsAtOnceIsStartedFiveTimesAtTheDelayThenEverDoublingApart)
{
    TStartHistory history;
    std::vector<double> starts;
    for (int tick = 1; tick <= 600; ++tick) {
        const double now = tick;
        if (!DecideCheckStart(history, now, 1, true, 0.5).Now) continue;
        starts.push_back(now);
        history.AnyStart = true;
        history.LastStartAt = now;
        // Its end comes 50 ms later: too soon for a start at once, and quick.
        ASSERT_FALSE(RestartAtOnce(history, 0.05, 0.05, 1, true));
        history.QuickInRow = CountQuickStarts(history.QuickInRow, false, 0.05);
    }
    const std::vector<double> expected{1, 2, 3, 4, 5, 7, 11, 19, 35, 67, 131, 259, 515};
    EXPECT_EQ(starts, expected);
    int inFirstMinute = 0;
    for (double t : starts) inFirstMinute += t <= 60;
    EXPECT_LE(inFirstMinute, 15);
}
}  // namespace
