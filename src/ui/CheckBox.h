#pragma once
#include "ui/ButtonControl.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box. Changing its state, by the user or by the program, fires OnClick.
class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);

    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState state);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    // Whether the user can put it in the greyed state.
    bool AllowGrayed = false;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CNCommand(WORD code) override;

private:
    void ShowState();  // puts state_ on the window

    TCheckBoxState state_ = cbUnchecked;
};
