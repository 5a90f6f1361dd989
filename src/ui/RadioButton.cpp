#include "ui/RadioButton.h"
#include <vector>

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::CreateParams(TCreateParams& params)
{
    TButtonControl::CreateParams(params);
    params.ClassName = L"BUTTON";
    // Not an auto radio button: the window's check follows ours, so a click and a program
    // change go the same way, and the group is the parent's, not the dialog manager's.
    params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::CreateWnd()
{
    TButtonControl::CreateWnd();
    ::SendMessageW(handle_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked == checked_) return;
    checked_ = checked;
    SetTabStop(checked);
    if (handle_) ::SendMessageW(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!checked) return;
    TurnSiblingsOff();
    Click();
}

void TRadioButton::TurnSiblingsOff()
{
    if (!Parent()) return;
    for (TControl* sibling : std::vector<TControl*>(Parent()->Controls())) {
        if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this) radio->SetChecked(false);
    }
}

void TRadioButton::CNCommand(WORD code)
{
    // A disabled button can still be sent BM_CLICK; it must not change.
    if (code == BN_CLICKED && Enabled()) SetChecked(true);
}
