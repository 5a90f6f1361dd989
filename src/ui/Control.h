#pragma once
// TControl: a visual component with bounds, alignment, text, font, colour, hint and a click
// event. It keeps the properties; TWinControl (ui/WinControl.h) adds the window, the messages
// and the children, and is the base of every control we have.
#include <windows.h>
#include <string>
#include "ui/Component.h"
#include "ui/DpiScale.h"
#include "ui/Font.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

struct TMargins {
    int Left = 3, Top = 3, Right = 3, Bottom = 3;
    bool operator==(const TMargins&) const = default;
};

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent) = 0;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    const TMargins& Margins() const { return margins_; }
    // In pixels at the control's DPI.
    void SetMargins(const TMargins& margins);
    // Given in pixels at `dpi` (kDesignDpi for designed margins) and shown at the control's DPI.
    void SetMargins(const TMargins& margins, int dpi);
    bool AlignWithMargins() const { return alignWithMargins_; }
    void SetAlignWithMargins(bool on);
    // The margins the layout keeps around this control: Margins while AlignWithMargins, else none.
    TMargins LayoutMargins() const;
    // The parent edges the control keeps its distance to when the parent is sized.
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);
    // Bounds given by the parent's layout: unlike SetBounds, they ask for no new layout and
    // leave the distances the anchors keep as they are.
    void SetLayoutBounds(int left, int top, int width, int height);
    // The distances to the right and bottom edges of a parent client area of width x height,
    // taken from where the control stands: what its anchors keep from then on.
    void TakeAnchorGaps(int parentWidth, int parentHeight);
    // Moves or stretches the control so that it keeps those distances to the edges it is
    // anchored to in a client area of width x height.
    void ApplyAnchors(int parentWidth, int parentHeight);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    // Virtual both ways: a control made of inner controls may keep its state in them.
    virtual bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // The caption of a button, label, box or form; the text of an edit.
    virtual std::wstring Caption() const { return caption_; }
    virtual void SetCaption(const std::wstring& caption);
    std::wstring Text() const { return Caption(); }
    void SetText(const std::wstring& text) { SetCaption(text); }

    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool on);
    // Whether this control's hint is shown: its own ShowHint, or its parent's while ParentShowHint.
    bool HintsShown() const;

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // A system cursor identifier (IDC_HAND...); nullptr for the class's own.
    LPCWSTR Cursor = nullptr;

    // Sizes the control to its content (caption, font) while on.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    TNotifyEvent OnClick;
    virtual void Click();

    // The parent's layout; a control without children has none.
    virtual void AlignControls() {}

    // The DPI the control is laid out for. Every size is designed at 96 dpi; the form scales
    // itself and all its controls to the DPI of its monitor (bounds, margins, fonts in pixels).
    // Each size scales from the value it was given and the DPI it was given at, so a road
    // through other DPIs back to one gives the very pixels the control had there.
    int CurrentPPI() const { return currentPPI_; }
    // Lays the control (and a windowed control's children) out again for `ppi`.
    void ScaleForPPI(int ppi);
    // A size designed at 96 dpi, in pixels at the control's DPI: for sizes a control works out
    // while it runs rather than the ones the form was designed with.
    int ScaleValue(int designed) const;
    TMargins ScaleValue(const TMargins& designed) const;

protected:
    // Hooks for the windowed part.
    virtual void BoundsChanged() {}
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void CaptionChanged() {}
    virtual void FontChanged() {}
    virtual void ColorChanged() {}
    virtual void HintChanged() {}
    // Sizes the control to its content; controls that can do so override it and check AutoSize.
    virtual void AdjustSize() {}
    // Keeps the fields in line with the window after Windows moved or sized it.
    void UpdateBoundsFromWindow(int left, int top, int width, int height);
    // The parent as a windowed control and as a control: the same object. The windowed part
    // sets both, so this module needs nothing of it.
    void SetParentFields(TWinControl* parent, TControl* parentControl);
    // The client size the control last laid its children out in; false before the first layout.
    virtual bool AnchorArea(SIZE& size) const { return false; }
    // The distances the anchors keep along the axes whose bounds were given anew, from the
    // parent's last layout; unknown until the parent's first layout when it has had none.
    void RetakeAnchorGaps(bool horizontal, bool vertical);
    void TakeParentFont();
    void RequestParentRealign();
    // Scales everything the control keeps in pixels from one DPI to the other; a control with
    // sizes of its own scales them after calling this. Ends with AdjustSize at the new DPI.
    virtual void ChangeScale(int toPPI, int fromPPI);
    // The part of ChangeScale that scales the bounds; a form keeps its place and scales its
    // client area instead.
    virtual void ScaleBounds(int toPPI, int fromPPI);

    std::wstring caption_;

private:
    // New pixels, leaving the sizes as given alone: a scaling's result.
    void PlaceAt(int left, int top, int width, int height);

    TWinControl* parent_ = nullptr;
    TControl* parentControl_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    // Left, top, width and height as last given (by the program, the layout or the user).
    TDpiSize givenBounds_[4];
    TAlign align_ = alNone;
    TMargins margins_;
    TDpiSize givenMargins_[4]{{3}, {3}, {3}, {3}};
    // The distances to the parent's right and bottom edges that the anchors keep.
    TDpiSize rightGap_, bottomGap_;
    bool gapsKnown_ = false;
    bool alignWithMargins_ = false;
    TAnchors anchors_ = akLeft | akTop;
    bool visible_ = true;
    bool enabled_ = true;
    std::wstring hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool takingParentFont_ = false;
    TColor color_ = clDefault;
    bool autoSize_ = false;
    int currentPPI_ = 96;
};
