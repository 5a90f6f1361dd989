#include "ui/TrackBar.h"
#include <commctrl.h>
#include <algorithm>

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
}

void TTrackBar::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = TRACKBAR_CLASSW;
    params.Style |= TBS_AUTOTICKS | (orientation_ == trVertical ? TBS_VERT : TBS_HORZ);
}

void TTrackBar::CreateWnd()
{
    TWinControl::CreateWnd();
    SendRange();
}

void TTrackBar::SendRange()
{
    if (!handle_) return;
    ::SendMessageW(handle_, TBM_SETRANGEMIN, FALSE, min_);
    ::SendMessageW(handle_, TBM_SETRANGEMAX, FALSE, max_);
    ::SendMessageW(handle_, TBM_SETPOS, TRUE, position_);
}

void TTrackBar::SetMin(int value)
{
    SetRange(value, std::max(value, max_));
}

void TTrackBar::SetMax(int value)
{
    SetRange(std::min(value, min_), value);
}

void TTrackBar::SetRange(int min, int max)
{
    min_ = min;
    max_ = std::max(min, max);
    SendRange();
    SetPosition(position_);
}

void TTrackBar::SetPosition(int position)
{
    position = std::clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    if (handle_) ::SendMessageW(handle_, TBM_SETPOS, TRUE, position_);
    Change();
}

void TTrackBar::SetOrientation(TTrackBarOrientation orientation)
{
    if (orientation == orientation_) return;
    orientation_ = orientation;
    // Windows fixes a track bar's direction when it is made.
    if (handle_) {
        DestroyHandle();
        HandleNeeded();
    }
}

void TTrackBar::CNScroll(TMessage& msg)
{
    // Every move of the thumb, by mouse or keys, ends up in the control's position.
    const int position = static_cast<int>(::SendMessageW(handle_, TBM_GETPOS, 0, 0));
    if (position == position_) return;
    position_ = std::clamp(position, min_, max_);
    Change();
}

void TTrackBar::Change()
{
    if (OnChange) OnChange(this);
}
