#pragma once
#include "ui/WinControl.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter };

// Static text; sizes itself to its caption while AutoSize is on.
class TLabel : public TWinControl {
public:
    explicit TLabel(TComponent* AOwner);

    // Where the text sits across the label, and whether a single line sits in its middle height.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout layout);

    // Whether the parent shows through behind the text while no Color is set.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

protected:
    void CreateParams(TCreateParams& params) override;
    void AdjustSize() override;
    void CNCommand(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    void ApplyStyles();

    bool transparent_ = true;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
};
