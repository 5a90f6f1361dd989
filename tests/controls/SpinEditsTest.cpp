// The spin edits as the user drives them: text typed into the field, the focus leaving it,
// and the delay timer ticking on the message loop.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "controls/ZelmoSpinEdit.h"
#include "controls/ZelmoSpinEditD.h"
#include "controls/ZelmoSpinEditSplit.h"
#include "ui/Exceptions.h"
#include "ui/UiFixture.h"

namespace {
// Base of the cases. Place() gives the form to the control as constructor argument and as parent;
// no case deletes what it has placed.
class SpinEdits : public ShownForm {
protected:
    template <class T>
    T* Place()
    {
        auto* control = new T(form.get());
        control->SetParent(form.get());
        control->SetBounds(10, 10, control->Width(), control->Height());
        return control;
    }
    // One WM_SETTEXT replaces the whole text, so a call counts as a single change, unlike
    // keystrokes: the timing case types three texts and expects three OnChange calls.
    static void Type(TWinControl* edit, const wchar_t* text)
    {
        ::SendMessageW(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
};

struct MarkCase {
    const char* name;
    int minValue, maxValue;
    const wchar_t* text;
    bool red;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class SpinEditMark : public SpinEdits, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(SpinEditMark, AValueOutsideTheLimitsTurnsRedAndIsNotReported)
{
    const MarkCase& c = GetParam();
    auto* spin = Place<TZelmoSpinEdit>();
    spin->SetMinValue(c.minValue);
    spin->SetMaxValue(c.maxValue);
    int changes = 0;
    // Attached after the limits are set, so the count holds nothing but what the typed text
    // causes.
    spin->OnChange = [&](TObject*) { ++changes; };
    Type(spin, c.text);
    EXPECT_EQ(spin->Color(), c.red ? clRed : clWindow);
    EXPECT_EQ(changes, c.red ? 0 : 1);
}

// The limits belong to the range: 1 and 1000000 pass, 0 and 2000000 are marked. Limits of 0 and 0
// are real limits too and leave 0 as the one allowed value, so 5 and -1 turn red. The lambda makes
// the row's name part of the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, SpinEditMark,
    ::testing::Values(MarkCase{"AboveMax", 1, 1000000, L"2000000", true}, MarkCase{"BelowMin", 1, 1000000, L"0", true},
                      MarkCase{"AtMax", 1, 1000000, L"1000000", false}, MarkCase{"AtMin", 1, 1000000, L"1", false},
                      // Not a number reads as the minimum, which is inside.
                      MarkCase{"NotANumber", 1, 1000000, L"abc", false},
                      MarkCase{"BothLimitsZeroZero", 0, 0, L"0", false},
                      MarkCase{"BothLimitsZeroOther", 0, 0, L"5", true},
                      MarkCase{"BothLimitsZeroNegative", 0, 0, L"-1", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinEdits, LeavingTheFieldClampsARedValueWhichIsThenReported)
{
    auto* spin = Place<TZelmoSpinEdit>();
    spin->SetMinValue(1);
    spin->SetMaxValue(1000000);
    std::vector<int> reported;
    spin->OnChange = [&](TObject*) { reported.push_back(spin->Value()); };
    Type(spin, L"2000000");
    ASSERT_EQ(spin->Color(), clRed);
    ::SendMessageW(spin->Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(spin->Text(), L"1000000");
    EXPECT_EQ(spin->Color(), clWindow);
    // One entry shows both halves: 2000000 went unreported while red, and the clamp on losing
    // focus reported 1000000.
    EXPECT_EQ(reported, std::vector<int>{1000000});

    // What the user sees: the edit's background in the colour of the mark.
    Type(spin, L"0");
    ::RedrawWindow(spin->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    // RDW_UPDATENOW had the edit painted before RedrawWindow returned, so the pixel can be read
    // without running the message loop.
    HDC dc = ::GetDC(spin->Handle());
    RECT client{};
    ::GetClientRect(spin->Handle(), &client);
    const COLORREF background = ::GetPixel(dc, client.right - 2, client.bottom / 2);
    ::ReleaseDC(spin->Handle(), dc);
    EXPECT_EQ(background, RGB(255, 0, 0));
}

TEST_F(SpinEdits, SplitFitsItsWidthToTheEndLabelAndKeepsItsOrder)
{
    auto* split = new TZelmoSpinEditSplit(form.get());
    split->SetCaption1(L"Check every");
    split->SetCaption2(L"sec");
    split->SetBounds(34, 38, 143, 23);
    split->SetParent(form.get());
    TLabel* front = split->LabelFront();
    TLabel* end = split->LabelEnd();
    TZelmoSpinEdit* spin = split->Spin();
    EXPECT_TRUE(split->Initialized);
    EXPECT_EQ(front->Name(), L"LabelFront");
    EXPECT_EQ(spin->Name(), L"Spin");
    EXPECT_EQ(end->Name(), L"LabelEnd");

    // With label widths f and e, the checks below put the spin at f + 9 and the end label at f + 9
    // + 50 + 6 = f + 65. The panel is then f + e + 67 wide, whatever width SetBounds was given.
    EXPECT_EQ(split->Width(), end->Left() + end->Width() + 2);
    EXPECT_EQ(front->Left(), 0);
    // The front label's right margin 6 and the spin's left margin 3.
    EXPECT_EQ(spin->Left(), front->Left() + front->Width() + 9);
    EXPECT_EQ(spin->Width(), 50);
    EXPECT_EQ(end->Left(), spin->Left() + spin->Width() + 6);
    // Docked: the front label keeps its margins of 3 above and below, the others fill the height.
    EXPECT_EQ(front->Top(), 3);
    EXPECT_EQ(front->Height(), 23 - 6);
    EXPECT_EQ(spin->Top(), 0);
    EXPECT_EQ(spin->Height(), 23);
    EXPECT_EQ(end->Height(), 23);
    EXPECT_TRUE(::GetWindowLongW(front->Handle(), GWL_STYLE) & SS_CENTERIMAGE);
    EXPECT_TRUE(::GetWindowLongW(end->Handle(), GWL_STYLE) & SS_CENTERIMAGE);

    // A longer caption widens the panel at once.
    const int before = split->Width();
    split->SetCaption2(L"seconds");
    EXPECT_GT(split->Width(), before);
    EXPECT_EQ(split->Width(), end->Left() + end->Width() + 2);
}

TEST_F(SpinEdits, SplitHandsAFontChangeToItsChildrenAndFitsAgain)
{
    auto* split = Place<TZelmoSpinEditSplit>();
    split->SetCaption1(L"Check every");
    split->SetCaption2(L"sec");
    const int before = split->Width();
    // The font is changed in place and no setter of the panel follows, so the panel has to notice
    // the change, pass it on and measure its labels again.
    split->Font().SetHeight(-24);
    EXPECT_EQ(split->LabelFront()->Font().Height(), -24);
    EXPECT_EQ(split->Spin()->Font().Height(), -24);
    EXPECT_EQ(split->LabelEnd()->Font().Height(), -24);
    EXPECT_GT(split->Width(), before);
    EXPECT_EQ(split->Width(), split->LabelEnd()->Left() + split->LabelEnd()->Width() + 2);
}

TEST_F(SpinEdits, SplitValueWritesTheInnerSpinClampedAndItsChangeRuns)
{
    auto* split = Place<TZelmoSpinEditSplit>();
    split->Spin()->SetMinValue(1);
    split->Spin()->SetMaxValue(100);
    std::vector<int> reported;
    split->Spin()->OnChange = [&](TObject*) { reported.push_back(split->Value()); };
    // Unlike typed text, a value written by code is clamped at once: 500 becomes 100, and the
    // handler already reads 100.
    split->SetValue(500);
    EXPECT_EQ(split->Spin()->Text(), L"100");
    split->SetValue(42);
    EXPECT_EQ(split->Value(), 42);
    EXPECT_EQ(reported, (std::vector<int>{100, 42}));
}

// ------------------------------------------------------------------------ the delayed report
class DelayedSpin : public SpinEdits {
protected:
    // Each case starts with a placed spin, no countdown running and empty records. OnChange counts
    // changes as they happen; OnChanged, a delay later, stores the time and text of each report.
    void SetUp() override
    {
        SpinEdits::SetUp();
        spin = Place<TZelmoSpinEditD>();
        spin->StopTimer();  // the report due one delay after creation is not what these cases watch
        spin->OnChange = [this](TObject*) { ++changes; };
        spin->OnChanged = [this](TObject* sender) {
            EXPECT_EQ(sender, spin);
            reports.push_back({::GetTickCount64(), spin->Text()});
        };
    }
    struct TReport {
        ULONGLONG At;
        std::wstring Text;
    };
    TZelmoSpinEditD* spin = nullptr;
    int changes = 0;
    std::vector<TReport> reports;
};

TEST_F(DelayedSpin, ANewSpinReportsOnceOneDelayAfterItsCreation)
{
    // A second spin, because SetUp has stopped the first report of the fixture's own.
    auto* fresh = Place<TZelmoSpinEditD>();
    EXPECT_EQ(fresh->Delay(), 1200);
    int reported = 0;
    fresh->OnChanged = [&](TObject*) { ++reported; };
    EXPECT_TRUE(PumpUntil([&] { return reported == 1; }, 3000));
    // Longer than the delay of 1200, so a timer that kept repeating would report again here.
    PumpFor(1400);
    EXPECT_EQ(reported, 1);
}

// The case that bounds how late the report may come; the others only wait for reports or see
// that none comes.
class DelayedSpinTiming : public DelayedSpin {};

TEST_F(DelayedSpinTiming, ThreeQuickChangesGiveThreeChangeEventsAndOneReportADelayAfterTheLast)
{
    spin->SetMaxValue(100);
    // The changes come 250 ms apart, inside the delay, so each has to restart the countdown. One
    // running from the first change would end at 600 ms, about 100 ms after the third, and miss
    // the lower bound below.
    spin->SetDelay(600);
    ULONGLONG last = 0;
    for (const wchar_t* text : {L"1", L"2", L"3"}) {
        Type(spin, text);
        last = ::GetTickCount64();
        PumpFor(250);
    }
    EXPECT_EQ(changes, 3);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }, 3000));
    // The difference is unsigned: a report from before the last change would wrap to a huge
    // number, pass this line and fail the next.
    EXPECT_GE(reports[0].At - last, 600u - 20u);  // the timer's resolution
    EXPECT_LT(reports[0].At - last, 600u + 800u);
    PumpFor(800);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Text, L"3");
}

TEST_F(DelayedSpin, AValueBeyondTheMaximumIsClampedAndReportedTwice)
{
    spin->SetDelay(300);
    spin->SetMinValue(5);
    spin->SetMaxValue(50);
    Type(spin, L"70");
    // 70 is cut to 50 when the first delay ends, and a second report with the same text follows a
    // full delay later.
    ASSERT_TRUE(PumpUntil([&] { return reports.size() == 2; }, 3000));
    EXPECT_EQ(reports[0].Text, L"50");  // already clamped when first reported
    EXPECT_EQ(reports[1].Text, L"50");
    EXPECT_GE(reports[1].At - reports[0].At, 300u - 20u);
    PumpFor(600);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(DelayedSpin, BelowTheMinimumIsRaisedUnlessTheMinimumIsZero)
{
    spin->SetDelay(200);
    spin->SetMinValue(5);
    spin->SetMaxValue(50);
    Type(spin, L"2");
    ASSERT_TRUE(PumpUntil([&] { return reports.size() == 2; }, 3000));
    EXPECT_EQ(spin->Text(), L"5");

    // Without this the two old reports would stay, and the wait for a size of exactly 1 would run
    // out.
    reports.clear();
    // With a minimum of 0 there is no lower check on the delayed report: -7 stays as typed and is
    // reported once, where 2 under a minimum of 5 gave two reports.
    spin->SetMinValue(0);
    Type(spin, L"-7");
    ASSERT_TRUE(PumpUntil([&] { return reports.size() == 1; }, 3000));
    PumpFor(400);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(spin->Text(), L"-7");
}

TEST_F(DelayedSpin, StopTimerDropsThePendingReport)
{
    spin->SetDelay(200);
    spin->SetMaxValue(100);
    spin->SetValue(12);
    EXPECT_EQ(changes, 1);
    // OnChange has already run; stopping the timer takes back the delayed report alone.
    spin->StopTimer();
    PumpFor(500);
    EXPECT_TRUE(reports.empty());
}

TEST_F(DelayedSpin, ANegativeDelayIsStoredAndRefusedAndNoDelayArmsNothing)
{
    spin->SetMaxValue(100);
    spin->SetDelay(200);
    // The value is stored before the exception leaves, so a caller that catches it is left with a
    // delay of -1, which turns the delayed report off.
    EXPECT_THROW(spin->SetDelay(-1), ERangeError);
    EXPECT_EQ(spin->Delay(), -1);
    Type(spin, L"4");  // a delay below 1 arms no countdown
    PumpFor(400);
    EXPECT_TRUE(reports.empty());

    spin->SetDelay(0);
    Type(spin, L"5");
    PumpFor(400);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(changes, 2);
}
}  // namespace
