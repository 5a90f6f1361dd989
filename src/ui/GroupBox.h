#pragma once
#include "ui/WinControl.h"

// A captioned frame that holds other controls.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    void WndProc(TMessage& msg) override;
    // Below the caption and inside the frame.
    void AdjustClientRect(RECT& rect) override;

protected:
    void CreateParams(TCreateParams& params) override;
};
