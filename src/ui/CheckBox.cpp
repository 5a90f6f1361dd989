#include "ui/CheckBox.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

void TCheckBox::CreateParams(TCreateParams& params)
{
    TButtonControl::CreateParams(params);
    params.ClassName = L"BUTTON";
    // Not an auto box: the control's state follows ours, so a click and a program change
    // go the same way.
    params.Style |= BS_3STATE;
}

void TCheckBox::CreateWnd()
{
    TButtonControl::CreateWnd();
    ShowState();
}

void TCheckBox::ShowState()
{
    ::SendMessageW(handle_, BM_SETCHECK,
                   state_ == cbChecked ? BST_CHECKED : state_ == cbGrayed ? BST_INDETERMINATE : BST_UNCHECKED, 0);
}

void TCheckBox::SetState(TCheckBoxState state)
{
    if (state == state_) return;
    state_ = state;
    if (handle_) ShowState();
    Click();
}

void TCheckBox::CNCommand(WORD code)
{
    // A disabled box can still be sent BM_CLICK; it must not change.
    if (code != BN_CLICKED || !Enabled()) return;
    switch (state_) {
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbGrayed: SetState(cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    }
}
