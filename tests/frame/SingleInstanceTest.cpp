// One copy per user and session: the first holder of the name serves, a later one finds it by the
// user's SID, asks it to show itself and is told it is not the first. Both ends in this process,
// under a name of their own, so no running Vivorin is met.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "frame/SingleInstance.h"
#include "io/UserSecurity.h"
#include "support/Pump.h"

namespace {
TEST(SingleInstance, ASecondCopyIsNotFirstAndAsksTheFirstToShowItself)
{
    const std::wstring name = L"VivorinSingleTest" + std::to_wstring(::GetCurrentProcessId());
    TSingleInstance first(name);
    ASSERT_TRUE(first.First());
    EXPECT_EQ(first.Name(), name + L"-" + CurrentUserSidText());
    int shown = 0;
    {
        TSingleInstance early(name);
        EXPECT_FALSE(early.First());
        // Before the first serves, there is nothing to ask: the wait ends at its bound.
        EXPECT_FALSE(early.HandOver(100));
    }
    first.Serve([&] { ++shown; });
    TSingleInstance second(name);
    EXPECT_FALSE(second.First());
    EXPECT_TRUE(second.HandOver(1000));
    EXPECT_TRUE(PumpUntil([&] { return shown == 1; }, 2000));

    // Another name is another program: it is first.
    TSingleInstance other(name + L"Other");
    EXPECT_TRUE(other.First());
}
}  // namespace
