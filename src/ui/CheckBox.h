#pragma once
#include "ui/Control.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box. Changing its state, by the user or by the program, fires OnClick.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);

    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState state);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    // Whether the user can put it in the greyed state.
    bool AllowGrayed = false;

    // Sizes the box to its caption.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandleDone() override;
    void CNCommand(WORD code) override;
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void AdjustSize();

    TCheckBoxState state_ = cbUnchecked;
    bool autoSize_ = false;
};
