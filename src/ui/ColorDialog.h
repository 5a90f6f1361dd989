#pragma once
// The colour dialog. The sixteen custom colours the user defines stay for its next Execute.
#include <array>
#include "ui/CommonDialog.h"
#include "ui/Font.h"

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner);

    // The colour the dialog starts with, and the user's choice after Execute.
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    std::array<COLORREF, 16>& CustomColors() { return customColors_; }
    // The dialog opens with the custom-colour part shown.
    bool FullOpen = false;

    bool Execute() override;

private:
    TColor color_ = clBlack;
    std::array<COLORREF, 16> customColors_;
};
