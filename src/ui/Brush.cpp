/*
 * Setting an equal value does nothing; a real change drops the cached GDI brush before OnChange
 * runs, so a listener that calls Handle there gets the new one.
 */
#include "ui/Brush.h"

void TBrush::SetColor(TColor color)
{
    if (color == color_) return;
    color_ = color;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    if (style == style_) return;
    style_ = style;
    Changed();
}

HBRUSH TBrush::Handle() const
{
    if (style_ == bsClear) return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    if (!handle_) handle_.reset(::CreateSolidBrush(ColorToRGB(color_)));
    return static_cast<HBRUSH>(handle_.get());
}

void TBrush::Changed()
{
    handle_.reset();
    if (OnChange) OnChange();
}
