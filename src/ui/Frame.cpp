#include "ui/Frame.h"

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 320, 240);
}

void TFrame::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.Style |= WS_CLIPCHILDREN;
    // Tab and arrow keys move on into the frame's controls.
    params.ExStyle |= WS_EX_CONTROLPARENT;
}
