/*
 * Keeps a control's bounds, margins, anchors, font and colour in fields and reports changes
 * through virtual hooks such as BoundsChanged. Bounds and margins are held twice: as current
 * pixels, and as last given with their DPI, from which each scaling starts afresh. SetBounds goes
 * through SetLayoutBounds to PlaceAt and then retakes the anchor distances. The parent's layout
 * enters at SetLayoutBounds, which leaves those distances alone, and scaling enters at PlaceAt,
 * which leaves the given sizes alone too.
 */
#include "ui/Control.h"
#include <algorithm>
#include "ui/DpiScale.h"

namespace {
TMargins MarginsAt(const TDpiSize (&given)[4], int dpi)
{
    // The entries stand in the order Left, Top, Right, Bottom, which both SetMargins overloads
    // keep.
    return {given[0].At(dpi), given[1].At(dpi), given[2].At(dpi), given[3].At(dpi)};
}

// Only what changes is given anew, at `dpi`: a width set at 144 dpi leaves a left designed at
// 96 as it was given.
void GiveChanged(TDpiSize (&given)[4], const int (&now)[4], const int (&next)[4], int dpi)
{
    for (int i = 0; i < 4; ++i) {
        if (next[i] != now[i]) given[i] = {next[i], dpi};
    }
}
}  // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // A change to the font itself ends ParentFont, unless takingParentFont_ marks it as coming
    // from the parent or from scaling.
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
    // Distances to another parent's edges mean nothing here.
    gapsKnown_ = false;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // Compared before SetLayoutBounds overwrites the fields. Once the gaps are known, a purely
    // sideways move leaves the bottom gap as it was given.
    const bool horizontal = left != left_ || width != width_;
    const bool vertical = top != top_ || height != height_;
    SetLayoutBounds(left, top, width, height);
    RetakeAnchorGaps(horizontal, vertical);
    if (align_ != alNone) RequestParentRealign();
}

void TControl::SetLayoutBounds(int left, int top, int width, int height)
{
    // Clamped before it is recorded, so a width of -5 is kept as 0 for later scalings too.
    const int next[4] = {left, top, std::max(width, 0), std::max(height, 0)};
    // Must come before PlaceAt, which overwrites the old bounds compared here.
    GiveChanged(givenBounds_, {left_, top_, width_, height_}, next, currentPPI_);
    PlaceAt(next[0], next[1], next[2], next[3]);
}

void TControl::PlaceAt(int left, int top, int width, int height)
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
    // The window already stands at these bounds, so they are recorded without firing
    // BoundsChanged. The anchor distances are not touched here.
    GiveChanged(givenBounds_, {left_, top_, width_, height_}, {left, top, width, height}, currentPPI_);
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TControl::SetAnchors(TAnchors anchors)
{
    anchors_ = anchors;
    RetakeAnchorGaps(true, true);
}

void TControl::RetakeAnchorGaps(bool horizontal, bool vertical)
{
    if (!horizontal && !vertical) return;
    SIZE area{};
    if (!parentControl_ || !parentControl_->AnchorArea(area)) {
        // The parent's first layout takes them from where the control stands then.
        gapsKnown_ = false;
        return;
    }
    // With no earlier distances to keep, both axes are measured, even if only one has changed.
    if (!gapsKnown_) {
        TakeAnchorGaps(area.cx, area.cy);
        return;
    }
    // In an area 400 wide, a control at left 10 with width 370 gets a right gap of 20.
    if (horizontal) rightGap_ = {area.cx - (left_ + width_), currentPPI_};
    if (vertical) bottomGap_ = {area.cy - (top_ + height_), currentPPI_};
}

void TControl::TakeAnchorGaps(int parentWidth, int parentHeight)
{
    rightGap_ = {parentWidth - (left_ + width_), currentPPI_};
    bottomGap_ = {parentHeight - (top_ + height_), currentPPI_};
    gapsKnown_ = true;
}

