#pragma once
// What the check box and the radio button share: a mark beside a caption.
#include "ui/WinControl.h"

class TButtonControl : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    // With AutoSize on: the mark, the gap Windows leaves after it, and the caption's text.
    void AdjustSize() override;
};
