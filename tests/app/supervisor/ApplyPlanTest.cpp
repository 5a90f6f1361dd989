// What applying a list does to the watched list: a table of a file against a list and the
// changes it gives.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/supervisor/ApplyPlan.h"
#include "app/supervisor/ProgramFile.h"

namespace {
// Fields not set here keep their defaults, so two programs made with the same path can differ only
// in their delay.
TProgramSettings PlanProgram(const wchar_t* path, int delay = 10)
{
    TProgramSettings settings;
    settings.Path = path;
    settings.Delay = delay;
    return settings;
}

// One row of the table. From has one entry for each wanted program: its index in Current, or kNew
// when nothing there matches.
struct TPlanCase {
    const char* What;
    std::vector<TProgramSettings> Current;
    std::vector<TProgramSettings> Wanted;
    // In the expected order: changes and additions follow the wanted list, and removals come last.
    std::vector<std::wstring> Lines;
    std::vector<size_t> From;  // per wanted program
    // Indices into Current, not Wanted: dropping other.exe from {first, other} gives 1.
    std::vector<size_t> Removed;
};
}  // namespace

TEST(ApplyPlanTest, AFileAgainstTheListGivesTheseChanges)
{
    constexpr size_t kNew = TApplyPlan::kNew;
    const auto first = PlanProgram(L"C:\\a\\first.exe");
    const auto target = PlanProgram(L"C:\\a\\target.exe", 1);
    const auto other = PlanProgram(L"C:\\b\\other.exe");
    const auto third = PlanProgram(L"C:\\c\\third.exe");
    auto targetChanged = PlanProgram(L"c:\\A\\TARGET.exe", 7);
    // Puts back the path exactly as target has it, so the delay, 1 -> 7, is the only difference
    // left.
    targetChanged.Path = target.Path;
    auto targetTwice = target;
    targetTwice.Delay = 7;
    // A second changed field, to show that both land on one line; the 5 in the expected "stopWait
    // 5 -> 9" is the default.
    targetTwice.StopWait = 9;
    auto targetOtherCase = target;
    targetOtherCase.Path = L"C:\\A\\Target.EXE";

    // Places in the texts count from 1, while From counts from 0. Moving other.exe from the end to
    // the front gives From {2, 0, 1} but a single "moved" line, as the two programs pushed down
    // are not reported.
    const TPlanCase cases[] = {
        {"the same list", {first, target}, {first, target}, {}, {0, 1}, {}},
        {"both empty", {}, {}, {}, {}, {}},
        {"one added at the end", {first}, {first, third}, {L"added third.exe"}, {0, kNew}, {}},
        {"one removed", {first, other}, {first}, {L"removed other.exe"}, {0}, {1}},
        {"one changed", {first, target}, {first, targetChanged}, {L"changed target.exe: delay 1 -> 7"}, {0, 1}, {}},
        {"several changes on one line",
         {target},
         {targetTwice},
         {L"changed target.exe: delay 1 -> 7, stopWait 5 -> 9"},
         {0},
         {}},
        {"matched without case, the new case a change",
         {target},
         {targetOtherCase},
         {L"changed Target.EXE: path \"C:\\a\\target.exe\" -> \"C:\\A\\Target.EXE\""},
         {0},
         {}},
        {"added, removed and changed at once",
         {first, target, other},
         {first, targetChanged, third},
         {L"changed target.exe: delay 1 -> 7", L"added third.exe", L"removed other.exe"},
         {0, 1, kNew},
         {2}},
        {"all removed", {first, other}, {}, {L"removed first.exe", L"removed other.exe"}, {}, {0, 1}},
        {"only the order", {first, target, other}, {other, first, target}, {L"moved other.exe to place 1"}, {2, 0, 1}, {}},
        {"two swapped", {first, target}, {target, first}, {L"moved target.exe to place 1"}, {1, 0}, {}},
    };
    for (const TPlanCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TApplyPlan plan = PlanApply(c.Current, c.Wanted);
        EXPECT_EQ(plan.Lines, c.Lines);
        // A change of order alone also makes the plan not empty, since it gives a line.
        EXPECT_EQ(plan.Empty(), c.Lines.empty());
        // Has to stop the test on a mismatch, because the loop below indexes plan.Programs by the
        // wanted list.
        ASSERT_EQ(plan.Programs.size(), c.Wanted.size());
        for (size_t i = 0; i < c.Wanted.size(); ++i) {
            EXPECT_EQ(plan.Programs[i].From, c.From[i]) << i;
            EXPECT_TRUE(plan.Programs[i].Settings == c.Wanted[i]);
        }
        EXPECT_EQ(plan.Removed, c.Removed);
    }
    EXPECT_EQ(PlanAnswerText(PlanApply({first}, {first})), L"no change");
    // first.exe slips from place 1 to place 2 here, yet no "moved" line appears, because only the
    // program added ahead of it pushed it down.
    EXPECT_EQ(PlanAnswerText(PlanApply({first, other}, {third, first})), L"added third.exe\nremoved other.exe");
}

TEST(ApplyPlanTest, OnlyAChangeOfHowItStartsWaitsForTheNextStart)
{
    const auto target = PlanProgram(L"C:\\a\\target.exe");
    auto later = target;
    later.Delay = 3;
    // Built on later, so it differs from target in both the delay and the arguments; the arguments
    // are what must set StartChanged, as the delay alone leaves it false.
    auto startsOtherwise = later;
    startsOtherwise.Arguments = L"--port 81";
    TApplyPlan plan = PlanApply({target}, {later});
    EXPECT_TRUE(plan.Programs[0].Changed);
    EXPECT_FALSE(plan.Programs[0].StartChanged);
    plan = PlanApply({target}, {startsOtherwise});
    EXPECT_TRUE(plan.Programs[0].StartChanged);
    plan = PlanApply({target}, {target});
    EXPECT_FALSE(plan.Programs[0].Changed);
}

TEST(ApplyPlanTest, TheExportAppliedToItsOwnListIsNoChange)
{
    auto a = PlanProgram(L"C:\\a\\first.exe");
    // The two tabs in a row enclose an empty entry. If export or reading dropped it, the text
    // would differ and the plan would report a change.
    a.Environment = L"A=1\t\tB=2";  // a blank line kept from an older dialog
    a.Window = 1;
    auto b = PlanProgram(L"C:\\a\\second.exe", 30);
    // Names the other program by its path, so this reference has to survive the round trip as
    // well.
    b.StartAfter = a.Path;
    const std::vector<TProgramSettings> list = {a, b};
    const TProgramFile file = ReadProgramFile(ExportPrograms(list));
    // Stops here if the exported text cannot be read back, before its programs are compared with
    // the list.
    ASSERT_EQ(file.Error, L"");
    const TApplyPlan plan = PlanApply(list, file.Programs);
    EXPECT_TRUE(plan.Empty()) << (plan.Lines.empty() ? "" : "a line");
    EXPECT_FALSE(plan.Programs[0].Changed);
}
