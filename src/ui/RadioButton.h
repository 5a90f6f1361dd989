#pragma once
#include "ui/ButtonControl.h"

// A radio button. The radio buttons of one parent form a group: checking one unchecks the
// others. A button fires OnClick when it becomes checked, by the user or by the program; the
// sibling it unchecks fires nothing. The Tab key stops only at the checked button of a group,
// so TabStop follows Checked.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CNCommand(WORD code) override;

private:
    void TurnSiblingsOff();

    bool checked_ = false;
};
