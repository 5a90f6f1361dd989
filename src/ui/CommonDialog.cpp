/*
 * Finds a dialog's parent window by climbing its owner chain, passing over owners that have no
 * window yet.
 */
#include "ui/CommonDialog.h"
#include "ui/WinControl.h"

HWND TCommonDialog::ParentWindow() const
{
    for (TComponent* owner = Owner(); owner; owner = owner->Owner()) {
        auto* control = dynamic_cast<TWinControl*>(owner);
        if (control && control->HandleAllocated())
            return ::GetAncestor(control->HandleIfAllocated(), GA_ROOT);
    }
    return ::GetActiveWindow();
}
