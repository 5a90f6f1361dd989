#pragma once
// How an area is filled: a colour, or nothing. The GDI brush is made when first asked for and
// made anew after a change; every change tells the owner (OnChange).
#include <windows.h>
#include <functional>
#include "ui/Font.h"
#include "ui/Handles.h"

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style);

    // The GDI brush of this description; the stock null brush while the style is bsClear.
    HBRUSH Handle() const;

    std::function<void()> OnChange;

private:
    void Changed();

    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    mutable UniqueGdiObject handle_;
};