void TControl::ApplyAnchors(int parentWidth, int parentHeight)
{
    // The first layout only measures the distances and leaves the control where it stands.
    if (!gapsKnown_) {
        TakeAnchorGaps(parentWidth, parentHeight);
        return;
    }
    // Worked out from the distances as given, not moved by the change since the last layout:
    // a width squeezed to nothing comes back, and no rounding of a scaling stays behind.
    int left = left_, top = top_, width = width_, height = height_;
    // With a right gap of 20 and the parent growing from 400 to 500, a control at left 10 with
    // width 370 stretches to 470 if it is also anchored left; otherwise it moves to left 110.
    // Without akRight, neither value changes.
    if (anchors_ & akRight) {
        const int gap = rightGap_.At(currentPPI_);
        if (anchors_ & akLeft)
            width = parentWidth - gap - left;
        else
            left = parentWidth - gap - width;
    }
    if (anchors_ & akBottom) {
        const int gap = bottomGap_.At(currentPPI_);
        if (anchors_ & akTop)
            height = parentHeight - gap - top;
        else
            top = parentHeight - gap - height;
    }
    // SetBounds would retake the gaps here. In a parent 25 wide, the width above comes to -5 and
    // is clamped to 0; a retaken gap would be 15 instead of 20, and the old width would not come
    // back.
    SetLayoutBounds(left, top, width, height);
}

void TControl::RequestParentRealign()
{
    if (parentControl_) parentControl_->AlignControls();
}

void TControl::SetAlign(TAlign align)
{
    if (align == align_) return;
    align_ = align;
    // Placed by the layout until now: the anchors start from where it stands.
    if (align_ == alNone) RetakeAnchorGaps(true, true);
    // Asked for even when the control leaves the layout, so that the parent can lay out the others
    // without it.
    RequestParentRealign();
}

void TControl::SetMargins(const TMargins& margins)
{
    if (margins == margins_) return;
    GiveChanged(givenMargins_, {margins_.Left, margins_.Top, margins_.Right, margins_.Bottom},
                {margins.Left, margins.Top, margins.Right, margins.Bottom}, currentPPI_);
    margins_ = margins;
    if (alignWithMargins_ && align_ != alNone) RequestParentRealign();
}

void TControl::SetMargins(const TMargins& margins, int dpi)
{
    const TMargins before = margins_;
    // Unlike the overload above, this records all four sides even where the pixels stay the same,
    // because the DPI they count from may differ. A margin of 4 given at 96 shows as 6 at 144.
    givenMargins_[0] = {margins.Left, dpi};
    givenMargins_[1] = {margins.Top, dpi};
    givenMargins_[2] = {margins.Right, dpi};
    givenMargins_[3] = {margins.Bottom, dpi};
    margins_ = MarginsAt(givenMargins_, currentPPI_);
    if (margins_ != before && alignWithMargins_ && align_ != alNone) RequestParentRealign();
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
    // AdjustSize runs even when this turns the setting off, so overrides have to check AutoSize
    // themselves.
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
    // Passing false is a choice of its own too: it stops the parent's setting from showing the
    // hint.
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
    // Climbs until a control has ShowHint on, which gives true, or has ParentShowHint off or no
    // parent, which gives false.
    return parentShowHint_ && parentControl_ && parentControl_->HintsShown();
}

void TControl::SetParentFont(bool parentFont)
{
    parentFont_ = parentFont;
    // Turning it off keeps the font the control has at that moment.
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
    // A designed 10 gives 15 at 144 dpi.
    return ScaleFromDesign(designed, currentPPI_);
}

TMargins TControl::ScaleValue(const TMargins& designed) const
{
    return {ScaleValue(designed.Left), ScaleValue(designed.Top), ScaleValue(designed.Right), ScaleValue(designed.Bottom)};
}

void TControl::ChangeScale(int toPPI, int fromPPI)
{
    // Set first, so that hooks fired while the bounds and font are scaled already see the new DPI.
    currentPPI_ = toPPI;
    ScaleBounds(toPPI, fromPPI);
    // No realign request: whoever scales the parent lays it out once everything is scaled.
    margins_ = MarginsAt(givenMargins_, toPPI);
    // A parent's font comes scaled with the parent; a control without a parent scales its
    // own and still takes the parent's once it gets one.
    if (!parentFont_) {
        font_.SetPixelsPerInch(toPPI);
    } else if (!parentControl_) {
        takingParentFont_ = true;
        font_.SetPixelsPerInch(toPPI);
        takingParentFont_ = false;
    }
    // Comes last because the size of the content depends on the scaled font.
    AdjustSize();
}

void TControl::ScaleBounds(int toPPI, int)
{
    // The old DPI is not needed, as each size carries its own. A width of 100 given at 96 becomes
    // 125 at 120 and 150 at 144, both worked out from the 100.
    PlaceAt(givenBounds_[0].At(toPPI), givenBounds_[1].At(toPPI), givenBounds_[2].At(toPPI), givenBounds_[3].At(toPPI));
    if (align_ != alNone) RequestParentRealign();
}
