/*
 * Packs the font into a LOGFONTW, lets the Windows dialog edit that copy, and unpacks it into the
 * font only when accepted.
 */
#include "ui/FontDialog.h"
#include "ui/DpiScale.h"
#include "ui/ModalHooks.h"

namespace {
LOGFONTW LogFontOf(const TFont& font)
{
    LOGFONTW lf{};
    // The dialog reads pixels at the screen's DPI, which need not be the font's.
    lf.lfHeight = ScaleForDpi(font.Height(), ScreenPixelsPerInch(), font.PixelsPerInch());
    lf.lfWeight = (font.Style() & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font.Style() & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (font.Style() & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (font.Style() & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = font.Charset();
    // Cuts longer names to 31 characters plus the terminating null.
    lstrcpynW(lf.lfFaceName, font.Name().c_str(), LF_FACESIZE);
    return lf;
}

TFontStyles StyleOf(const LOGFONTW& lf)
{
    TFontStyles style = 0;
    // Semibold and heavier read as bold, as the dialog lists them.
    if (lf.lfWeight >= FW_SEMIBOLD) style |= fsBold;
    if (lf.lfItalic) style |= fsItalic;
    if (lf.lfUnderline) style |= fsUnderline;
    if (lf.lfStrikeOut) style |= fsStrikeOut;
    return style;
}
}  // namespace

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

bool TFontDialog::Execute()
{
    LOGFONTW lf = LogFontOf(font_);
    CHOOSEFONTW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = ParentWindow();
    dialog.lpLogFont = &lf;
    dialog.rgbColors = ColorToRGB(font_.Color());
    dialog.Flags = CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_SCREENFONTS;
    // Returns before the first setter, so cancelling leaves the font unchanged.
    if (!ModalHooks().ChooseFont(dialog)) return false;

    font_.SetName(lf.lfFaceName);
    // Undoes the scaling in LogFontOf: -12 at 96 DPI goes in as -18 on a 144 DPI screen and comes
    // back as -12.
    font_.SetHeight(ScaleForDpi(lf.lfHeight, font_.PixelsPerInch(), ScreenPixelsPerInch()));
    font_.SetStyle(StyleOf(lf));
    font_.SetCharset(lf.lfCharSet);
    // A system colour becomes a fixed RGB value here, even if the user left it alone.
    font_.SetColor(static_cast<TColor>(dialog.rgbColors & 0xFFFFFF));
    return true;
}
