/*
 * Shows text in a system STATIC control. Alignment and layout are window styles, so changing them
 * goes through ApplyStyles, which has CreateParams work out the styles again for the existing
 * window. Transparency affects only the colours CtlColor hands out, so a repaint is enough there.
 */
#include "ui/Label.h"

TLabel::TLabel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TLabel::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = L"STATIC";
    // SS_NOTIFY: clicks reach OnClick.
    params.Style |= SS_NOTIFY | SS_NOPREFIX;
    params.Style |= alignment_ == taCenter ? SS_CENTER : alignment_ == taRightJustify ? SS_RIGHT : SS_LEFT;
    // Windows centres one line in the height of the label.
    if (layout_ == tlCenter) params.Style |= SS_CENTERIMAGE;
}

void TLabel::SetAlignment(TAlignment alignment)
{
    if (alignment == alignment_) return;
    alignment_ = alignment;
    ApplyStyles();
}

void TLabel::SetLayout(TTextLayout layout)
{
    if (layout == layout_) return;
    layout_ = layout;
    ApplyStyles();
}

void TLabel::ApplyStyles()
{
    // Without a window there is nothing to restyle; CreateParams reads the fields when one is
    // made.
    if (!handle_) return;
    TCreateParams params;
    CreateParams(params);
    RecreateStyles(params.Style, params.ExStyle);
    Invalidate();
}

void TLabel::CNCommand(WORD code)
{
    if (code == STN_CLICKED) Click();
}

HBRUSH TLabel::CtlColor(HDC dc)
{
    if (transparent_ && Color() == clDefault) {
        ::SetTextColor(dc, ColorToRGB(Font().Color()));
        ::SetBkMode(dc, TRANSPARENT);
        // A system colour brush belongs to Windows and must not be deleted.
        return ::GetSysColorBrush(COLOR_BTNFACE);
    }
    return TWinControl::CtlColor(dc);
}

void TLabel::SetTransparent(bool on)
{
    if (on == transparent_) return;
    transparent_ = on;
    Invalidate();
}

void TLabel::AdjustSize()
{
    // With these alignments the layout sets the width, which fitting to the caption would undo.
    if (!AutoSize() || Align() == alTop || Align() == alBottom || Align() == alClient) return;
    // An empty caption is measured as one space, so the label keeps the height of a text line.
    const SIZE text = TCanvas(Font()).TextExtent(Caption().empty() ? L" " : Caption());
    SetBounds(Left(), Top(), text.cx, text.cy);
}
