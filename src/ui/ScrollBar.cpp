#include "ui/ScrollBar.h"
#include "ui/Dpi.h"
#include "ui/DpiScale.h"

TScrollBar::TScrollBar(TComponent* AOwner) : TRangeControl(AOwner, 100)
{
    // Designed at 96 dpi like every size: the form scales it to its DPI.
    SetBounds(0, 0, 121, SystemMetricForDpi(SM_CYHSCROLL, kDesignDpi));
}

void TScrollBar::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"SCROLLBAR";
    params.Style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::ShowRange()
{
    if (!handle_) return;
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_POS, Min(), Max(), 0, Position(), 0};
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

void TScrollBar::CNScroll(TMessage& msg)
{
    // A scroll bar control moves nothing by itself: the position follows the request.
    int position = Position();
    switch (LOWORD(msg.WParam)) {
    case SB_LINEUP: position -= SmallChange; break;  // also SB_LINELEFT
    case SB_LINEDOWN: position += SmallChange; break;
    case SB_PAGEUP: position -= LargeChange; break;
    case SB_PAGEDOWN: position += LargeChange; break;
    case SB_TOP: position = Min(); break;
    case SB_BOTTOM: position = Max(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message carries only 16 bits of the position; the bar knows all 32 while the
        // thumb is dragged.
        SCROLLINFO info{sizeof(info), SIF_TRACKPOS};
        const bool tracked = ::GetScrollInfo(handle_, SB_CTL, &info) && info.nTrackPos != Position();
        position = tracked ? info.nTrackPos : static_cast<int>(HIWORD(msg.WParam));
        break;
    }
    default: return;  // SB_ENDSCROLL
    }
    SetPosition(position);
}
