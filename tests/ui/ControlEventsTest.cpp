/*
 * Sends controls the messages a user's actions would cause and checks which events fire, how
 * often, and what state the handler sees. Controls are placed on a shown form, so they have real
 * windows, and object state is compared with window state. The spin edit cases follow a value from
 * text through clamping to the arrows and the loss of focus. The last part throws from event
 * handlers and expects the application to turn the exception into one message box, caught by a
 * recorder or a hook so that no case waits for a user.
 */
#include <windows.h>
#include <commctrl.h>
#include <stdexcept>
#include "UiFixture.h"
#include "support/ModalRecorder.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CoolTrayIcon.h"
#include "ui/Edit.h"
#include "ui/Exceptions.h"
#include "ui/Panel.h"
#include "ui/SpinEdit.h"
#include "ui/Timer.h"

namespace {
// Place makes a control that the form owns and also shows, so a case need not free it. Setting the
// parent gives the control its window.
class ControlEvents : public ShownForm {
protected:
    template <class T>
    T* Place(int left, int top)
    {
        auto* control = new T(form.get());
        control->SetParent(form.get());
        control->SetLeft(left);
        control->SetTop(top);
        return control;
    }
};

// Wine's button control turns BM_CLICK into a click even while the button is disabled.
TEST_F(ControlEvents, ButtonClickFiresOnClickUnlessDisabled)
{
    auto* button = Place<TButton>(10, 10);
    int clicks = 0;
    TObject* sender = nullptr;
    button->OnClick = [&](TObject* s) {
        ++clicks;
        sender = s;
    };

    ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, button);

    button->SetEnabled(false);
    ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    // Lets a click that was posted rather than sent arrive before the count is checked.
    PumpFor(10);
    EXPECT_EQ(clicks, 1);
}

// The handler records the state it finds, which shows that the box has already changed when
// OnClick runs. The object and its window are then checked against each other after both clicks.
TEST_F(ControlEvents, CheckBoxClickTogglesAndFiresOnce)
{
    auto* box = Place<TCheckBox>(10, 10);
    std::vector<TCheckBoxState> seen;  // the state each OnClick saw
    box->OnClick = [&](TObject*) { seen.push_back(box->State()); };

    ::SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    ::SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked}));

    // With AllowGrayed the user's clicks pass through the greyed state.
    seen.clear();
    // From unchecked, three clicks go to greyed, checked and back to unchecked, which leaves the
    // box where the disabled check below expects it.
    box->AllowGrayed = true;
    for (int i = 0; i < 3; ++i) ::SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));

    // A disabled box does not change.
    box->SetEnabled(false);
    ::SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(box->State(), cbUnchecked);
}

// A change made by the program fires OnClick as a user's click does, but setting the state the box
// already has does not. SetChecked(true) and SetState(cbChecked) name the same state, so the count
// stays at 1 until the greyed state makes it 2.
TEST_F(ControlEvents, CheckBoxChangedByTheProgramFiresOnlyOnAChange)
{
    auto* box = Place<TCheckBox>(10, 10);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };

    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    box->SetChecked(true);
    box->SetState(cbChecked);
    EXPECT_EQ(clicks, 1);
    box->SetState(cbGrayed);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);

    // A state set before the window exists is the window's state once it is made.
    auto* later = new TCheckBox(form.get());
    later->SetChecked(true);
    later->SetParent(form.get());
    EXPECT_EQ(::SendMessageW(later->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// The handler reads the text back through the edit, so the list proves that the new text is
// already readable when OnChange runs.
TEST_F(ControlEvents, EditTextChangeFiresOnChange)
{
    auto* edit = Place<TEdit>(10, 10);
    std::vector<std::wstring> seen;
    edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };

    ::SendMessageW(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"by the user"));
    edit->SetText(L"by the program");
    edit->SetText(L"by the program");  // no change, no event
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"by the user", L"by the program"}));

    // Typing a character is a change too.
    ::SendMessageW(edit->Handle(), EM_SETSEL, 0, -1);
    ::SendMessageW(edit->Handle(), WM_CHAR, L'x', 1);
    // The whole text was selected before the key arrived, so the character replaces it and the
    // text is x alone, in a single event.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), L"x");
}

