#pragma once
// A scroll bar control of its own (not a window's scroll bar).
#include "ui/RangeControl.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TRangeControl {
public:
    explicit TScrollBar(TComponent* AOwner);

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind kind);

    // How far a click on an arrow, and on the bar beside the thumb, moves the position.
    int SmallChange = 1;
    int LargeChange = 1;

protected:
    void CreateParams(TCreateParams& params) override;
    void CNScroll(TMessage& msg) override;
    void ShowRange() override;

private:
    TScrollBarKind kind_ = sbHorizontal;
};
