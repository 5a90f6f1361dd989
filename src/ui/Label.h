#pragma once
#include "ui/Control.h"

// Static text; sizes itself to its caption while AutoSize is on.
class TLabel : public TWinControl {
public:
    explicit TLabel(TComponent* AOwner);

    bool Transparent = true;

protected:
    void CreateParams(TCreateParams& params) override;
    void AdjustSize() override;
    void CNCommand(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;
};