// One row of the reading table: the limits, the text put into the edit, and the value it must read
// as.
struct SpinReadCase {
    const char* name;
    int minValue, maxValue;
    const wchar_t* text;
    int expected;
};
// Found by GoogleTest through argument-dependent lookup; a failure then shows the row's name
// instead of the raw bytes of the struct.
void PrintTo(const SpinReadCase& c, std::ostream* os) { *os << c.name; }

class SpinEditRead : public ControlEvents, public ::testing::WithParamInterface<SpinReadCase> {};

// The text goes in as a window message, bypassing SetValue, so the clamping seen here is done when
// the value is read.
TEST_P(SpinEditRead, ValueReadsTheTextClampedToTheLimits)
{
    const SpinReadCase& c = GetParam();
    auto* spin = Place<TSpinEdit>(10, 10);
    spin->SetMinValue(c.minValue);
    spin->SetMaxValue(c.maxValue);
    ::SendMessageW(spin->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
    EXPECT_EQ(spin->Value(), c.expected);
}

// A number outside the limits reads as the nearer limit: 500 with limits 1 to 100 gives 100, and
// -5 gives 1. Text that is not wholly a number reads as the minimum, so 12abc gives 1, not 12. A
// number too large for an int counts as no number as well: 99999999999 gives the minimum 1, not
// the maximum 1000000.
INSTANTIATE_TEST_SUITE_P(
    Table, SpinEditRead,
    ::testing::Values(SpinReadCase{"InRange", 1, 100, L"42", 42}, SpinReadCase{"AboveMax", 1, 100, L"500", 100},
                      SpinReadCase{"BelowMin", 1, 100, L"-5", 1}, SpinReadCase{"Garbage", 1, 100, L"12abc", 1},
                      SpinReadCase{"Empty", 5, 100, L"", 5}, SpinReadCase{"Blanks", 1, 100, L" 7 ", 7},
                      SpinReadCase{"BeyondInt", 1, 1000000, L"99999999999", 1},
                      SpinReadCase{"EqualLimitsMeanNone", 0, 0, L"-123456", -123456}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the clamped value is written into the text: 1000 becomes 100 and -3 becomes 1. Setting 1
// again leaves the text alone, so three calls make two events.
TEST_F(ControlEvents, SpinEditSetValueClampsAndFiresOnChange)
{
    auto* spin = Place<TSpinEdit>(10, 10);
    spin->SetMinValue(1);
    spin->SetMaxValue(100);
    int changes = 0;
    spin->OnChange = [&](TObject*) { ++changes; };

    spin->SetValue(1000);
    EXPECT_EQ(spin->Text(), L"100");
    spin->SetValue(-3);
    EXPECT_EQ(spin->Text(), L"1");
    spin->SetValue(1);
    EXPECT_EQ(changes, 2);

    spin->SetMaxValue(1);  // equal limits: no clamping
    spin->SetValue(-3);
    EXPECT_EQ(spin->Value(), -3);
}

// The arrows are tried by key and by mouse, from 10 with a maximum of 12. Two steps up reach 12,
// the third is refused without an event, and so the handler has seen 11 and 12.
TEST_F(ControlEvents, SpinEditArrowsStepTheValueWithinTheLimits)
{
    auto* spin = Place<TSpinEdit>(10, 10);
    spin->SetMinValue(1);
    spin->SetMaxValue(12);
    spin->SetValue(10);
    std::vector<int> seen;
    // Attached after the starting value is set, so the list holds the arrow steps and not the
    // setup.
    spin->OnChange = [&](TObject*) { seen.push_back(spin->Value()); };
    ASSERT_NE(spin->UpDownHandle(), nullptr);

    // The up arrow key in the edit.
    ::SendMessageW(spin->Handle(), WM_KEYDOWN, VK_UP, 0);
    ::SendMessageW(spin->Handle(), WM_KEYUP, VK_UP, 0);
    PumpFor(10);
    EXPECT_EQ(spin->Value(), 11);

    // A click on the upper arrow button.
    RECT arrows{};
    ::GetClientRect(spin->UpDownHandle(), &arrows);
    // The upper button fills the top half of the arrows, so a quarter of the height lies in its
    // middle: in a control 20 high, y is 5, and the lower button is hit at 15.
    const LPARAM upper = MAKELPARAM(arrows.right / 2, arrows.bottom / 4);
    ::SendMessageW(spin->UpDownHandle(), WM_LBUTTONDOWN, MK_LBUTTON, upper);
    ::SendMessageW(spin->UpDownHandle(), WM_LBUTTONUP, 0, upper);
    PumpFor(10);
    EXPECT_EQ(spin->Value(), 12);

    // At the maximum the arrow changes nothing.
    ::SendMessageW(spin->Handle(), WM_KEYDOWN, VK_UP, 0);
    ::SendMessageW(spin->Handle(), WM_KEYUP, VK_UP, 0);
    PumpFor(10);
    EXPECT_EQ(spin->Value(), 12);
    EXPECT_EQ(seen, (std::vector<int>{11, 12}));

    // Down from the lower half of the arrows.
    const LPARAM lower = MAKELPARAM(arrows.right / 2, arrows.bottom * 3 / 4);
    ::SendMessageW(spin->UpDownHandle(), WM_LBUTTONDOWN, MK_LBUTTON, lower);
    ::SendMessageW(spin->UpDownHandle(), WM_LBUTTONUP, 0, lower);
    EXPECT_EQ(spin->Value(), 11);

    // Equal limits mean none, for the arrows too.
    spin->SetMaxValue(1);
    // Minimum and maximum are now both 1, so 12 is accepted unchanged and the next step up gives
    // 13 instead of falling back to 1.
    spin->SetValue(12);
    ::SendMessageW(spin->Handle(), WM_KEYDOWN, VK_UP, 0);
    ::SendMessageW(spin->Handle(), WM_KEYUP, VK_UP, 0);
    EXPECT_EQ(spin->Value(), 13);
}

// The arrows are a window of their own beside the edit, not inside it, so a change of parent has
// to move both.
TEST_F(ControlEvents, SpinEditArrowsMoveWithTheEdit)
{
    auto* panel = Place<TPanel>(100, 100);
    auto* spin = Place<TSpinEdit>(10, 10);
    // Ownership stays with the form when the parent changes, so deleting the panel takes the
    // windows but leaves the spin edit object to be deleted separately.
    spin->SetParent(panel);
    EXPECT_EQ(::GetParent(spin->Handle()), panel->Handle());
    EXPECT_EQ(::GetParent(spin->UpDownHandle()), panel->Handle());
    // Freed after the panel's window: the arrows went with it and nothing is destroyed twice.
    delete panel;
    delete spin;
}

// While the user types, the text may stand outside the limits; it is corrected when the focus
// goes. The message is sent directly, so the case does not depend on which window really has the
// focus.
TEST_F(ControlEvents, SpinEditClampsTheTypedValueWhenItLosesTheFocus)
{
    auto* spin = Place<TSpinEdit>(10, 10);
    spin->SetMinValue(1);
    spin->SetMaxValue(100);
    ::SendMessageW(spin->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"500"));
    ::SendMessageW(spin->Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(spin->Text(), L"100");

    // Text that is no number is left for the user to correct.
    ::SendMessageW(spin->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
    ::SendMessageW(spin->Handle(), WM_KILLFOCUS, 0, 0);
    // Value would read such text as the minimum, but the loss of focus must not write that over
    // what was typed.
    EXPECT_EQ(spin->Text(), L"abc");
}

// ---------------------------------------------------------------- exceptions in event handlers

struct ThrowCase {
    const char* name;
    // Run inside the button's OnClick; it throws, and the type it throws is what sets the rows
    // apart.
    std::function<void()> raise;
    // The text expected in the box, or its beginning when exact is false.
    std::wstring message;
    bool exact = true;  // false: the box text begins with the message
};
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

// Gives the application a known title, which the box must carry as its caption, and keeps the old
// one for TearDown.
class HandlerException : public ControlEvents, public ::testing::WithParamInterface<ThrowCase> {
protected:
    void SetUp() override
    {
        ControlEvents::SetUp();
        oldTitle_ = Application->Title();
        Application->SetTitle(L"Vivorin test");
        // With no handler of its own, the application falls back to the message box these cases
        // look for.
        Application->OnException = nullptr;
    }
    void TearDown() override { Application->SetTitle(oldTitle_); }

private:
    std::wstring oldTitle_;
};

// An exception must not travel through Windows' own code, so it has to be caught between the
// handler and the window procedure's return. SendMessageW coming back normally, with one box
// recorded, shows that it was.
TEST_P(HandlerException, ReachesTheApplicationsBoxAndTheProgramGoesOn)
{
    TModalRecorder recorder;
    auto* button = Place<TButton>(10, 10);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        ++clicks;
        GetParam().raise();
    };

    ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    if (GetParam().exact)
        EXPECT_EQ(recorder.Boxes[0].Text, GetParam().message);
    else
        EXPECT_EQ(recorder.Boxes[0].Text.substr(0, GetParam().message.size()), GetParam().message);
    EXPECT_EQ(recorder.Boxes[0].Caption, L"Vivorin test");
    // The flags also carry the button choice, so the icon bits are masked out before comparing.
    EXPECT_EQ(recorder.Boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    // Nothing is left half done: the next click runs and fails the same way.
    ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(recorder.Boxes.size(), 2u);
    EXPECT_TRUE(::IsWindow(button->Handle()));
}

// Four kinds of thrown value: the library's own exception, a failed assertion, a standard
// exception shown by its what text, and an int, which has no text and gets a general message. The
// assertion's box goes on after the opening bracket, so just its beginning is compared.
INSTANTIATE_TEST_SUITE_P(
    Table, HandlerException,
    ::testing::Values(ThrowCase{"LibraryError", [] { throw Exception(L"Cannot start \u00e4.exe"); },
                                L"Cannot start \u00e4.exe"},
                      ThrowCase{"Assertion", [] { Assert(false, L"A fixed text"); }, L"A fixed text (", false},
                      ThrowCase{"StandardError", [] { throw std::runtime_error("bad thing"); }, L"bad thing"},
                      ThrowCase{"Anything", [] { throw 42; }, L"Unknown error"}),
    [](const auto& info) { return std::string(info.param.name); });

// These handlers are not called by a control on the form, so their way to the application's box is
// checked separately.
TEST_F(ControlEvents, ExceptionsOfTimerAndTrayHandlersReachTheApplicationToo)
{
    Application->OnException = nullptr;
    TModalRecorder recorder;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        // Switched off before the throw, since nothing after it would run. A timer still firing
        // every 20 ms could add boxes and upset the count of two below.
        timer.SetEnabled(false);
        throw Exception(L"from the timer");
    };
    ASSERT_TRUE(PumpUntil([&] { return !recorder.Boxes.empty(); }, 2000));
    EXPECT_EQ(recorder.Boxes[0].Text, L"from the timer");

    TCoolTrayIcon tray(nullptr);
    tray.OnClick = [](TObject*) { throw Exception(L"from the tray"); };
    ::SendMessageW(tray.Handle(), TCoolTrayIcon::CallbackMessage, 1, WM_LBUTTONUP);
    ASSERT_EQ(recorder.Boxes.size(), 2u);
    EXPECT_EQ(recorder.Boxes[1].Text, L"from the tray");
}

// The hook stands in for the box and clicks the button again before it returns, so the second
// exception arrives while the first box is open. It must add no box, which leaves the count at 1;
// once the hook has returned, a new click shows a box again and makes it 2.
TEST_F(ControlEvents, ExceptionBehindAnOpenBoxDoesNotStackASecondBox)
{
    Application->OnException = nullptr;
    auto* button = Place<TButton>(10, 10);
    button->OnClick = [](TObject*) { throw Exception(L"again"); };
    int boxes = 0;
    TModalHooks hooks = DefaultModalHooks();
    // While the box is up, the user clicks the failing button once more.
    hooks.MessageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT) {
        // The condition keeps the later click from nesting another one, and ends the recursion if
        // a second box should ever appear.
        if (++boxes == 1) ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
        return IDOK;
    };
    // Declared after the counter the hook refers to, so the scope ends before that counter does.
    TModalHooksScope scope(std::move(hooks));

    ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(boxes, 1);
    ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);  // and after it, boxes come again
    EXPECT_EQ(boxes, 2);
}
}  // namespace
