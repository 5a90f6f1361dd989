#include "ui/GroupBox.h"
#include "ui/Font.h"

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"BUTTON";
    params.Style |= BS_GROUPBOX | WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TGroupBox::SetShowFrame(bool on)
{
    if (on == showFrame_) return;
    showFrame_ = on;
    AlignControls();
    Invalidate();
}

void TGroupBox::AdjustClientRect(RECT& rect)
{
    if (!showFrame_) return;
    // The caption sits on the top line of the frame; the frame is two pixels wide.
    rect.top += TCanvas(Font()).TextExtent(L"0").cy;
    ::InflateRect(&rect, -2, -2);
}

void TGroupBox::WndProc(TMessage& msg)
{
    // The system group box answers HTTRANSPARENT, which would hide its children from the mouse.
    if (msg.Msg == WM_NCHITTEST) {
        msg.Result = HTCLIENT;
        return;
    }
    if (msg.Msg == WM_PAINT && !showFrame_) {
        // The background is all there is to draw, and WM_ERASEBKGND did that.
        PAINTSTRUCT paint{};
        ::BeginPaint(handle_, &paint);
        ::EndPaint(handle_, &paint);
        msg.Result = 0;
        return;
    }
    if (msg.Msg == WM_ERASEBKGND) {
        RECT r{};
        ::GetClientRect(handle_, &r);
        ::FillRect(reinterpret_cast<HDC>(msg.WParam), &r, ::GetSysColorBrush(COLOR_BTNFACE));
        msg.Result = 1;
        return;
    }
    TWinControl::WndProc(msg);
}
