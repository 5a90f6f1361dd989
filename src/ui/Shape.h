#pragma once
// A painted figure (rectangle, square, ellipse, circle, with or without round corners) filled
// with its Brush and outlined with its pen colour. It paints itself anew when either changes.
#include "ui/Brush.h"
#include "ui/WinControl.h"

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TWinControl {
public:
    explicit TShape(TComponent* AOwner);

    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType shape);
    TBrush& Brush() { return brush_; }
    const TBrush& Brush() const { return brush_; }
    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor color);
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width);

    void WndProc(TMessage& msg) override;

protected:
    void Paint(HDC dc) override;

private:
    TShapeType shape_ = stRectangle;
    TBrush brush_;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
};
