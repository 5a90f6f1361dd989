/*
 * Holds a font's properties and creates the GDI font from them when Handle is first asked for. A
 * changed property drops the handle and fires OnChange, whose receiver fetches the new one. Copies
 * share one GDI font by reference count. The height is recomputed from givenHeight_, the size as
 * last given, whenever the DPI changes.
 */
#include "ui/Font.h"
#include "ui/DpiScale.h"

COLORREF ColorToRGB(TColor color)
{
    const auto value = static_cast<unsigned>(color);
    // A top byte of FF marks a system colour with its index in the low byte: 0xFF00000F asks for
    // system colour 15. Other values lose their top byte and are used as RGB.
    if ((value & 0xFF000000u) == 0xFF000000u) return ::GetSysColor(static_cast<int>(value & 0xFF));
    return value & 0x00FFFFFFu;
}

int ScreenPixelsPerInch()
{
    HDC dc = ::GetDC(nullptr);
    const int ppi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ::ReleaseDC(nullptr, dc);
    return ppi > 0 ? ppi : 96;
}

TFont::TFont() = default;

TFont::TFont(const TFont& other)
    : name_(other.name_), height_(other.height_), pixelsPerInch_(other.pixelsPerInch_),
      givenHeight_(other.givenHeight_), color_(other.color_),
      style_(other.style_), charset_(other.charset_)
{
    // Makes the other font create its GDI font now, so that both share it instead of each creating
    // one. OnChange is not copied.
    other.Handle();
    handle_ = other.handle_;
}

TFont& TFont::operator=(const TFont& other)
{
    if (this == &other) return *this;
    name_ = other.name_;
    height_ = other.height_;
    pixelsPerInch_ = other.pixelsPerInch_;
    givenHeight_ = other.givenHeight_;
    color_ = other.color_;
    style_ = other.style_;
    charset_ = other.charset_;
    // The old GDI font may still be selected into a control: it goes only after OnChange.
    auto old = std::move(handle_);
    other.Handle();
    handle_ = other.handle_;
    if (OnChange) OnChange();
    return *this;
}

void TFont::AssignScaled(const TFont& other)
{
    // The copy has no OnChange, so its scaling notifies nobody; the assignment then fires this
    // font's OnChange once, with the final height.
    TFont scaled(other);
    scaled.SetPixelsPerInch(pixelsPerInch_);
    *this = scaled;
}

void TFont::SetName(const std::wstring& name) { if (name != name_) { name_ = name; Changed(); } }
void TFont::SetHeight(int height)
{
    if (height == height_) return;
    height_ = height;
    givenHeight_ = {height, pixelsPerInch_};
    Changed();
}

void TFont::SetColor(TColor color) { if (color != color_) { color_ = color; Changed(); } }
void TFont::SetStyle(TFontStyles style) { if (style != style_) { style_ = style; Changed(); } }
void TFont::SetCharset(BYTE charset) { if (charset != charset_) { charset_ = charset; Changed(); } }

int TFont::Size() const
{
    // A height of -16 at 96 dpi scales to -12 and so gives 12 points; a positive height gives a
    // negative size.
    return -ScaleForDpi(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int points)
{
    // Points are pixels at 72 dpi: every DPI gets its height from the points themselves.
    const TDpiSize given{-points, 72};
    const int height = given.At(pixelsPerInch_);
    // Stored even if the height stays the same, as other DPIs may differ: 10 points and a height
    // of -13 agree at 96 dpi, but at 192 dpi they give -27 and -26.
    givenHeight_ = given;
    if (height == height_) return;
    height_ = height;
    Changed();
}

void TFont::SetPixelsPerInch(int ppi)
{
    // Refusing zero and negative values matters because pixelsPerInch_ is later used as a divisor.
    if (ppi <= 0 || ppi == pixelsPerInch_) return;
    height_ = givenHeight_.At(ppi);
    pixelsPerInch_ = ppi;
    Changed();
}

HFONT TFont::Handle() const
{
    // If creation fails, handle_ stays empty: the caller gets null and the next call tries again.
    if (!handle_) {
        LOGFONTW lf{};
        lf.lfHeight = height_;
        lf.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (style_ & fsItalic) ? TRUE : FALSE;
        lf.lfUnderline = (style_ & fsUnderline) ? TRUE : FALSE;
        lf.lfStrikeOut = (style_ & fsStrikeOut) ? TRUE : FALSE;
        lf.lfCharSet = charset_;
        lf.lfQuality = DEFAULT_QUALITY;
        // Copies at most LF_FACESIZE - 1 characters and the terminator, so a longer name is cut to
        // fit the structure.
        lstrcpynW(lf.lfFaceName, name_.c_str(), LF_FACESIZE);
        if (HFONT font = ::CreateFontIndirectW(&lf)) handle_.reset(font, &::DeleteObject);
    }
    return handle_.get();
}

void TFont::Changed()
{
    // The old GDI font may still be selected into a control: the control takes the new one
    // in OnChange, and only then is the old one released.
    auto old = std::move(handle_);
    if (OnChange) OnChange();
}

SIZE TCanvas::TextExtent(const std::wstring& text) const
{
    SIZE size{0, 0};
    HDC dc = ::GetDC(nullptr);
    if (!dc) return size;
    // The previous font is kept so it can be put back before the DC is released; the shared GDI
    // font must not stay selected there.
    HGDIOBJ previous = ::SelectObject(dc, font_.Handle());
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(nullptr, dc);
    return size;
}

int TCanvas::TextWidth(const std::wstring& text) const { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::wstring& text) const { return TextExtent(text).cy; }
