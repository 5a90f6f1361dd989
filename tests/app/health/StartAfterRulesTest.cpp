// "Start after": the boot start waits for the other program to run, and to be healthy when it
// has a check, at most its limit; circles are found and broken at their latest program.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/watch/StartAfterRules.h"

namespace {
struct TWaitCase {
    const char* Name;
    TStartAfterFacts Facts;
    TStartAfterStep Step;
};

TStartAfterFacts Facts(bool runs, bool hasCheck, bool healthy, double waited)
{
    TStartAfterFacts facts;
    facts.Listed = true;
    facts.Runs = runs;
    facts.HasCheck = hasCheck;
    facts.Healthy = healthy;
    facts.WaitedSeconds = waited;
    facts.WaitLimit = 60;
    return facts;
}

TEST(StartAfterRules, WaitsForRunningAndHealthyAtMostItsLimit)
{
    const std::vector<TWaitCase> cases = {
        {"not running yet", Facts(false, false, false, 0), TStartAfterStep::Wait},
        {"runs", Facts(true, false, false, 1), TStartAfterStep::Start},
        {"runs, its check not answered yet", Facts(true, true, false, 10), TStartAfterStep::Wait},
        {"runs and is healthy", Facts(true, true, true, 10), TStartAfterStep::Start},
        {"the limit reached", Facts(false, false, false, 60), TStartAfterStep::StartAnyway},
        {"the limit reached, not healthy", Facts(true, true, false, 61), TStartAfterStep::StartAnyway},
        {"no longer in the list", TStartAfterFacts{}, TStartAfterStep::Start},
    };
    for (const TWaitCase& c : cases) EXPECT_EQ(DecideStartAfter(c.Facts), c.Step) << c.Name;
}

TEST(StartAfterRules, CirclesAreRefusedAndBrokenAtTheLatestProgram)
{
    const std::vector<TStartOrder> list = {
        {L"C:\\a.exe", L""}, {L"C:\\b.exe", L"c:/A.EXE"}, {L"C:\\c.exe", L"C:\\b.exe"}, {L"C:\\d.exe", L""}};
    EXPECT_TRUE(StartAfterMakesCircle(list, 0, L"C:\\b.exe")) << "a after b after a";
    EXPECT_TRUE(StartAfterMakesCircle(list, 0, L"C:\\c.exe")) << "a after c after b after a";
    EXPECT_TRUE(StartAfterMakesCircle(list, 3, L"C:\\d.exe")) << "itself";
    EXPECT_FALSE(StartAfterMakesCircle(list, 0, L"C:\\d.exe"));
    EXPECT_FALSE(StartAfterMakesCircle(list, 3, L"C:\\c.exe"));
    EXPECT_FALSE(StartAfterMakesCircle(list, 0, L""));
    EXPECT_FALSE(StartAfterMakesCircle(list, 2, L"C:\\gone.exe"));

    EXPECT_EQ(StartAfterCirclesToBreak(list), std::vector<size_t>{});
    std::vector<TStartOrder> circle = list;
    circle[0].StartAfter = L"C:\\c.exe";  // a -> c -> b -> a
    circle[3].StartAfter = L"C:\\D.exe";  // d -> d
    EXPECT_EQ(StartAfterCirclesToBreak(circle), (std::vector<size_t>{2, 3}));
    // Two circles that share nothing are broken each at its own latest program.
    const std::vector<TStartOrder> two = {
        {L"a", L"b"}, {L"b", L"a"}, {L"c", L"d"}, {L"d", L"c"}, {L"e", L"a"}};
    EXPECT_EQ(StartAfterCirclesToBreak(two), (std::vector<size_t>{1, 3}));
}
}  // namespace
