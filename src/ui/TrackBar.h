#pragma once
// The system's track bar: a slider over Min..Max.
#include "ui/WinControl.h"

enum TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);

    int Min() const { return min_; }
    int Max() const { return max_; }
    // A new limit pulls the position inside the range, which counts as a change.
    void SetMin(int value);
    void SetMax(int value);
    void SetRange(int min, int max);

    int Position() const { return position_; }
    // Clamped to Min..Max; a change fires OnChange.
    void SetPosition(int position);

    TTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation orientation);

    // Fired when the position changes, by the user or by the program.
    TNotifyEvent OnChange;
    virtual void Change();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CNScroll(TMessage& msg) override;

private:
    void SendRange();

    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
    TTrackBarOrientation orientation_ = trHorizontal;
};
