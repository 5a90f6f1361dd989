#pragma once
// A check box that sizes its width to its caption while AutoSize is on; its height stays.
#include "ui/CheckBox.h"

class TZelmoCheckBox : public TCheckBox {
public:
    // The width of the check mark and the gap after it, at 96 dpi.
    static constexpr int kCheckMarkWidth = 21;

    explicit TZelmoCheckBox(TComponent* AOwner);

    // Sizes once all of the form is built; while it is, caption and font changes size nothing.
    void Loaded() override;

protected:
    // Width = the caption's width in the box's font + the check mark + 4 (the two scaled to the
    // box's DPI), while AutoSize is on and the form is not being built.
    void AdjustSize() override;
};
