#pragma once
// TControl: a visual component with bounds, alignment, text, font, colour and a click event.
// TWinControl: a control with a window of its own, the parent of other controls. All our
// controls are windowed; TControl keeps the properties, TWinControl the window and messages.
#include <windows.h>
#include <string>
#include <vector>
#include "ui/Component.h"
#include "ui/Font.h"
#include "ui/Handles.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

struct TMargins {
    int Left = 3, Top = 3, Right = 3, Bottom = 3;
};

// One window message as our window procedure hands it to a control.
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

class TWinControl;
class TForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    // The form this control is shown on (itself for a form), or nullptr.
    TForm* ParentForm() const;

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
    TMargins Margins;
    bool AlignWithMargins = false;
    TAnchors Anchors = akLeft | akTop;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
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
    bool ParentShowHint = true;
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

protected:
    // Hooks for the windowed part.
    virtual void BoundsChanged() {}
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void CaptionChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged() {}
    virtual void HintChanged() {}
    // Sizes the control to its content; controls that can do so override it and check AutoSize.
    virtual void AdjustSize() {}
    // Keeps the fields in line with the window after Windows moved or sized it.
    void UpdateBoundsFromWindow(int left, int top, int width, int height);
    void TakeParentFont();
    void RequestParentRealign();

    std::wstring caption_;
    TWinControl* parent_ = nullptr;

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    std::wstring hint_;
    bool showHint_ = false;
    TFont font_;
    bool parentFont_ = true;
    bool takingParentFont_ = false;
    TColor color_ = clDefault;
    bool autoSize_ = false;

    friend class TWinControl;
};

// What a control asks Windows for when its window is created.
struct TCreateParams {
    std::wstring ClassName;     // a system class to subclass, or empty for our own class
    DWORD Style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ExStyle = 0;
    HWND WndParent = nullptr;   // filled in from Parent, or the owner of a top-level window
    int X = 0, Y = 0, Width = 0, Height = 0;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    void SetParent(TWinControl* parent) override;

    HWND Handle();                                   // creates the window when needed
    bool HandleAllocated() const { return handle_ != nullptr; }
    HWND HandleIfAllocated() const { return handle_; }
    void HandleNeeded() { Handle(); }
    static TWinControl* FromHandle(HWND hwnd);

    const std::vector<TControl*>& Controls() const { return controls_; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }

    int ClientWidth() const;
    int ClientHeight() const;

    void SetFocus();
    bool Focused() const;

    // Lays out the children by Align and Anchors.
    void AlignControls();

    // Handles a message; the default passes it to DefaultHandler.
    virtual void WndProc(TMessage& msg);
    void DefaultHandler(TMessage& msg);

    // The window procedure of every window of ours; nothing thrown passes it.
    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static const wchar_t* WindowClassName();

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    // After the window exists: fonts, texts and children are put on it.
    virtual void CreateHandleDone() {}
    // New style bits for an existing window; its visible, minimised, maximised and disabled
    // state is kept.
    void RecreateStyles(DWORD style, DWORD exStyle);

    // Notifications the parent hands back to the control that sent them.
    virtual void CNCommand(WORD code) {}
    virtual void CNNotify(NMHDR& header, TMessage& msg) {}
    virtual void CNScroll(TMessage& msg) {}
    // Returns the brush for WM_CTLCOLOR*, or nullptr for the default handling.
    virtual HBRUSH CtlColor(HDC dc);

    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void CaptionChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void HintChanged() override;

    HWND handle_ = nullptr;

private:
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void DestroyHandle();
    void CreateChildHandles();
    void AnchorChildren(int oldWidth, int oldHeight, int newWidth, int newHeight);

    WNDPROC oldProc_ = nullptr;  // the system class's procedure of a subclassed control
    std::vector<TControl*> controls_;
    UniqueGdiObject brush_;
    int alignedClientWidth_ = -1, alignedClientHeight_ = -1;
    bool aligning_ = false;

    friend class TControl;
};
