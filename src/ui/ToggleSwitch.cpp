/*
 * Draws the switch from its state and turns mouse and keyboard input into state changes. Clicks
 * and the space bar go through Toggle to SetState, which asks for a repaint and then calls Click.
 * A mouse click needs both halves: the press sets pressed_ and captures the mouse, and the release
 * checks that flag and the position.
 */
#include "ui/ToggleSwitch.h"
#include <algorithm>
#include <utility>

TToggleSwitch::TToggleSwitch(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 73, 20);
    SetTabStop(true);
}

void TToggleSwitch::SetState(TToggleSwitchState state)
{
    // Setting the present state again does nothing, so a click handler that repeats it does not
    // start a loop.
    if (state == state_) return;
    state_ = state;
    Invalidate();
    Click();
}

void TToggleSwitch::SetCaptionOn(const std::wstring& caption)
{
    captionOn_ = caption;
    Invalidate();
}

void TToggleSwitch::SetCaptionOff(const std::wstring& caption)
{
    captionOff_ = caption;
    Invalidate();
}

void TToggleSwitch::SetShowStateCaption(bool on)
{
    showStateCaption_ = on;
    Invalidate();
}

void TToggleSwitch::Paint(HDC dc)
{
    RECT client{};
    ::GetClientRect(handle_, &client);
    const TColor back = Color() == clDefault ? clBtnFace : Color();
    UniqueGdiObject backBrush(::CreateSolidBrush(ColorToRGB(back)));
    ::FillRect(dc, &client, static_cast<HBRUSH>(backBrush.get()));

    // Centred vertically: at 96 dpi in a client area 30 high, the track runs from (30 - 20) / 2 =
    // 5 to (30 + 20) / 2 = 25.
    const int trackHeight = std::min<int>(ScaleValue(kSwitchHeight), client.bottom);
    const RECT track{0, (client.bottom - trackHeight) / 2, std::min<int>(ScaleValue(kSwitchWidth), client.right),
                     (client.bottom + trackHeight) / 2};
    const bool on = state_ == tssOn;
    // Filled with the highlight colour when on, outlined only when off; grey when disabled.
    const COLORREF ink = ::GetSysColor(!Enabled() ? COLOR_GRAYTEXT : on ? COLOR_HIGHLIGHT : COLOR_WINDOWTEXT);
    const COLORREF fill = on && Enabled() ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_WINDOW);
    const COLORREF thumb = on && Enabled() ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ink;
    // The whole height, not half: RoundRect takes the width and height of the corner ellipse, so
    // the ends become half circles.
    const int radius = track.bottom - track.top;
    {
        UniqueGdiObject pen(::CreatePen(PS_INSIDEFRAME, ScaleValue(2), ink));
        UniqueGdiObject brush(::CreateSolidBrush(fill));
        // The old objects are selected back before the block ends, since a pen or brush still
        // selected into a DC must not be deleted.
        HGDIOBJ oldPen = ::SelectObject(dc, pen.get());
        HGDIOBJ oldBrush = ::SelectObject(dc, brush.get());
        ::RoundRect(dc, track.left, track.top, track.right, track.bottom, radius, radius);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
    }
    {
        // At 96 dpi with a full 50 by 20 track, size is 20 - 2 * 5 = 10, and the thumb starts at
        // 50 - 5 - 10 = 35 when on, at 5 when off.
        const int inset = ScaleValue(5);
        const int size = radius - 2 * inset;
        const int left = on ? track.right - inset - size : track.left + inset;
        UniqueGdiObject brush(::CreateSolidBrush(thumb));
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = ::SelectObject(dc, brush.get());
        ::Ellipse(dc, left, track.top + inset, left + size + 1, track.top + inset + size + 1);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
    }
    if (showStateCaption_) {
        RECT text{track.right + ScaleValue(6), 0, client.right, client.bottom};
        const std::wstring& caption = on ? captionOn_ : captionOff_;
        HGDIOBJ oldFont = ::SelectObject(dc, Font().Handle());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, Enabled() ? ColorToRGB(Font().Color()) : ::GetSysColor(COLOR_GRAYTEXT));
        ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc, oldFont);
    }
    if (Focused()) {
        RECT focus = client;
        ::DrawFocusRect(dc, &focus);
    }
}

void TToggleSwitch::WndProc(TMessage& msg)
{
    if (PaintMessage(msg)) return;
    switch (msg.Msg) {
    // A message sent to a disabled window still arrives: the switch must not flip.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Enabled()) {
            ::SetFocus(handle_);
            ::SetCapture(handle_);
            pressed_ = true;
        }
        msg.Result = 0;
        return;
    case WM_LBUTTONUP: {
        // Read and cleared before ReleaseCapture, whose WM_CAPTURECHANGED would reset pressed_
        // first.
        const bool wasPressed = std::exchange(pressed_, false);
        if (::GetCapture() == handle_) ::ReleaseCapture();
        RECT client{};
        ::GetClientRect(handle_, &client);
        // Signed, since with the mouse captured the release may lie left of or above the client
        // area.
        const POINT at{static_cast<short>(LOWORD(msg.LParam)), static_cast<short>(HIWORD(msg.LParam))};
        // Released outside: the user changed their mind.
        if (wasPressed && Enabled() && ::PtInRect(&client, at)) Toggle();
        msg.Result = 0;
        return;
    }
    // Once the capture is lost, a later release must not count as a click.
    case WM_CAPTURECHANGED:
        pressed_ = false;
        break;
    case WM_KEYDOWN:
        if (msg.WParam == VK_SPACE && Enabled()) {
            Toggle();
            msg.Result = 0;
            return;
        }
        break;
    case WM_GETDLGCODE:
        msg.Result = DLGC_WANTCHARS;
        return;
    case WM_SETFOCUS:
    // Paint draws the focus rectangle, so gaining or losing the focus needs a repaint.
    case WM_KILLFOCUS:
        Invalidate();
        break;
    default:
        break;
    }
    TWinControl::WndProc(msg);
}
