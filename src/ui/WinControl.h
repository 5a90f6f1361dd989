#pragma once
// A control with a window of its own, and the parent of other controls. Its window is made
// when first needed (shown, its handle asked for, its parent's window made) by the virtual
// CreateWnd, and destroyed by the virtual DestroyWnd, children first.
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "ui/Control.h"
#include "ui/Handles.h"
#include "ui/HintTips.h"
#include "ui/WindowProcedure.h"

// What a control asks Windows for when its window is created.
struct TCreateParams {
    std::wstring ClassName;     // a system class to subclass, or empty for our own class
    // With ClassName empty: the name our class is registered under, when not the common one.
    // A fixed field, as Windows limits the names a program looks windows up by.
    wchar_t WinClassName[64] = {};
    DWORD Style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ExStyle = 0;
    HWND WndParent = nullptr;   // filled in from Parent, or the owner of a top-level window
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// The notifications a parent hands back to the child that sent them arrive at the child's
// WndProc as CN_BASE + the original message; they never reach a window procedure of Windows.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM;
constexpr UINT CN_DELETEITEM = CN_BASE + WM_DELETEITEM;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;

class TWinControl : public TControl, public TWindowTarget {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    void SetParent(TWinControl* parent) override;

    HWND Handle();                                   // creates the window when needed
    bool HandleAllocated() const { return handle_ != nullptr; }
    HWND HandleIfAllocated() const { return handle_; }
    void HandleNeeded() { Handle(); }
    // The control of one of our windows, or nullptr.
    static TWinControl* FromHandle(HWND hwnd);
    // The window's identifier among its siblings (the child-window ID); 0 for a top-level window.
    int ControlId() const { return controlId_; }

    const std::vector<TControl*>& Controls() const { return controls_; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }

    int ClientWidth() const;
    int ClientHeight() const;

    void SetFocus();
    bool Focused() const;
    // Puts the window above its siblings (a form: above the other windows).
    void BringToFront();
    // Whether the Tab key stops at the control (WS_TABSTOP).
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);

    // Lays out the children by Align and Anchors.
    void AlignControls() override;
    // The part of the client area that aligned children fill; a frame leaves out its border.
    virtual void AdjustClientRect(RECT& rect) {}

    // Handles a message; the default passes it to DefaultHandler.
    void WndProc(TMessage& msg) override;
    void DefaultHandler(TMessage& msg);

    // The tool-tip window of the hints on this top-level control, once one was shown.
    HWND ToolTipHandle() const { return hints_ ? hints_->Handle() : nullptr; }
    // Hides the hint shown on this control's top-level window; it comes again when the mouse
    // next rests on a control.
    void CancelHint();

    // Class name of the windows of our own class.
    static const wchar_t* WindowClassName();

    // Has the window painted anew, when there is one.
    void Invalidate();

protected:
    // For a control that paints its whole client area itself: the background is not erased, and
    // WM_PAINT and WM_PRINTCLIENT go to Paint. True when `msg` was one of those and is answered.
    bool PaintMessage(TMessage& msg);
    virtual void Paint(HDC dc) {}

    virtual void CreateParams(TCreateParams& params);
    // Makes the window, puts the font, text and hint on it and makes the children's windows.
    // A control that adds to it calls this first.
    virtual void CreateWnd();
    // Destroys the window; the children's windows are gone already. A control with windows of
    // its own destroys them here too, then calls this.
    virtual void DestroyWnd();
    // Destroys the children's windows, then this one.
    void DestroyHandle();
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

    // Scales the control, then its children, and lays them out once at the end.
    void ChangeScale(int toPPI, int fromPPI) override;
    bool AnchorArea(SIZE& size) const override;

    void WindowCreated(HWND hwnd) override { handle_ = hwnd; }
    void WindowDestroyed(HWND hwnd) override;

    HWND handle_ = nullptr;

private:
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void CreateChildHandles();
    TWinControl* TopLevel();
    // The child that sent a notification: by window, or, for WM_MEASUREITEM, by control ID.
    TWinControl* NotifyingChild(const TMessage& msg) const;
    void ReflectToChild(TWinControl* child, TMessage& msg);
    // Hands a mouse message over a disabled child on to the hints, which the child never gets.
    void RelayToDisabledChildHint(const TMessage& msg);
    void HandleReflected(TMessage& msg);

    std::vector<TControl*> controls_;
    UniqueGdiObject brush_;
    std::unique_ptr<THintTips> hints_;  // on a top-level control only
    int controlId_ = 0;
    int nextChildId_ = 1;
    int alignedClientWidth_ = -1, alignedClientHeight_ = -1;
    bool aligning_ = false;
    bool tabStop_ = false;
};
