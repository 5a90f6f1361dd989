#pragma once
#include "ui/WinControl.h"

// Static text; sizes itself to its caption while AutoSize is on.
class TLabel : public TWinControl {
public:
    explicit TLabel(TComponent* AOwner);

    // Whether the parent shows through behind the text while no Color is set.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

protected:
    void CreateParams(TCreateParams& params) override;
    void AdjustSize() override;
    void CNCommand(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    bool transparent_ = true;
};
