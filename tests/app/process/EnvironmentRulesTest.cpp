// A program's own variables: the lines as stored and typed, which lines are refused, and how
// they are laid over Vivorin's variables.
#include <gtest/gtest.h>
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
