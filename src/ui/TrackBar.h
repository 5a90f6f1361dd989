/*
 * Wraps the common control as a range control: ShowRange pushes limits and position to the window,
 * CNScroll reads the position back, and a new orientation rebuilds an existing window.
 */
#pragma once
// The system's track bar: a slider over Min..Max.
#include "ui/RangeControl.h"

enum TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TRangeControl {
public:
    explicit TTrackBar(TComponent* AOwner);

    TTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation orientation);

protected:
    void CreateParams(TCreateParams& params) override;
    void CNScroll(TMessage& msg) override;
    void ShowRange() override;

private:
    TTrackBarOrientation orientation_ = trHorizontal;
};
