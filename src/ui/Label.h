#pragma once
#include "ui/Control.h"

// Static text; sizes itself to its caption while AutoSize is on.
class TLabel : public TWinControl {
public:
    explicit TLabel(TComponent* AOwner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool Transparent = true;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandleDone() override;
    void CaptionChanged() override;
    void FontChanged() override;
    void CNCommand(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    void AdjustSize();
    bool autoSize_ = true;
};
