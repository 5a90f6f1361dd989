// The standard controls whose one value the settings store keeps: that value set and read on a
// live window and before the window exists, the events its changes fire, and the user's
// changes arriving as the messages Windows sends.
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/GroupBox.h"
#include "ui/HotKey.h"
#include "ui/LabeledEdit.h"
#include "ui/NumberBox.h"
#include "ui/RadioButton.h"
#include "ui/RadioGroup.h"
#include "ui/ScrollBar.h"
#include "ui/TrackBar.h"

namespace {
// Sets up controls along three routes and compares the outcomes: setters on a control that has a
// parent, messages that stand for a user's action, and setters called before the control gets its
// parent, with the window then checked for that earlier state. The fixture supplies a fresh shown
// form, which owns what Place creates. Send talks to the control's own window, while Notify talks
// to its parent, because that is where standard controls report. Handlers count or record events,
// so a missing or doubled one shows up as a wrong total or list.
class StoredControls : public ShownForm {
protected:
    // The form is the owner whatever the parent is, so a control placed inside a group box still
    // belongs to the form. The tests use the returned pointer without deleting it.
    template <class T>
    T* Place(TWinControl* parent, int left, int top)
    {
        auto* control = new T(form.get());
        control->SetParent(parent);
        control->SetLeft(left);
        control->SetTop(top);
        return control;
    }

    // What the control's parent receives when the user acts on the control.
    static void Notify(TWinControl* control, UINT msg, WORD code, WORD extra = 0)
    {
        HWND parent = ::GetParent(control->Handle());
        // The two message families pack wParam differently. WM_COMMAND has the control id in the
        // low word and the notification code in the high word; a scroll message has the request
        // code low and the thumb position, passed here as extra, high.
        if (msg == WM_COMMAND)
            ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(control->ControlId(), code),
                           reinterpret_cast<LPARAM>(control->Handle()));
        else
            ::SendMessageW(parent, msg, MAKEWPARAM(code, extra), reinterpret_cast<LPARAM>(control->Handle()));
    }

    // Reads the style from the window itself, so a check made with it cannot pass on a value that
    // only the control object holds.
    static bool HasStyle(HWND hwnd, DWORD bit) { return (::GetWindowLongW(hwnd, GWL_STYLE) & bit) != 0; }
    static LRESULT Send(TWinControl* control, UINT msg, WPARAM w = 0, LPARAM l = 0)
    {
        return ::SendMessageW(control->Handle(), msg, w, l);
    }
};

