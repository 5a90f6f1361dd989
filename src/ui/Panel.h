#pragma once
#include "ui/Control.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A plain container, optionally with a bevel and a centred caption.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    TBevelCut BevelOuter = bvRaised;
    bool ShowCaption = true;
    void WndProc(TMessage& msg) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
};
