#include "ui/TrackBar.h"
#include <commctrl.h>

TTrackBar::TTrackBar(TComponent* AOwner) : TRangeControl(AOwner, 10)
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

void TTrackBar::ShowRange()
{
    if (!handle_) return;
    ::SendMessageW(handle_, TBM_SETRANGEMIN, FALSE, Min());
    ::SendMessageW(handle_, TBM_SETRANGEMAX, FALSE, Max());
    ::SendMessageW(handle_, TBM_SETPOS, TRUE, Position());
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
    SetPosition(static_cast<int>(::SendMessageW(handle_, TBM_GETPOS, 0, 0)));
}
