#include "ui/Button.h"

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"BUTTON";
    params.Style |= BS_PUSHBUTTON;
}

void TButton::CNCommand(WORD code)
{
    // A disabled button can still be sent BM_CLICK; it must not act.
    if (code == BN_CLICKED && Enabled()) Click();
}
