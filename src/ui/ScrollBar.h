#pragma once
// A scroll bar control of its own (not a window's scroll bar).
#include "ui/WinControl.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind kind);

    int Min() const { return min_; }
    int Max() const { return max_; }
    // A new limit pulls the position inside the range, which counts as a change.
    void SetMin(int value);
    void SetMax(int value);
    void SetRange(int min, int max);
    // How far a click on an arrow, and on the bar beside the thumb, moves the position.
    int SmallChange = 1;
    int LargeChange = 1;

    int Position() const { return position_; }
    // Clamped to Min..Max; a change fires OnChange.
    void SetPosition(int position);

    // Fired when the position changes, by the user or by the program.
    TNotifyEvent OnChange;
    virtual void Change();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CNScroll(TMessage& msg) override;

private:
    void ShowScrollInfo();

    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};
