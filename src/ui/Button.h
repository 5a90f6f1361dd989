#pragma once
#include "ui/WinControl.h"

// A push button; a click fires OnClick.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& params) override;
    void CNCommand(WORD code) override;
};
