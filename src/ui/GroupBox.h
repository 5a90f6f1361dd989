#pragma once
#include "ui/WinControl.h"

// A captioned frame that holds other controls.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    void WndProc(TMessage& msg) override;

protected:
    void CreateParams(TCreateParams& params) override;
};
