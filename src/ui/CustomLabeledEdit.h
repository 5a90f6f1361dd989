#pragma once
// An edit with a label of its own above it. The label is the edit's component, not the form's,
// and goes wherever the edit goes: its parent, place, visibility and enabled state follow.
#include "ui/CustomEdit.h"
#include "ui/DpiScale.h"
#include "ui/Label.h"

class TCustomLabeledEdit : public TCustomEdit {
public:
    explicit TCustomLabeledEdit(TComponent* AOwner);

    TLabel* EditLabel() const { return label_; }
    void SetLabelCaption(const std::wstring& caption);
    // The gap between the label's bottom and the edit's top, in pixels at the edit's DPI.
    int LabelSpacing() const { return labelSpacing_; }
    void SetLabelSpacing(int spacing);

    void SetParent(TWinControl* parent) override;

protected:
    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    // The spacing scales along, and the label is placed anew from the scaled edit.
    void ChangeScale(int toPPI, int fromPPI) override;

private:
    void PlaceLabel();

    TLabel* label_;
    int labelSpacing_ = 3;
    TScaledSize labelSpacingScale_;
};
