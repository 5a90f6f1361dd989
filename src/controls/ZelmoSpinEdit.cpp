#include "controls/ZelmoSpinEdit.h"

TZelmoSpinEdit::TZelmoSpinEdit(TComponent* AOwner) : TSpinEdit(AOwner) {}

void TZelmoSpinEdit::Change()
{
    // The typed number, not the clamped one: a value beyond the limits is what must show.
    if (InLimits()) {
        SetColor(clWindow);
        TSpinEdit::Change();
    } else {
        SetColor(clRed);
    }
    if (OnTyped) OnTyped(this);
}

bool TZelmoSpinEdit::InLimits() const
{
    const int typed = TypedValue();
    return typed >= MinValue() && typed <= MaxValue();
}
