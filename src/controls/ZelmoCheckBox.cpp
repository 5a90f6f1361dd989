#include "controls/ZelmoCheckBox.h"

TZelmoCheckBox::TZelmoCheckBox(TComponent* AOwner) : TCheckBox(AOwner)
{
    SetAutoSize(false);
}

void TZelmoCheckBox::Loaded()
{
    TCheckBox::Loaded();
    AdjustSize();
}

void TZelmoCheckBox::AdjustSize()
{
    if (IsLoading() || !AutoSize()) return;
    // Measured on the screen's device context in the box's font.
    const int width = TCanvas(Font()).TextWidth(Caption()) + ScaleValue(kCheckMarkWidth + 4);
    SetBounds(Left(), Top(), width, Height());
}
