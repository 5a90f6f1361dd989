#include <windows.h>
#include <gtest/gtest.h>
#include <vector>
#include "support/Pump.h"
#include "ui/Timer.h"

// Timing under Wine is coarse: each check leaves at least 100 ms either side of the moment
// that separates the right behaviour from the wrong one.
namespace {
class TimerTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        timer.SetEnabled(false);
        timer.SetInterval(500);
        timer.OnTimer = [this](TObject* sender) {
            ++ticks;
            threads.push_back(::GetCurrentThreadId());
            EXPECT_EQ(sender, &timer);
        };
    }
    bool TickWithin(unsigned ms) { return PumpUntil([&] { return ticks > 0; }, ms); }

    TTimer timer{nullptr};
    int ticks = 0;
    std::vector<DWORD> threads;
};

TEST_F(TimerTiming, TicksOnTheGuiThreadUntilSwitchedOff)
{
    timer.SetInterval(50);
    timer.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }, 2000));
    for (DWORD thread : threads) EXPECT_EQ(thread, ::GetCurrentThreadId());

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    const int before = ticks;
    PumpFor(250);
    EXPECT_EQ(ticks, before);

    // An interval of zero runs nothing, even when on.
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.Running());
    PumpFor(150);
    EXPECT_EQ(ticks, before);
}

TEST_F(TimerTiming, SwitchingOnStartsAFullPeriod)
{
    timer.SetEnabled(true);
    PumpFor(200);
    timer.SetEnabled(false);
    timer.SetEnabled(true);  // off and on again: the 200 ms gone count no more
    EXPECT_FALSE(TickWithin(380));
    EXPECT_TRUE(TickWithin(1000));
}

TEST_F(TimerTiming, ChangingTheIntervalWhileOnRestartsTheCountdown)
{
    timer.SetEnabled(true);
    PumpFor(300);
    timer.SetInterval(600);  // the old period would end in 200 ms, the new one in 600
    EXPECT_FALSE(TickWithin(450));
    EXPECT_TRUE(TickWithin(1000));
}

TEST_F(TimerTiming, SettingTheStateItHasChangesNothing)
{
    timer.SetEnabled(true);
    PumpFor(300);
    timer.SetEnabled(true);  // the countdown goes on: a tick in about 200 ms, not 500
    timer.SetInterval(500);
    EXPECT_TRUE(TickWithin(380));
}
}  // namespace
