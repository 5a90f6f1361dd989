// Hints as the user sees them: the real mouse rests on a control and the tool tip comes up
// with that control's hint, also over a disabled control, which gets no mouse messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/GroupBox.h"

namespace {
class HintTips : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        form->SetShowHint(true);
    }
    TButton* PlaceButton(TWinControl* parent, int left, const wchar_t* hint)
    {
        auto* button = new TButton(form.get());
        button->SetParent(parent);
        button->SetBounds(left, 20, 90, 28);
        button->SetHint(hint);
        return button;
    }
    // The text of the tip on screen, once one is up within the time.
    std::wstring ShownTipOver(TWinControl* control)
    {
        RECT r{};
        ::GetWindowRect(control->Handle(), &r);
        ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        HWND tips = form->ToolTipHandle();
        if (!PumpUntil([&] { return ::IsWindowVisible(tips) != FALSE; }, 3000)) return L"(none)";
        wchar_t text[256] = {};
        TTTOOLINFOW info{sizeof(info)};
        info.lpszText = text;
        if (!::SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&info))) return L"(no tool)";
        return text;
    }
    void MoveMouseAway()
    {
        ::SetCursorPos(0, 0);
        PumpUntil([&] { return !::IsWindowVisible(form->ToolTipHandle()); }, 3000);
    }
};

TEST_F(HintTips, TheTipOfTheControlUnderTheMouseComesUpEnabledOrNot)
{
    TButton* enabled = PlaceButton(form.get(), 10, L"Start the program now");
    TButton* disabled = PlaceButton(form.get(), 110, L"Kill program");
    disabled->SetEnabled(false);
    auto* box = new TGroupBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 80, 250, 80);
    TButton* disabledInBox = PlaceButton(box, 20, L"Inside a box");
    disabledInBox->SetEnabled(false);
    PumpFor(20);

    EXPECT_EQ(ShownTipOver(enabled), L"Start the program now");
    MoveMouseAway();
    EXPECT_EQ(ShownTipOver(disabled), L"Kill program");
    // It stays up while the mouse rests there.
    PumpFor(300);
    EXPECT_TRUE(::IsWindowVisible(form->ToolTipHandle()));
    MoveMouseAway();
    EXPECT_EQ(ShownTipOver(disabledInBox), L"Inside a box");
    MoveMouseAway();
}

TEST_F(HintTips, CancelHintTakesTheShownTipDown)
{
    TButton* button = PlaceButton(form.get(), 10, L"Run now");
    PumpFor(20);
    ASSERT_EQ(ShownTipOver(button), L"Run now");
    button->CancelHint();
    EXPECT_FALSE(::IsWindowVisible(form->ToolTipHandle()));
    MoveMouseAway();
}
}  // namespace
