// The float spin edit: its number text, the typing filter, the keys and arrows, and the bounds
// applied when the focus leaves.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <limits>
#include "controls/FloatSpinEdit.h"
#include "support/ModalRecorder.h"
#include "ui/Button.h"
#include "ui/Exceptions.h"
#include "ui/FormatSettings.h"
#include "ui/UiFixture.h"

namespace {
// Checks the number formatting and character filter behind a float spin edit, then the control
// itself on a shown form. The fixture sends typing, pasting and key presses as messages to the
// inner edit box, clicks to the inner arrows, and counts OnChange. Direct sets, keys and arrows
// are clamped to the bounds at once, whereas typed text is taken as it stands and clamped only
// when the focus moves to a second control. Many tests check value, shown text and event count
// separately, because the text may differ from the value and a value already held raises no event.
struct RealCase {
    int decimals;
    double x;
    const wchar_t* text;
};

TEST(RealToStr, CutsToTheDecimalsAndDropsTrailingZeros)
{
    const RealCase cases[] = {
        {2, 1.5, L"1.5"},      {2, 2, L"2"},          {2, 100, L"100"},     {2, 0.001, L"0"},
        {2, -0.25, L"-0.25"},  {2, -0.001, L"0"},     {2, 9.999, L"10"},    {4, 3.14159, L"3.1416"},
        // Rounded on the 16 significant digits, halves away from zero, not on the binary value.
        {2, 2.675, L"2.68"},   {2, -2.675, L"-2.68"}, {1, 0.05, L"0.1"},
        // Halves to the even neighbour with no decimals.
        {0, 2.5, L"2"},        {0, 3.5, L"4"},        {0, -0.4, L"0"},      {0, 1234.6, L"1235"},
        // More than 16 digits before the point: the exponent form, whose exponent the cut drops.
        {2, 1.5e20, L"1.5"},
    };
    for (const RealCase& c : cases)
        EXPECT_EQ(RealToStr(c.decimals, c.x), c.text) << c.decimals << " decimals of " << c.x;

    // Replaces the decimal separator for the rest of the test; the cases above rely on the point.
    TFormatSettingsScope comma(TFormatSettings{L','});
    EXPECT_EQ(RealToStr(2, 1.5), L"1,5");
    EXPECT_EQ(RealToStr(2, 3), L"3");
}

TEST(RealToStr, NotANumberAndInfinityFailTheirAssertions)
{
    // Gives the assertion's text, or "(none)" if the call returns normally, so that a missing
    // assertion also fails the comparison.
    auto failure = [](int decimals, double x) {
        try {
            RealToStr(decimals, x);
        } catch (const EAssertionFailed& e) {
            return e.Text();
        }
        return std::wstring(L"(none)");
    };
    EXPECT_EQ(failure(2, std::numeric_limits<double>::quiet_NaN()), L"Float is NAN!");
    EXPECT_EQ(failure(0, std::numeric_limits<double>::quiet_NaN()), L"Float is NAN!");
    // Infinity passes the NaN check and fails later, when its text turns out to hold no separator
    // to cut at.
    EXPECT_EQ(failure(2, std::numeric_limits<double>::infinity()), L"Decimal separator not found!");
}

TEST(IsValidFloatChar, LetsControlCharactersSignsDigitsAndTheSeparatorThrough)
{
    // The control characters must pass or editing keys would stop working: \b is Backspace and
    // \x16 is what Ctrl+V sends. \x1F is the last one before the space.
    for (wchar_t c : {L'\b', L'\x16', L'\x1F', L'+', L'-', L'0', L'9', L'.'}) EXPECT_TRUE(IsValidFloatChar(c)) << int(c);
    // The slash and the colon are the direct neighbours of 0 and 9, and \x2212 is the typographic
    // minus, which is not taken for the hyphen.
    for (wchar_t c : {L' ', L',', L'a', L'e', L'/', L':', L'\x7F', L'\x100', L'\x2212'})
        EXPECT_FALSE(IsValidFloatChar(c)) << int(c);
    TFormatSettingsScope comma(TFormatSettings{L','});
    // The separator is looked up at each call, so the comma and the point swap roles with the
    // settings.
    EXPECT_TRUE(IsValidFloatChar(L','));
    EXPECT_FALSE(IsValidFloatChar(L'.'));
}

class FloatSpin : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        spin = new TFloatSpinEdit(form.get());
        spin->SetParent(form.get());
        // Moves the control but keeps the size it was created with, which a test below checks.
        spin->SetBounds(10, 10, spin->Width(), spin->Height());
        spin->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, spin);
            ++changes;
        };
        // Gives the focus somewhere to go, since the bounds on typed text apply only when the edit
        // box loses it.
        other = new TButton(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 60, 80, 25);
        PumpFor(10);
    }
    HWND Edit() const { return spin->EditBox->Handle(); }
    void TypeChar(wchar_t c) { ::SendMessageW(Edit(), WM_CHAR, c, 1); }
    // Replaces the whole text at once and sends no WM_CHAR, so the typing filter does not see it.
    void Paste(const wchar_t* text) { ::SendMessageW(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
    std::wstring Text() const { return spin->EditBox->Text(); }
    // A key as the user presses it, with Shift, Ctrl or Alt held as the thread's key state says.
    void PressKey(WORD key, TShiftState shift)
    {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        // The high bit of a key's byte marks it as held down.
        state[VK_SHIFT] = (shift & ssShift) ? 0x80 : 0;
        state[VK_CONTROL] = (shift & ssCtrl) ? 0x80 : 0;
        state[VK_MENU] = (shift & ssAlt) ? 0x80 : 0;
        ::SetKeyboardState(state);
        ::SendMessageW(Edit(), WM_KEYDOWN, key, 1);
        // Released again, or the following keys would still count as pressed with Shift, Ctrl or
        // Alt.
        state[VK_SHIFT] = state[VK_CONTROL] = state[VK_MENU] = 0;
        ::SetKeyboardState(state);
    }

    TFloatSpinEdit* spin = nullptr;
    TButton* other = nullptr;
    int changes = 0;
};

TEST_F(FloatSpin, ANewControlShowsZeroPointZeroWithItsDefaultBounds)
{
    // This is a starting text and not a formatted value: RealToStr drops trailing zeros and would
    // give "0".
    EXPECT_EQ(Text(), L"0.0");
    EXPECT_EQ(spin->Value(), 0.0);
    EXPECT_EQ(spin->MinValue, -10.0);
    EXPECT_EQ(spin->MaxValue, 10.0);
    EXPECT_EQ(spin->Increment, 0.1);
    EXPECT_EQ(spin->Decimals, 2);
    EXPECT_EQ(spin->Width(), 75);
    EXPECT_EQ(spin->Height(), 21);
    // The arrows on the right, the edit box filling the rest.
    EXPECT_EQ(spin->UpDown->Left() + spin->UpDown->Width(), spin->ClientWidth());
    EXPECT_EQ(spin->UpDown->Height(), spin->ClientHeight());
    EXPECT_EQ(spin->EditBox->Width(), spin->ClientWidth() - spin->UpDown->Width());
}

TEST_F(FloatSpin, SetValueStoresTheClampedValueAndShowsItsDecimals)
{
    struct TCase {
        double Set, Stored;
        const wchar_t* Shown;
    };
    // The value keeps its full precision and only the text is cut to two decimals. NaN ends up at
    // the minimum, -10.
    const TCase cases[] = {{3.14159, 3.14159, L"3.14"}, {12, 10, L"10"},  {-20, -10, L"-10"},
                           {std::numeric_limits<double>::quiet_NaN(), -10, L"-10"}, {0.5, 0.5, L"0.5"}};
    for (const TCase& c : cases) {
        // Puts a different value in first, so that each case is a real change. The counter is
        // reset afterwards to leave this step out.
        spin->SetValue(0);
        changes = 0;
        spin->SetValue(c.Set);
        EXPECT_EQ(spin->Value(), c.Stored) << c.Set;
        EXPECT_EQ(Text(), c.Shown) << c.Set;
        EXPECT_EQ(changes, 1) << c.Set;
        // The comparison uses the clamped value: a second 12 becomes 10, which is already held, so
        // no event follows. The same goes for NaN and -10.
        spin->SetValue(c.Set);  // the value already held: no event
        EXPECT_EQ(changes, 1) << c.Set;
    }
    spin->SetValue(3.14159);
    // Formats the stored 3.14159 afresh with four decimals, which the shown "3.14" could not
    // supply.
    EXPECT_EQ(spin->ValueAsString(4), L"3.1416");
    EXPECT_EQ(spin->ValueAsString(), L"3.14");
    spin->Decimals = 0;
    spin->SetValue(2.5);
    // With no decimals, halves go to the even neighbour: 2.5 shows 2 and 3.5 shows 4.
    EXPECT_EQ(Text(), L"2");
    spin->SetValue(3.5);
    EXPECT_EQ(Text(), L"4");
}

TEST_F(FloatSpin, KeysStepTheValueAndPagingGoesAgainstTheArrows)
{
    struct TCase {
        const char* Name;
        double From;
        WORD Key;
        TShiftState Shift;
        double To;
    };
    // A plain step is the increment, 0.1; Shift, Ctrl and the page keys go ten times as far. From
    // 9.95 a step up would reach 10.05 and is held at 10.
    const TCase cases[] = {
        {"up clamps at the maximum", 9.95, VK_UP, 0, 10},  {"up", 0, VK_UP, 0, 0.1},
        {"shift up", 0, VK_UP, ssShift, 1},                {"ctrl up", 0, VK_UP, ssCtrl, 1},
        {"alt up is a plain step", 0, VK_UP, ssAlt, 0.1},  {"down", 0, VK_DOWN, 0, -0.1},
        {"shift down", 0, VK_DOWN, ssShift, -1},           {"page up lowers", 0, VK_PRIOR, 0, -1},
        {"page down raises", 0, VK_NEXT, 0, 1},            {"home is the maximum", 0, VK_HOME, 0, 10},
        {"end is the minimum", 0, VK_END, 0, -10},         {"another key does nothing", 2, VK_RIGHT, 0, 2},
    };
    for (const TCase& c : cases) {
        spin->SetValue(c.From);
        PressKey(c.Key, c.Shift);
        // Allows for rounding in the last binary digits, since 0.1 has no exact double.
        EXPECT_DOUBLE_EQ(spin->Value(), c.To) << c.Name;
    }
    // Home and End are kept from the edit box: the caret stays where it was.
    spin->SetValue(5);
    ::SendMessageW(Edit(), EM_SETSEL, 0, 0);
    // Had the edit box received the key as well, the caret would have jumped to the end of the
    // text.
    PressKey(VK_END, 0);
    // Starts at a value that cannot be right, so a message that fills in nothing fails the test.
    DWORD caret = 99;
    ::SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    EXPECT_EQ(caret, 0u);
}

TEST_F(FloatSpin, TheArrowsStepByTheIncrementWithinTheBounds)
{
    RECT arrows{};
    ::GetClientRect(spin->UpDown->Handle(), &arrows);
    // Aims at the upper or lower half of the arrows through their client height, then lets waiting
    // messages run before the value is read.
    auto click = [&](bool up) {
        const LPARAM at = MAKELPARAM(arrows.right / 2, up ? arrows.bottom / 4 : arrows.bottom * 3 / 4);
        ::SendMessageW(spin->UpDown->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(spin->UpDown->Handle(), WM_LBUTTONUP, 0, at);
        PumpFor(10);
    };
    spin->SetValue(9.95);
    click(true);
    EXPECT_EQ(spin->Value(), 10.0);
    click(true);
    EXPECT_EQ(spin->Value(), 10.0);
    click(false);
    // The step starts from the clamped 10 and not from 10.05 or beyond, so one click down gives
    // 9.9.
    EXPECT_DOUBLE_EQ(spin->Value(), 9.9);
    spin->SetValue(-9.95);
    click(false);
    EXPECT_EQ(spin->Value(), -10.0);
}

TEST_F(FloatSpin, TypingFiltersCharactersAndTheBoundsApplyWhenTheFocusLeaves)
{
    // Catches the warning sound so that it can be counted.
    TModalRecorder recorder;
    spin->EditBox->SetFocus();
    // Entering selects the whole text, so typing replaces it.
    DWORD start = 9, end = 9;
    ::SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The length of "0.0".
    EXPECT_EQ(end, 3u);

    TypeChar(L'a');
    EXPECT_EQ(Text(), L"0.0");
    // A refused character sounds a warning and leaves text and selection alone, so the 1 typed
    // next still replaces all of "0.0".
    EXPECT_EQ(recorder.SystemSounds, std::vector<UINT>{MB_ICONWARNING});

    TypeChar(L'1');
    TypeChar(L'2');
    EXPECT_EQ(Text(), L"12");
    EXPECT_EQ(spin->Value(), 12.0);  // as typed while the focus stays
    // Leaving the edit box is what applies the bounds: the typed 12 becomes 10 in both text and
    // value, with one more event.
    other->SetFocus();
    EXPECT_EQ(Text(), L"10");
    EXPECT_EQ(spin->Value(), 10.0);
    EXPECT_EQ(changes, 3);  // 1, 12 and 10
    // Only the refused letter made a sound; the clamping is silent.
    EXPECT_EQ(recorder.SystemSounds.size(), 1u);
}

TEST_F(FloatSpin, TypingOnePointZeroFiveKeepsTheTextTheUserIsTyping)
{
    spin->EditBox->SetFocus();
    std::vector<std::wstring> shown;
    for (wchar_t c : std::wstring(L"1.05")) {
        TypeChar(c);
        shown.push_back(Text());
    }
    // Typing must not rewrite the text. If it were formatted after each key, "1." and "1.0" would
    // shrink back to "1" and 1.05 could never be entered.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"1", L"1.", L"1.0", L"1.05"}));
    EXPECT_DOUBLE_EQ(spin->Value(), 1.05);
    // One for 1 and one for 1.05; "1." and "1.0" still mean 1 and change nothing.
    EXPECT_EQ(changes, 2);
    // The caret stays at the end of what was typed.
    DWORD caret = 0;
    ::SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    EXPECT_EQ(caret, 4u);
}

TEST_F(FloatSpin, PastedTextThatIsNoNumberCountsAsZeroUnlessItHoldsNothingOfANumber)
{
    spin->SetValue(5);
    changes = 0;
    Paste(L"abc");  // nothing of a number: unchanged
    EXPECT_EQ(spin->Value(), 5.0);
    EXPECT_EQ(Text(), L"abc");
    Paste(L"-");  // may become a negative number
    EXPECT_EQ(spin->Value(), 5.0);
    EXPECT_EQ(changes, 0);
    // Made of valid characters but not a number, so it counts as 0. That differs from the 5 held,
    // so the value changes and the text is rewritten.
    Paste(L"1-2");
    EXPECT_EQ(spin->Value(), 0.0);
    EXPECT_EQ(Text(), L"0");
    EXPECT_EQ(changes, 1);
    Paste(L"1-2");  // already 0: the text stays as it is
    EXPECT_EQ(Text(), L"1-2");
    EXPECT_EQ(changes, 1);
}

TEST_F(FloatSpin, EnabledAndHintAreCarriedByTheInnerControls)
{
    spin->SetEnabled(false);
    EXPECT_FALSE(spin->Enabled());
    EXPECT_FALSE(::IsWindowEnabled(spin->EditBox->Handle()));
    EXPECT_FALSE(::IsWindowEnabled(spin->UpDown->Handle()));
    // Only the inner controls are disabled; the outer window stays enabled although Enabled()
    // reports false.
    EXPECT_TRUE(::IsWindowEnabled(spin->Handle()));
    spin->SetEnabled(true);
    EXPECT_TRUE(::IsWindowEnabled(spin->EditBox->Handle()));
    EXPECT_TRUE(::IsWindowEnabled(spin->UpDown->Handle()));

    spin->SetHint(L"Factor");
    // The inner windows cover the control and are what the mouse rests on, so each needs the hint.
    EXPECT_EQ(spin->EditBox->Hint(), L"Factor");
    EXPECT_EQ(spin->UpDown->Hint(), L"Factor");
}

TEST_F(FloatSpin, WhileItsFormIsBuiltAChangeShowsButIsNotReported)
{
    auto built = std::make_unique<TForm>(nullptr);
    // Until End is called the form counts as still being built, which holds back OnChange but not
    // the display.
    TLoadingScope loading(built.get());
    auto* loaded = new TFloatSpinEdit(built.get());
    loaded->SetParent(built.get());
    int reported = 0;
    loaded->OnChange = [&](TObject*) { ++reported; };
    loaded->SetValue(2.5);
    EXPECT_EQ(loaded->EditBox->Text(), L"2.5");
    EXPECT_EQ(reported, 0);
    loading.End();
    // A different value from the 2.5 already held, as an equal one would raise no event even after
    // loading.
    loaded->SetValue(3);
    EXPECT_EQ(reported, 1);
}
}  // namespace
