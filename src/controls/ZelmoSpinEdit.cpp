#include "controls/ZelmoSpinEdit.h"

TZelmoSpinEdit::TZelmoSpinEdit(TComponent* AOwner) : TSpinEdit(AOwner) {}

void TZelmoSpinEdit::Change()
{
    // The typed number, not the clamped one: a value beyond the limits is what must show.
    const int typed = TypedValue();
    if (typed >= MinValue() && typed <= MaxValue()) {
        SetColor(clWindow);
        TSpinEdit::Change();
    } else {
        SetColor(clRed);
    }
}
