#pragma once
// A group box whose caption is drawn in bold.
#include "ui/Font.h"
#include "ui/GroupBox.h"

class TZelmoGroupBox : public TGroupBox {
public:
    explicit TZelmoGroupBox(TComponent* AOwner);

    // On: the caption is drawn in the box's font made bold alone (upright, not underlined or
    // struck out, whatever the box's font is). True at first.
    bool BoldCaption() const { return FBoldCaption; }
    void SetBoldCaption(bool on);

    void WndProc(TMessage& msg) override;

protected:
    void CreateWnd() override;
    void FontChanged() override;

private:
    void ShowCaptionFont();

    bool FBoldCaption = true;
    TFont captionFont_;  // the font on the window, which draws only the caption with it
};
