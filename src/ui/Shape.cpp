/*
 * Draws one figure inside the control's client area. Setters store a value and invalidate only
 * when it differs, the brush invalidates through its OnChange, and WndProc lets PaintMessage take
 * a message before the base class gets it.
 */
#include "ui/Shape.h"
#include <algorithm>

TShape::TShape(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 65, 65);
    brush_.OnChange = [this] { Invalidate(); };
}

void TShape::SetShape(TShapeType shape)
{
    if (shape == shape_) return;
    shape_ = shape;
    Invalidate();
}

void TShape::SetPenColor(TColor color)
{
    if (color == penColor_) return;
    penColor_ = color;
    Invalidate();
}

void TShape::SetPenWidth(int width)
{
    // Negative widths count as 0, which means no outline.
    width = std::max(width, 0);
    if (width == penWidth_) return;
    penWidth_ = width;
    Invalidate();
}

void TShape::Paint(HDC dc)
{
    RECT client{};
    ::GetClientRect(handle_, &client);
    const TColor back = Color() == clDefault ? clBtnFace : Color();
    UniqueGdiObject backBrush(::CreateSolidBrush(ColorToRGB(back)));
    ::FillRect(dc, &client, static_cast<HBRUSH>(backBrush.get()));

    // An inside-frame pen keeps the whole outline within the control.
    int left = 0, top = 0, width = client.right, height = client.bottom;
    // These shapes take the shorter side and are centred: 100 x 60 gives a side of 60 at left 20,
    // top 0.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        const int side = std::min(width, height);
        left += (width - side) / 2;
        top += (height - side) / 2;
        width = height = side;
    }
    // Width 0 needs PS_NULL, as a zero-width pen would still draw one pixel.
    UniqueGdiObject pen(::CreatePen(penWidth_ > 0 ? PS_INSIDEFRAME : PS_NULL, penWidth_, ColorToRGB(penColor_)));
    // The old objects go back before pen is destroyed, since GDI does not delete a pen that is
    // still selected.
    HGDIOBJ oldPen = ::SelectObject(dc, pen.get());
    HGDIOBJ oldBrush = ::SelectObject(dc, brush_.Handle());
    switch (shape_) {
    case stRectangle:
    case stSquare:
        ::Rectangle(dc, left, top, left + width, top + height);
        break;
    case stRoundRect:
    case stRoundSquare: {
        const int corner = std::min(width, height) / 4;
        ::RoundRect(dc, left, top, left + width, top + height, corner, corner);
        break;
    }
    case stEllipse:
    case stCircle:
        ::Ellipse(dc, left, top, left + width, top + height);
        break;
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

void TShape::WndProc(TMessage& msg)
{
    if (!PaintMessage(msg)) TWinControl::WndProc(msg);
}
