#include "ui/ColorDialog.h"
#include "ui/ModalHooks.h"

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner)
{
    // Unused custom slots show white, as Windows shows them.
    customColors_.fill(RGB(255, 255, 255));
}

bool TColorDialog::Execute()
{
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = ParentWindow();
    dialog.rgbResult = ColorToRGB(color_);
    // Windows writes the user's custom colours back into this array.
    dialog.lpCustColors = customColors_.data();
    dialog.Flags = CC_RGBINIT | (FullOpen ? CC_FULLOPEN : 0);
    if (!ModalHooks().ChooseColor(dialog)) return false;
    color_ = static_cast<TColor>(dialog.rgbResult & 0xFFFFFF);
    return true;
}
