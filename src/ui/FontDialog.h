#pragma once
// The font dialog: it starts with Font and, when the user chooses, puts the choice (name,
// size, style, colour, character set) back into it.
#include "ui/CommonDialog.h"
#include "ui/Font.h"

class TFontDialog : public TCommonDialog {
public:
    explicit TFontDialog(TComponent* AOwner);

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }

    bool Execute() override;

private:
    TFont font_;
};
