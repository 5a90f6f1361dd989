#include "ui/ScrollBar.h"
#include <algorithm>

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, ::GetSystemMetrics(SM_CYHSCROLL));
}

void TScrollBar::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"SCROLLBAR";
    params.Style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd()
{
    TWinControl::CreateWnd();
    ShowScrollInfo();
}

void TScrollBar::ShowScrollInfo()
{
    if (!handle_) return;
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_POS, min_, max_, 0, position_, 0};
    ::SetScrollInfo(handle_, SB_CTL, &info, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind kind)
{
    if (kind == kind_) return;
    kind_ = kind;
    // The bar turns: width and height change places.
    SetBounds(Left(), Top(), Height(), Width());
    if (handle_) {
        // Windows fixes a scroll bar's direction when it is made.
        DestroyHandle();
        HandleNeeded();
    }
}

void TScrollBar::SetMin(int value)
{
    SetRange(value, std::max(value, max_));
}

void TScrollBar::SetMax(int value)
{
    SetRange(std::min(value, min_), value);
}

void TScrollBar::SetRange(int min, int max)
{
    min_ = min;
    max_ = std::max(min, max);
    ShowScrollInfo();
    SetPosition(position_);
}

void TScrollBar::SetPosition(int position)
{
    position = std::clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    ShowScrollInfo();
    Change();
}

void TScrollBar::CNScroll(TMessage& msg)
{
    // A scroll bar control moves nothing by itself: the position follows the request.
    int position = position_;
    switch (LOWORD(msg.WParam)) {
    case SB_LINEUP: position -= SmallChange; break;  // also SB_LINELEFT
    case SB_LINEDOWN: position += SmallChange; break;
    case SB_PAGEUP: position -= LargeChange; break;
    case SB_PAGEDOWN: position += LargeChange; break;
    case SB_TOP: position = min_; break;
    case SB_BOTTOM: position = max_; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message carries only 16 bits of the position; the bar knows all 32 while the
        // thumb is dragged.
        SCROLLINFO info{sizeof(info), SIF_TRACKPOS};
        const bool tracked = ::GetScrollInfo(handle_, SB_CTL, &info) && info.nTrackPos != position_;
        position = tracked ? info.nTrackPos : static_cast<int>(HIWORD(msg.WParam));
        break;
    }
    default: return;  // SB_ENDSCROLL
    }
    SetPosition(position);
}

void TScrollBar::Change()
{
    if (OnChange) OnChange(this);
}
