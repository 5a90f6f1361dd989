/*
 * Keeps a range and a position for the system's up-down control, usable before its window exists:
 * the setters store the values and pass them to a window if there is one, and CreateWnd sends the
 * stored ones to a new window.
 */
#include "ui/UpDown.h"
#include <commctrl.h>

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 17, 23);
}

void TUpDown::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = UPDOWN_CLASSW;
}

void TUpDown::CreateWnd()
{
    TWinControl::CreateWnd();
    ::SendMessageW(handle_, UDM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
    ::SendMessageW(handle_, UDM_SETPOS32, 0, static_cast<LPARAM>(position_));
}

void TUpDown::SetRange(int min, int max)
{
    min_ = min;
    max_ = max;
    if (handle_) ::SendMessageW(handle_, UDM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
}

int TUpDown::Position() const
{
    // While the window exists it is asked, since the arrows change its own position.
    return handle_ ? static_cast<int>(::SendMessageW(handle_, UDM_GETPOS32, 0, 0)) : position_;
}

void TUpDown::SetPosition(int position)
{
    position_ = position;
    if (handle_) ::SendMessageW(handle_, UDM_SETPOS32, 0, static_cast<LPARAM>(position_));
}

void TUpDown::CNNotify(NMHDR& header, TMessage& msg)
{
    if (header.code != UDN_DELTAPOS) return;
    auto& delta = reinterpret_cast<NMUPDOWN&>(header);
    // With the range rising upwards, the upper arrow gives a positive step.
    const TUpDownDirection direction = delta.iDelta > 0 ? updUp : delta.iDelta < 0 ? updDown : updNone;
    bool allow = true;
    if (OnChangingEx) OnChangingEx(this, allow, delta.iPos + delta.iDelta, direction);
    // A nonzero result makes the control drop the step: at 5 with a step of 1, refusing the
    // offered 6 leaves 5.
    msg.Result = allow ? 0 : 1;
}
