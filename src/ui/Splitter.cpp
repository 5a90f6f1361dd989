#include "ui/Splitter.h"
#include "ui/DpiScale.h"
#include <algorithm>

TSplitter::TSplitter(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
}

int TSplitter::SizeAlong(const TControl* c, bool horizontal)
{
    const TMargins m = c->LayoutMargins();
    return horizontal ? c->Width() + m.Left + m.Right : c->Height() + m.Top + m.Bottom;
}

TControl* TSplitter::Neighbour() const
{
    if (!Parent() || Align() == alNone || Align() == alClient) return nullptr;
    // The layout puts the controls of one side in list order, so the neighbour is the last
    // visible control of the same alignment listed before the splitter.
    TControl* neighbour = nullptr;
    for (TControl* c : Parent()->Controls()) {
        if (c == this) return neighbour;
        if (c->Align() == Align() && c->Visible()) neighbour = c;
    }
    return nullptr;
}

int TSplitter::MaxNeighbourSize(const TControl* neighbour) const
{
    const bool horizontal = Horizontal();
    const int client = horizontal ? Parent()->ClientWidth() : Parent()->ClientHeight();
    // Everything aligned along the same axis takes its share; what remains is free.
    int taken = 0;
    for (const TControl* c : Parent()->Controls()) {
        if (!c->Visible()) continue;
        const TAlign a = c->Align();
        const bool sameAxis = horizontal ? (a == alLeft || a == alRight) : (a == alTop || a == alBottom);
        if (sameAxis) taken += SizeAlong(c, horizontal);
    }
    const int free = client - taken;
    return SizeAlong(neighbour, horizontal) + free - MinSize;
}

bool TSplitter::ResizeNeighbour(TControl* neighbour, int size)
{
    const bool horizontal = Horizontal();
    size = std::max(std::min(size, MaxNeighbourSize(neighbour)), MinSize);
    const TMargins m = neighbour->LayoutMargins();
    const int inner = horizontal ? size - m.Left - m.Right : size - m.Top - m.Bottom;
    const int current = horizontal ? neighbour->Width() : neighbour->Height();
    if (inner == current) return false;
    // The parent lays out again: the splitter follows the neighbour's new edge.
    if (horizontal) neighbour->SetWidth(inner);
    else neighbour->SetHeight(inner);
    return true;
}

void TSplitter::SetBounds(int left, int top, int width, int height)
{
    TControl* neighbour = Parent() && Parent()->HandleAllocated() ? Neighbour() : nullptr;
    if (neighbour) {
        const int delta = Horizontal() ? left - Left() : top - Top();
        if (delta != 0)
            ResizeNeighbour(neighbour, SizeAlong(neighbour, Horizontal()) + (GrowsWithPosition() ? delta : -delta));
        // The layout decides the position; only the thickness is taken from the caller.
        left = Left();
        top = Top();
    }
    TWinControl::SetBounds(left, top, width, height);
}

void TSplitter::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_SETCURSOR:
        if (LOWORD(msg.LParam) == HTCLIENT) {
            ::SetCursor(::LoadCursorW(nullptr, Horizontal() ? IDC_SIZEWE : IDC_SIZENS));
            msg.Result = TRUE;
            return;
        }
        break;
    case WM_LBUTTONDOWN:
        if (TControl* neighbour = Neighbour(); neighbour && Enabled()) {
            // Signed: with the mouse captured it may be left of or above the window.
            // Screen coordinates: the splitter moves under the mouse while it is dragged.
            POINT at{static_cast<short>(LOWORD(msg.LParam)), static_cast<short>(HIWORD(msg.LParam))};
            ::ClientToScreen(handle_, &at);
            dragStart_ = Horizontal() ? at.x : at.y;
            startSize_ = SizeAlong(neighbour, Horizontal());
            dragging_ = true;
            ::SetCapture(handle_);
        }
        msg.Result = 0;
        return;
    case WM_MOUSEMOVE:
        if (dragging_) {
            if (TControl* neighbour = Neighbour()) {
                POINT at{static_cast<short>(LOWORD(msg.LParam)), static_cast<short>(HIWORD(msg.LParam))};
                ::ClientToScreen(handle_, &at);
                const int delta = (Horizontal() ? at.x : at.y) - dragStart_;
                if (ResizeNeighbour(neighbour, startSize_ + (GrowsWithPosition() ? delta : -delta)) && OnMoved)
                    OnMoved(this);
            }
        }
        msg.Result = 0;
        return;
    case WM_LBUTTONUP:
        dragging_ = false;
        if (::GetCapture() == handle_) ::ReleaseCapture();
        msg.Result = 0;
        return;
    case WM_CAPTURECHANGED:
        dragging_ = false;
        break;
    default:
        break;
    }
    TWinControl::WndProc(msg);
}

void TSplitter::ChangeScale(int toPPI, int fromPPI)
{
    MinSize = minSizeScale_.Scale(MinSize, toPPI, fromPPI);
    TWinControl::ChangeScale(toPPI, fromPPI);
}
