/*
 * Every setter ends in SetPosition, which clamps the position and calls Change only when the
 * number really moves.
 */
#include "ui/RangeControl.h"
#include <algorithm>

TRangeControl::TRangeControl(TComponent* AOwner, int max) : TWinControl(AOwner), max_(max) {}

void TRangeControl::CreateWnd()
{
    TWinControl::CreateWnd();
    ShowRange();
}

void TRangeControl::SetMin(int value)
{
    SetRange(value, std::max(value, max_));
}

void TRangeControl::SetMax(int value)
{
    // A maximum below the minimum drags the minimum along: 0..100 given -5 becomes -5..-5, and the
    // position follows.
    SetRange(std::min(value, min_), value);
}

void TRangeControl::SetRange(int min, int max)
{
    min_ = min;
    max_ = std::max(min, max);
    ShowRange();
    SetPosition(position_);
}

void TRangeControl::SetPosition(int position)
{
    position = std::clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    ShowRange();
    Change();
}

void TRangeControl::Change()
{
    if (OnChange) OnChange(this);
}
