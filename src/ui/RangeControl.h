#pragma once
// What a track bar and a scroll bar share: a position kept within Min..Max, and OnChange.
#include "ui/WinControl.h"

class TRangeControl : public TWinControl {
public:
    int Min() const { return min_; }
    int Max() const { return max_; }
    // A new limit pulls the position inside the range, which counts as a change.
    void SetMin(int value);
    void SetMax(int value);
    void SetRange(int min, int max);

    int Position() const { return position_; }
    // Clamped to Min..Max; a change fires OnChange.
    void SetPosition(int position);

    // Fired when the position changes, by the user or by the program.
    TNotifyEvent OnChange;
    virtual void Change();

protected:
    TRangeControl(TComponent* AOwner, int max);
    void CreateWnd() override;
    // Puts the range and the position on the window, when there is one.
    virtual void ShowRange() = 0;

private:
    int min_ = 0;
    int max_;
    int position_ = 0;
};
