#include "ui/Control.h"
#include <algorithm>
#include "ui/DpiScale.h"

namespace {
TMargins ScaledMargins(const TMargins& margins, int toPPI, int fromPPI)
{
    return {ScaleForDpi(margins.Left, toPPI, fromPPI), ScaleForDpi(margins.Top, toPPI, fromPPI),
            ScaleForDpi(margins.Right, toPPI, fromPPI), ScaleForDpi(margins.Bottom, toPPI, fromPPI)};
}
}  // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    font_.OnChange = [this] {
        if (!takingParentFont_) parentFont_ = false;
        FontChanged();
        AdjustSize();
    };
}

void TControl::SetParentFields(TWinControl* parent, TControl* parentControl)
{
    parent_ = parent;
    parentControl_ = parentControl;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    SetLayoutBounds(left, top, width, height);
    if (align_ != alNone) RequestParentRealign();
}

void TControl::SetLayoutBounds(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    BoundsChanged();
}

void TControl::UpdateBoundsFromWindow(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TControl::RequestParentRealign()
{
    if (parentControl_) parentControl_->AlignControls();
}

void TControl::SetAlign(TAlign align)
{
    if (align == align_) return;
    align_ = align;
    RequestParentRealign();
}

void TControl::SetMargins(const TMargins& margins)
{
    if (margins == margins_) return;
    margins_ = margins;
    if (alignWithMargins_ && align_ != alNone) RequestParentRealign();
}

void TControl::SetAlignWithMargins(bool on)
{
    if (on == alignWithMargins_) return;
    alignWithMargins_ = on;
    if (align_ != alNone) RequestParentRealign();
}

TMargins TControl::LayoutMargins() const
{
    return alignWithMargins_ ? margins_ : TMargins{0, 0, 0, 0};
}

void TControl::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    VisibleChanged();
    if (align_ != alNone) RequestParentRealign();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    EnabledChanged();
}

void TControl::SetCaption(const std::wstring& caption)
{
    if (caption == caption_) return;
    caption_ = caption;
    CaptionChanged();
    AdjustSize();
}

void TControl::SetAutoSize(bool on)
{
    autoSize_ = on;
    AdjustSize();
}

void TControl::SetHint(const std::wstring& hint)
{
    if (hint == hint_) return;
    hint_ = hint;
    HintChanged();
}

void TControl::SetShowHint(bool show)
{
    showHint_ = show;
    parentShowHint_ = false;
    HintChanged();
}

void TControl::SetParentShowHint(bool on)
{
    parentShowHint_ = on;
    HintChanged();
}

bool TControl::HintsShown() const
{
    if (showHint_) return true;
    return parentShowHint_ && parentControl_ && parentControl_->HintsShown();
}

void TControl::SetParentFont(bool parentFont)
{
    parentFont_ = parentFont;
    if (parentFont_ && parentControl_) TakeParentFont();
}

void TControl::TakeParentFont()
{
    // The parent's font, sharing its handle; it keeps ParentFont on, unlike a change made to
    // the font itself.
    takingParentFont_ = true;
    font_ = parentControl_->Font();
    takingParentFont_ = false;
}

void TControl::SetColor(TColor color)
{
    if (color == color_) return;
    color_ = color;
    ColorChanged();
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::ScaleForPPI(int ppi)
{
    if (ppi > 0 && ppi != currentPPI_) ChangeScale(ppi, currentPPI_);
}

int TControl::ScaleValue(int designed) const
{
    return ScaleFromDesign(designed, currentPPI_);
}

TMargins TControl::ScaleValue(const TMargins& designed) const
{
    return ScaledMargins(designed, currentPPI_, kDesignDpi);
}

void TControl::ChangeScale(int toPPI, int fromPPI)
{
    currentPPI_ = toPPI;
    ScaleBounds(toPPI, fromPPI);
    // No realign request: whoever scales the parent lays it out once everything is scaled.
    margins_ = ScaledMargins(margins_, toPPI, fromPPI);
    // A parent's font comes scaled with the parent; a control without a parent scales its
    // own and still takes the parent's once it gets one.
    if (!parentFont_) {
        font_.SetPixelsPerInch(toPPI);
    } else if (!parentControl_) {
        takingParentFont_ = true;
        font_.SetPixelsPerInch(toPPI);
        takingParentFont_ = false;
    }
    AdjustSize();
}

void TControl::ScaleBounds(int toPPI, int fromPPI)
{
    SetBounds(ScaleForDpi(left_, toPPI, fromPPI), ScaleForDpi(top_, toPPI, fromPPI),
              ScaleForDpi(width_, toPPI, fromPPI), ScaleForDpi(height_, toPPI, fromPPI));
}