TEST_F(StoredControls, RadioButtonCheckedUnchecksItsSiblingsOnly)
{
    auto* first = Place<TRadioButton>(form.get(), 10, 10);
    auto* second = Place<TRadioButton>(form.get(), 10, 30);
    auto* box = Place<TGroupBox>(form.get(), 150, 10);
    auto* elsewhere = Place<TRadioButton>(box, 10, 20);
    // Checked before the others are touched, so the check near the end would catch grouping by
    // owner instead of by parent: all three buttons have the form as owner.
    elsewhere->SetChecked(true);
    int firstClicks = 0, secondClicks = 0;
    first->OnClick = [&](TObject*) { ++firstClicks; };
    second->OnClick = [&](TObject*) { ++secondClicks; };
    // With nothing checked yet, an unchecked button is no tab stop, even though no sibling holds
    // the stop either.
    EXPECT_FALSE(first->TabStop());

    first->SetChecked(true);
    first->SetChecked(true);  // no change, no click
    EXPECT_EQ(firstClicks, 1);
    EXPECT_TRUE(first->TabStop());
    EXPECT_TRUE(HasStyle(first->Handle(), WS_TABSTOP));

    // The user's click checks the second and unchecks the first, which fires nothing.
    Send(second, BM_CLICK);
    // BM_CLICK runs the button's own click handling. The object and the window are then checked
    // separately, since either could be left behind by the other.
    EXPECT_TRUE(second->Checked());
    EXPECT_FALSE(first->Checked());
    EXPECT_EQ(Send(first, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(Send(second, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(secondClicks, 1);
    EXPECT_EQ(firstClicks, 1);
    // The Tab key stops only at the checked button of the group.
    EXPECT_FALSE(first->TabStop());
    EXPECT_FALSE(HasStyle(first->Handle(), WS_TABSTOP));
    EXPECT_TRUE(second->TabStop());
    // Another parent is another group.
    EXPECT_TRUE(elsewhere->Checked());

    // Checked before the window exists: the window is made checked.
    auto* later = new TRadioButton(form.get());
    // Must come before SetParent, as the case under test is a checked state that has to wait for
    // its window.
    later->SetChecked(true);
    later->SetParent(box);
    EXPECT_EQ(Send(later, BM_GETCHECK), BST_CHECKED);
    EXPECT_TRUE(HasStyle(later->Handle(), WS_TABSTOP));
}

// Compares the TabStop property with the WS_TABSTOP bit of the window, right after creation and
// with no setter called.
TEST_F(StoredControls, TabStopIsWhatTheWindowHas)
{
    TWinControl* controls[] = {new TButton(form.get()), new TCheckBox(form.get()), new TEdit(form.get()),
                               new TNumberBox(form.get()), new TGroupBox(form.get())};
    for (TWinControl* control : controls) {
        control->SetParent(form.get());
        const bool windowStops = (::GetWindowLongW(control->Handle(), GWL_STYLE) & WS_TABSTOP) != 0;
        EXPECT_EQ(control->TabStop(), windowStops) << control->ClassName();
        // The comparison above would also hold if property and window were wrong together, so this
        // one fixes the expected value: false for the group box, true for the other four.
        EXPECT_EQ(control->TabStop(), dynamic_cast<TGroupBox*>(control) == nullptr) << control->ClassName();
    }
}

// Follows the selection through the setter, the user's choice and a change of items, with -1
// standing for no selection throughout.
TEST_F(StoredControls, ComboBoxItemIndexFiresOnChangeForTheProgramAndTheUser)
{
    auto* combo = Place<TComboBox>(form.get(), 10, 10);
    combo->SetItems({L"red", L"green", L"blue"});
    std::vector<int> seen;
    // Records the index as read inside the handler, so the new value must already be in place when
    // OnChange fires.
    combo->OnChange = [&](TObject*) { seen.push_back(combo->ItemIndex()); };
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(HasStyle(combo->Handle(), CBS_DROPDOWNLIST));

    combo->SetItemIndex(2);
    combo->SetItemIndex(2);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
    // A restored index the list does not have selects nothing.
    combo->SetItemIndex(7);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
    // The user's choice.
    Send(combo, CB_SETCURSEL, 1);
    // CB_SETCURSEL makes the combo box send no CBN_SELCHANGE, so the notification that follows a
    // real choice has to be sent by hand.
    Notify(combo, WM_COMMAND, CBN_SELCHANGE);
    // The first 2 comes from two equal calls, of which the second fires nothing; -1 comes from
    // index 7 in a list of three; 1 is the user's choice.
    EXPECT_EQ(seen, (std::vector<int>{2, -1, 1}));

    // Items that no longer reach the selection drop it.
    combo->SetItems({L"only"});
    // The selection was 1 and the new list has index 0 alone, so it falls back to -1 instead of
    // moving to the remaining item.
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(Send(combo, CB_GETCOUNT), 1);

    // Set before the window exists: the window shows the items and the selection.
    auto* later = new TComboBox(form.get());
    later->AddItem(L"a");
    later->AddItem(L"b");
    later->SetItemIndex(1);
    later->SetParent(form.get());
    EXPECT_EQ(Send(later, CB_GETCOUNT), 2);
    EXPECT_EQ(Send(later, CB_GETCURSEL), 1);
}

// Expected texts are built from the separator of the current user's locale, so the test does not
// depend on the machine's regional settings.
TEST_F(StoredControls, NumberBoxShowsTheUsersDecimalSeparatorAndReadsTyping)
{
    wchar_t separator[8] = {};
    // The returned length includes the terminating null, so a result above 1 means there is at
    // least one separator character.
    ASSERT_GT(::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8), 1);
    auto* box = Place<TNumberBox>(form.get(), 10, 10);
    int changes = 0;
    box->OnChange = [&](TObject*) { ++changes; };

    box->SetValue(2.5);
    EXPECT_EQ(WindowText(box->Handle()), std::wstring(L"2") + separator + L"5");
    EXPECT_EQ(box->Value(), 2.5);
    EXPECT_EQ(changes, 1);
    // 0.1 has no exact binary form. Printing it with too many digits would show a tail after the
    // 1, and the text must still read back as the same double.
    box->SetValue(0.1);  // no digits of binary noise
    EXPECT_EQ(box->Text(), std::wstring(L"0") + separator + L"1");
    EXPECT_EQ(box->Value(), 0.1);

    const std::wstring typed = std::wstring(L"-3") + separator + L"25";
    ::SendMessageW(box->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    EXPECT_EQ(box->Value(), -3.25);
    // One change each for 2.5, 0.1 and the typed -3.25.
    EXPECT_EQ(changes, 3);
    // Text that is no number keeps the last number.
    ::SendMessageW(box->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"3x"));
    // The text is rejected as a whole: its leading 3 is not taken as the value, which stays at
    // -3.25.
    EXPECT_EQ(box->Value(), -3.25);

    auto* later = new TNumberBox(form.get());
    later->SetValue(1e6);
    EXPECT_EQ(later->Value(), 1e6);
    later->SetParent(form.get());
    // Written out in full, with neither an exponent nor group separators.
    EXPECT_EQ(WindowText(later->Handle()), L"1000000");
    EXPECT_EQ(later->Value(), 1e6);
}

// Name, text and caption are set before the parent, so both windows have to pick them up when they
// are created.
TEST_F(StoredControls, LabeledEditOwnsItsLabelAndTakesItAlong)
{
    auto* edit = new TLabeledEdit(form.get());
    edit->SetName(L"edtName");
    edit->SetText(L"before the window");
    edit->SetLabelCaption(L"Name");
    edit->SetParent(form.get());
    edit->SetBounds(20, 60, 150, 23);

    TLabel* label = edit->EditLabel();
    // The form owns the edit only; the label is the edit's.
    EXPECT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(label->Owner(), edit);
    EXPECT_EQ(label->Parent(), form.get());
    EXPECT_EQ(WindowText(label->Handle()), L"Name");
    EXPECT_EQ(WindowText(edit->Handle()), L"before the window");
    const RECT labelRect = WindowRectInParent(label->Handle());
    // The label lines up with the edit's left side at 20, and its bottom may touch but not cross
    // the edit's top at 60.
    EXPECT_EQ(labelRect.left, 20);
    EXPECT_LE(labelRect.bottom, 60);

    edit->SetBounds(100, 120, 150, 23);
    EXPECT_EQ(WindowRectInParent(label->Handle()).left, 100);
    EXPECT_LT(WindowRectInParent(label->Handle()).bottom, 120);
    // Before the move the label ended at 60 or higher up, so a top below 60 proves that it went
    // down with the edit.
    EXPECT_GT(WindowRectInParent(label->Handle()).top, 60);

    edit->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(label->Handle()));

    ::SendMessageW(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
    EXPECT_EQ(edit->Text(), L"typed");
}

// Converts between two layouts of the same shortcut: TShortCut with its sc flags, and the
// control's word with the virtual key in the low byte and the HOTKEYF flags in the high byte. The
// empty shortcut is 0 in both.
TEST_F(StoredControls, HotKeyIsTheShortcutWordBothWays)
{
    struct Case {
        TShortCut shortCut;
        WORD controlWord;
    };
    const Case cases[] = {
        {0, 0},
        {static_cast<TShortCut>(scCtrl | 'A'), MAKEWORD('A', HOTKEYF_CONTROL)},
        {static_cast<TShortCut>(scShift | scAlt | VK_F5), MAKEWORD(VK_F5, HOTKEYF_SHIFT | HOTKEYF_ALT)},
        {static_cast<TShortCut>(scCtrl | scShift | scAlt | 'Z'),
         MAKEWORD('Z', HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT)},
    };
    auto* key = Place<THotKey>(form.get(), 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortCut);
        key->SetHotKey(c.shortCut);
        EXPECT_EQ(LOWORD(Send(key, HKM_GETHOTKEY)), c.controlWord);
        EXPECT_EQ(key->HotKey(), c.shortCut);
        // As the user's keys leave it in the control.
        Send(key, HKM_SETHOTKEY, 0);
        // The control was cleared just before, so the value read back next has to come from this
        // word and not from the earlier SetHotKey.
        Send(key, HKM_SETHOTKEY, c.controlWord);
        EXPECT_EQ(key->HotKey(), c.shortCut);
    }

    auto* later = new THotKey(form.get());
    later->SetHotKey(static_cast<TShortCut>(scAlt | 'Q'));
    EXPECT_EQ(later->HotKey(), scAlt | 'Q');
    later->SetParent(form.get());
    EXPECT_EQ(LOWORD(Send(later, HKM_GETHOTKEY)), MAKEWORD('Q', HOTKEYF_ALT));
}

// The group is the owner of its radio buttons, and its item index follows whichever of them is
// checked, by setter or by click.
TEST_F(StoredControls, RadioGroupOwnsItsButtonsAndReportsTheCheckedOne)
{
    auto* group = Place<TRadioGroup>(form.get(), 10, 10);
    group->SetBounds(10, 10, 200, 120);
    group->SetItems({L"Low", L"Medium", L"High"});
    std::vector<int> seen;
    group->OnClick = [&](TObject*) { seen.push_back(group->ItemIndex()); };

    // A walk over the form's components meets the group, not its buttons.
    EXPECT_EQ(form->ComponentCount(), 1);
    // Fatal on failure, because the lines below index into this list.
    ASSERT_EQ(group->Buttons().size(), 3u);
    EXPECT_EQ(group->ComponentCount(), 3);
    EXPECT_EQ(WindowText(group->Buttons()[1]->Handle()), L"Medium");

    group->SetItemIndex(1);
    group->SetItemIndex(1);
    EXPECT_EQ(Send(group->Buttons()[1], BM_GETCHECK), BST_CHECKED);
    // The user clicks another button.
    Send(group->Buttons()[2], BM_CLICK);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_FALSE(group->Buttons()[1]->Checked());
    // An index the group does not have checks none.
    group->SetItemIndex(9);
    // The repeated call with 1 adds nothing, the click adds 2, and index 9 in a group of three is
    // reported as -1.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));
    for (TRadioButton* button : group->Buttons()) EXPECT_EQ(Send(button, BM_GETCHECK), BST_UNCHECKED);

    // Two columns, filled top to bottom: the third item starts the second column.
    group->SetColumns(2);
    // Three items in two columns make two rows, so items 0 and 1 share the first column and item 2
    // heads the second.
    EXPECT_GT(WindowRectInParent(group->Buttons()[2]->Handle()).left,
              WindowRectInParent(group->Buttons()[1]->Handle()).left);

    auto* later = new TRadioGroup(form.get());
    later->SetItems({L"a", L"b"});
    later->SetItemIndex(0);
    later->SetParent(form.get());
    EXPECT_EQ(Send(later->Buttons()[0], BM_GETCHECK), BST_CHECKED);
}

// The position stays within the range whether the position or the range changes, and OnChange
// fires only when the resulting position differs.
TEST_F(StoredControls, TrackBarPositionIsClampedAndFollowsTheUser)
{
    auto* bar = Place<TTrackBar>(form.get(), 10, 10);
    bar->SetMax(20);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };

    bar->SetPosition(30);
    // 30 was already cut to 20, so this call changes nothing and must not fire.
    bar->SetPosition(20);
    EXPECT_EQ(Send(bar, TBM_GETPOS), 20);
    // The user drags the thumb.
    Send(bar, TBM_SETPOS, TRUE, 5);
    // TBM_SETPOS moves the thumb without telling the parent, so the scroll message of a real drag
    // is sent separately.
    Notify(bar, WM_HSCROLL, TB_THUMBTRACK, 5);
    // A smaller maximum pulls the position in.
    bar->SetMax(3);
    // 20 is the clamped 30, 5 is the drag, and 3 is the old 5 pulled in by the new maximum.
    EXPECT_EQ(seen, (std::vector<int>{20, 5, 3}));
    EXPECT_EQ(Send(bar, TBM_GETPOS), 3);

    auto* later = new TTrackBar(form.get());
    // Set ahead of the position so that -4 lies within the range when it arrives.
    later->SetRange(-10, 10);
    later->SetPosition(-4);
    later->SetParent(form.get());
    EXPECT_EQ(Send(later, TBM_GETPOS), -4);
    EXPECT_EQ(Send(later, TBM_GETRANGEMIN), -10);
}

// A scroll bar control does not move its own thumb on a request; the owner of the position has to
// work out the new value and set it, which is what each case checks.
TEST_F(StoredControls, ScrollBarMovesAsEachScrollRequestAsks)
{
    struct Case {
        WORD code;
        WORD thumb;
        int expected;
    };
    // From 50, with SmallChange 2 and LargeChange 10, in 0..100.
    const Case cases[] = {
        {SB_LINEDOWN, 0, 52}, {SB_LINEUP, 0, 48},       {SB_PAGEDOWN, 0, 60}, {SB_PAGEUP, 0, 40},
        {SB_THUMBTRACK, 77, 77}, {SB_THUMBPOSITION, 3, 3}, {SB_TOP, 0, 0},      {SB_BOTTOM, 0, 100},
        {SB_ENDSCROLL, 0, 50},
    };
    auto* bar = Place<TScrollBar>(form.get(), 10, 10);
    bar->SmallChange = 2;
    bar->LargeChange = 10;
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        bar->SetPosition(50);
        // Reset after returning to 50, since that move can itself fire OnChange.
        changes = 0;
        Notify(bar, WM_HSCROLL, c.code, c.thumb);
        EXPECT_EQ(bar->Position(), c.expected);
        EXPECT_EQ(::GetScrollPos(bar->Handle(), SB_CTL), c.expected);
        // SB_ENDSCROLL only marks the end of an action, so it leaves 50 in place and fires
        // nothing; the other requests fire exactly once.
        EXPECT_EQ(changes, c.expected == 50 ? 0 : 1);
    }

    bar->SetPosition(-5);
    EXPECT_EQ(bar->Position(), 0);
    bar->SetPosition(100);
    // A page of 10 from 100 would give 110, which is held at the maximum.
    Notify(bar, WM_HSCROLL, SB_PAGEDOWN);  // already at the end: no change
    EXPECT_EQ(bar->Position(), 100);

    auto* later = new TScrollBar(form.get());
    // The direction is a window style, SBS_VERT, so it is chosen before the window is made.
    later->SetKind(sbVertical);
    later->SetPosition(42);
    later->SetParent(form.get());
    EXPECT_TRUE(HasStyle(later->Handle(), SBS_VERT));
    EXPECT_EQ(::GetScrollPos(later->Handle(), SB_CTL), 42);
    EXPECT_GT(later->Height(), later->Width());
}
}  // namespace
