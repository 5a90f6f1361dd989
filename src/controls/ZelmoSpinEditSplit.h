#pragma once
// A label, a spin edit and a second label on one line ("Check every" [10] "sec") on a
// borderless panel that sizes its width to them.
#include <string>
#include "controls/ZelmoSpinEdit.h"
#include "ui/Label.h"
#include "ui/Panel.h"

class TZelmoSpinEditSplit : public TPanel {
public:
    explicit TZelmoSpinEditSplit(TComponent* AOwner);

    // The inner spin edit: its limits, value, width, margins and OnChange.
    TZelmoSpinEdit* Spin() const { return FSpin; }
    TLabel* LabelFront() const { return FLabelFront; }
    TLabel* LabelEnd() const { return FLabelEnd; }

    // The texts before and after the spin; each write fits the width anew.
    std::wstring Caption1() const { return FLabelFront->Caption(); }
    void SetCaption1(const std::wstring& text);
    std::wstring Caption2() const { return FLabelEnd->Caption(); }
    void SetCaption2(const std::wstring& text);

    // The inner spin's Value.
    int Value() const { return FSpin->Value(); }
    void SetValue(int v) { FSpin->SetValue(v); }

    void SetParent(TWinControl* parent) override;

    // Set once the window was first made.
    bool Initialized = false;

protected:
    void CreateWnd() override;
    void FontChanged() override;
    void ChangeScale(int toPPI, int fromPPI) override;

private:
    // The width becomes the end label's right edge + 2 (at 96 dpi), as the layout placed it.
    void FitWidth();

    TZelmoSpinEdit* FSpin = nullptr;
    TLabel* FLabelFront = nullptr;
    TLabel* FLabelEnd = nullptr;
};
