#pragma once
// A font description that makes its GDI font on demand and tells its owner of every change.
// Fonts copied from one another share one GDI font until one of them changes; the GDI font
// is deleted when its last user lets go.
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include "ui/Color.h"
#include "ui/DpiScale.h"

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// The RGB value of a colour, system colours resolved.
COLORREF ColorToRGB(TColor color);

class TFont {
public:
    TFont();
    TFont(const TFont& other);
    // Copies the description (Assign) and shares the other's GDI font; keeps OnChange.
    TFont& operator=(const TFont& other);
    // Copies the description with the pixel height scaled from the other's DPI to this one's:
    // one window's font for another window, which may be on a monitor of another scaling.
    void AssignScaled(const TFont& other);

    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& name);
    // Height in pixels; negative as Windows means the character height.
    int Height() const { return height_; }
    void SetHeight(int height);
    // Size in points at PixelsPerInch.
    int Size() const;
    void SetSize(int points);
    // The DPI the pixel height is meant for (96 until the font's control is scaled). A new
    // value scales the height along, from the height as it was set (a size in points, or
    // pixels at the DPI of that time), so the size in points stays and no rounding adds up.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    BYTE Charset() const { return charset_; }
    void SetCharset(BYTE charset);

    // The GDI font of this description; shared with the fonts copied from it, remade after a change.
    HFONT Handle() const;

    std::function<void()> OnChange;

private:
    void Changed();

    std::wstring name_ = L"Segoe UI";
    int height_ = -12;
    int pixelsPerInch_ = 96;
    TDpiSize givenHeight_{-12, 96};  // as set: pixels at a DPI, or points at 72
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
    BYTE charset_ = DEFAULT_CHARSET;
    mutable std::shared_ptr<std::remove_pointer_t<HFONT>> handle_;
};

// Text measuring with a font on the screen's device context.
class TCanvas {
public:
    explicit TCanvas(const TFont& font) : font_(font) {}
    int TextWidth(const std::wstring& text) const;
    int TextHeight(const std::wstring& text) const;
    SIZE TextExtent(const std::wstring& text) const;

private:
    const TFont& font_;
};

// Pixels per logical inch of the screen.
int ScreenPixelsPerInch();
