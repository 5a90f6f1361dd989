/*
 * Paints a container's background, edge and caption in one pass over the client area. WndProc
 * offers each message to PaintMessage first and leaves the rest to the base class.
 */
#include "ui/Panel.h"

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
}

void TPanel::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // Keeps the background fill from drawing over the child windows.
    params.Style |= WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    if (bevel == bevelOuter_) return;
    bevelOuter_ = bevel;
    Invalidate();
}

void TPanel::SetShowCaption(bool on)
{
    if (on == showCaption_) return;
    showCaption_ = on;
    Invalidate();
}

void TPanel::Paint(HDC dc)
{
    RECT r{};
    ::GetClientRect(handle_, &r);
    const TColor back = Color() == clDefault ? clBtnFace : Color();
    UniqueGdiObject brush(::CreateSolidBrush(ColorToRGB(back)));
    ::FillRect(dc, &r, static_cast<HBRUSH>(brush.get()));
    // Without BF_ADJUST the edge leaves r as it is, so the caption is centred in the whole client
    // area.
    if (bevelOuter_ != bvNone) ::DrawEdge(dc, &r, bevelOuter_ == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    if (showCaption_ && !Caption().empty()) {
        // The old font goes back into the DC after the text is drawn.
        HGDIOBJ old = ::SelectObject(dc, Font().Handle());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ColorToRGB(Font().Color()));
        std::wstring text = Caption();
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(dc, old);
    }
}

void TPanel::WndProc(TMessage& msg)
{
    if (!PaintMessage(msg)) TWinControl::WndProc(msg);
}
