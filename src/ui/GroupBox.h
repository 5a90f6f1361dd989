#pragma once
#include "ui/WinControl.h"

// A captioned frame that holds other controls.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    void WndProc(TMessage& msg) override;
    // Below the caption and inside the frame; without the frame, the whole client area.
    void AdjustClientRect(RECT& rect) override;

    // Off: neither frame nor caption is drawn, and the children may use the whole area, for a
    // group of controls that sits as one row inside another box.
    bool ShowFrame() const { return showFrame_; }
    void SetShowFrame(bool on);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    bool showFrame_ = true;
};
