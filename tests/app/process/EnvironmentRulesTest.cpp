// A program's own variables: the lines as stored and typed, which lines are refused, and how
// they are laid over Vivorin's variables.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/process/EnvironmentRules.h"

namespace {
using TLines = std::vector<std::wstring>;

TEST(EnvironmentRules, SplitsStoredAndTypedLinesAndRefusesThoseWithoutANameOrEquals)
{
    EXPECT_EQ(SplitEnvironmentLines(L"A=1\tB=2"), (TLines{L"A=1", L"B=2"}));
    EXPECT_EQ(SplitEnvironmentLines(L"A=1\r\n\r\nB=2\nC=\r"), (TLines{L"A=1", L"B=2", L"C="}));
    EXPECT_EQ(SplitEnvironmentLines(L"  \t"), TLines{});
    EXPECT_EQ(JoinEnvironmentLines({L"A=1", L"B=2"}), L"A=1\tB=2");
    const std::pair<const wchar_t*, bool> lines[] = {
        {L"A=1", true}, {L"A=", true}, {L"PATH=C:\\x;%PATH%", true}, {L"A=b=c", true},
        {L"A", false},  {L"=1", false}, {L"=", false},
    };
    for (const auto& [line, valid] : lines) EXPECT_EQ(EnvironmentLineValid(line), valid) << testing::PrintToString(std::wstring(line));
    EXPECT_EQ(InvalidEnvironmentLines({L"A=1", L"oops", L"=2"}), (TLines{L"oops", L"=2"}));
}

TEST(EnvironmentRules, ExpandsFromWhatStandsBeforeAndALaterLineWins)
{
    const TLines base = {L"=C:=C:\\work", L"Path=C:\\Windows", L"TEMP=C:\\t"};
    struct TCase {
        TLines Lines;
        TLines Expected;
    };
    const TCase cases[] = {
        // Vivorin's own: nothing added, sorted without case, the drive entry first.
        {{}, {L"=C:=C:\\work", L"Path=C:\\Windows", L"TEMP=C:\\t"}},
        // A name in any case replaces the variable under its new spelling.
        {{L"PATH=C:\\tools;%PATH%"}, {L"=C:=C:\\work", L"PATH=C:\\tools;C:\\Windows", L"TEMP=C:\\t"}},
        // Each line sees the ones before it, not those after.
        {{L"A=1", L"B=%a%2", L"A=%B%3", L"C=%D%", L"D=4"},
         {L"=C:=C:\\work", L"A=123", L"B=12", L"C=%D%", L"D=4", L"Path=C:\\Windows", L"TEMP=C:\\t"}},
        // An unknown name stays; its closing sign may open the next; a lone sign stays.
        {{L"X=%nope%%TEMP%% 100%"}, {L"=C:=C:\\work", L"Path=C:\\Windows", L"TEMP=C:\\t", L"X=%nope%C:\\t% 100%"}},
        // A line refused is left out; an empty value stays empty.
        {{L"oops", L"E="}, {L"=C:=C:\\work", L"E=", L"Path=C:\\Windows", L"TEMP=C:\\t"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(MergeEnvironment(base, c.Lines), c.Expected) << testing::PrintToString(c.Lines);
}

TEST(EnvironmentRules, TheBlockEndsEachVariableAndItselfWithANul)
{
    const std::wstring block = EnvironmentBlock({L"A=1", L"B=2"});
    EXPECT_EQ(block, std::wstring(L"A=1\0B=2\0\0", 9));
    EXPECT_EQ(EnvironmentBlockVariables(block.c_str()), (TLines{L"A=1", L"B=2"}));
    EXPECT_EQ(EnvironmentBlock({}), std::wstring(L"\0\0", 2));
    EXPECT_EQ(EnvironmentBlockVariables(L""), TLines{});
}
}  // namespace

TEST(EnvironmentRules, AnExpandedValueIsBoundedAndTheOverlongLineNamed)
{
    const std::vector<std::wstring> base = {L"PATH=C:\\Windows"};
    // A line that repeats itself doubles: 2^20 times its text without a bound.
    std::vector<std::wstring> lines = {L"X=0123456789abcdef"};
    for (int i = 0; i < 20; ++i) lines.push_back(L"X=%X%%X%");
    lines.push_back(L"Y=after");
    const std::vector<std::wstring> merged = MergeEnvironment(base, lines);
    EXPECT_EQ(OverlongEnvironmentName(base, lines), L"X");
    for (const std::wstring& variable : merged) EXPECT_LE(variable.size(), kMaxExpandedValue + 2);
    // The last value that fitted is kept, and the lines after it still count.
    const auto x = std::find_if(merged.begin(), merged.end(), [](const std::wstring& v) { return v.starts_with(L"X="); });
    ASSERT_NE(x, merged.end());
    EXPECT_EQ(x->size(), 2 + 16u * 2048);  // 11 doublings of 16 characters: 32 Ki, the most that fits
    EXPECT_NE(std::find(merged.begin(), merged.end(), L"Y=after"), merged.end());

    const struct {
        std::wstring Line;
        std::wstring Overlong;
    } cases[] = {
        {L"A=" + std::wstring(kMaxExpandedValue, L'a'), L""},
        {L"A=" + std::wstring(kMaxExpandedValue + 1, L'a'), L"A"},
        {L"B=%PATH%" + std::wstring(kMaxExpandedValue - 10, L'b'), L""},
        {L"B=%PATH%" + std::wstring(kMaxExpandedValue - 9, L'b'), L"B"},
    };
    for (const auto& c : cases) EXPECT_EQ(OverlongEnvironmentName(base, {c.Line}), c.Overlong) << c.Line.size();
}
