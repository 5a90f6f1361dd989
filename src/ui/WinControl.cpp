#include "ui/WinControl.h"
#include <algorithm>
#include "ui/DpiScale.h"
#include "ui/Exceptions.h"
#include "ui/Layout.h"
#include "ui/ValueScope.h"

namespace {
const wchar_t kWindowClass[] = L"VivorinWindow";

bool IsCtlColor(UINT msg)
{
    return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC;
}
}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    SetState(csDestroying);
    // Children shown here but owned elsewhere lose their parent, not their life.
    for (TControl* child : std::vector<TControl*>(controls_)) {
        if (child->Owner() != this) child->SetParent(nullptr);
    }
    DestroyComponents();
    DestroyHandle();
    if (Parent()) Parent()->RemoveControl(this);
}

const wchar_t* TWinControl::WindowClassName() { return kWindowClass; }

TWinControl* TWinControl::FromHandle(HWND hwnd)
{
    return dynamic_cast<TWinControl*>(WindowTarget(hwnd));
}

void TWinControl::SetParent(TWinControl* parent)
{
    if (parent == Parent()) return;
    if (Parent()) Parent()->RemoveControl(this);
    SetParentFields(parent, parent);
    if (!parent) {
        if (handle_ && (::GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD)) DestroyHandle();
        return;
    }
    parent->InsertControl(this);
    if (ParentFont()) TakeParentFont();
    // Designed at 96 dpi, or laid out on another monitor: made to fit the new parent.
    ScaleForPPI(parent->CurrentPPI());
    RetakeAnchorGaps(true, true);
    if (handle_ && parent->handle_) {
        ::SetParent(handle_, parent->handle_);
        // Unique among the new siblings.
        controlId_ = parent->nextChildId_++;
        ::SetWindowLongPtrW(handle_, GWLP_ID, controlId_);
        BoundsChanged();
        HintChanged();
    } else if (handle_) {
        // Made again with the new parent's window.
        DestroyHandle();
    } else if (parent->handle_) {
        CreateWnd();
    }
}

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
    if (control->Align() != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (!IsDestroying() && control->Align() != alNone) AlignControls();
}

HWND TWinControl::Handle()
{
    if (!handle_) {
        if (Parent()) Parent()->HandleNeeded();
        if (!handle_) CreateWnd();
    }
    return handle_;
}

TWinControl* TWinControl::TopLevel()
{
    TWinControl* top = this;
    while (top->Parent()) top = top->Parent();
    return top;
}

void TWinControl::CreateParams(TCreateParams& params)
{
    params.X = Left();
    params.Y = Top();
    params.Width = Width();
    params.Height = Height();
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    if (tabStop_) params.Style |= WS_TABSTOP;
    if (Parent()) params.WndParent = Parent()->handle_;
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    HMENU id = nullptr;
    if ((params.Style & WS_CHILD) && Parent()) {
        controlId_ = Parent()->nextChildId_++;
        id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_));
    }
    if (params.ClassName.empty()) {
        const wchar_t* className = params.WinClassName[0] ? params.WinClassName : kWindowClass;
        RegisterWindowClass(className, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        // handle_ is set at WM_NCCREATE, so the window's first messages reach this control.
        CreateTargetWindow(this, className, caption_.c_str(), params.Style, params.ExStyle, params.X, params.Y,
                           params.Width, params.Height, params.WndParent, id);
    } else {
        HWND hwnd = CreateTargetWindow(nullptr, params.ClassName.c_str(), caption_.c_str(), params.Style,
                                       params.ExStyle, params.X, params.Y, params.Width, params.Height,
                                       params.WndParent, id);
        handle_ = hwnd;
        SubclassWindow(hwnd, this);
    }
    ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
    AdjustSize();
    HintChanged();
    CreateChildHandles();
    AlignControls();
}

void TWinControl::CreateChildHandles()
{
    for (TControl* child : std::vector<TControl*>(controls_)) {
        if (auto* win = dynamic_cast<TWinControl*>(child); win && !win->handle_) win->CreateWnd();
    }
}

void TWinControl::DestroyHandle()
{
    if (!handle_) return;
    for (TControl* child : controls_) {
        if (auto* win = dynamic_cast<TWinControl*>(child)) win->DestroyHandle();
    }
    DestroyWnd();
}

void TWinControl::DestroyWnd()
{
    if (!handle_) return;
    HWND hwnd = handle_;
    if (TWinControl* top = TopLevel(); top != this && top->hints_) top->hints_->Remove(hwnd);
    hints_.reset();
    // Let go first: the messages of the window's destruction must not reach a control that
    // may be in its destructor.
    ReleaseWindow(hwnd);
    handle_ = nullptr;
    alignedClientWidth_ = alignedClientHeight_ = -1;
    ::DestroyWindow(hwnd);
}

void TWinControl::WindowDestroyed(HWND)
{
    // Destroyed by Windows with its parent or owner, not by DestroyWnd.
    handle_ = nullptr;
    alignedClientWidth_ = alignedClientHeight_ = -1;
    hints_.reset();
}

void TWinControl::RecreateStyles(DWORD style, DWORD exStyle)
{
    if (!handle_) return;
    // The bits that say what state the window is in stay as they are.
    constexpr DWORD kStateBits = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED;
    style = (style & ~kStateBits) | (static_cast<DWORD>(::GetWindowLongW(handle_, GWL_STYLE)) & kStateBits);
    ::SetWindowLongW(handle_, GWL_STYLE, static_cast<LONG>(style));
    ::SetWindowLongW(handle_, GWL_EXSTYLE, static_cast<LONG>(exStyle));
    ::SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int TWinControl::ClientWidth() const
{
    if (!handle_) return Width();
    RECT r{};
    ::GetClientRect(handle_, &r);
    return r.right - r.left;
}

int TWinControl::ClientHeight() const
{
    if (!handle_) return Height();
    RECT r{};
    ::GetClientRect(handle_, &r);
    return r.bottom - r.top;
}

void TWinControl::SetFocus()
{
    if (handle_) ::SetFocus(handle_);
}

void TWinControl::BringToFront()
{
    if (handle_) ::SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool TWinControl::Focused() const
{
    return handle_ && ::GetFocus() == handle_;
}

void TWinControl::SetTabStop(bool on)
{
    if (on == tabStop_) return;
    tabStop_ = on;
    if (!handle_) return;
    const LONG style = ::GetWindowLongW(handle_, GWL_STYLE);
    ::SetWindowLongW(handle_, GWL_STYLE, on ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
}

void TWinControl::BoundsChanged()
{
    if (handle_) {
        ::SetWindowPos(handle_, nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    AlignControls();
}

void TWinControl::VisibleChanged()
{
    if (handle_) ::ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EnabledChanged()
{
    if (handle_) ::EnableWindow(handle_, Enabled());
}

void TWinControl::CaptionChanged()
{
    if (handle_) ::SetWindowTextW(handle_, caption_.c_str());
}

void TWinControl::FontChanged()
{
    if (handle_) {
        ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
        ::InvalidateRect(handle_, nullptr, TRUE);
    }
    for (TControl* child : controls_) {
        if (child->ParentFont()) child->SetParentFont(true);
    }
}

void TWinControl::ColorChanged()
{
    brush_.reset();
    Invalidate();
}

void TWinControl::Invalidate()
{
    if (handle_) ::InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::HintChanged()
{
    if (!handle_) return;
    TWinControl* top = TopLevel();
    if (top == this || !top->handle_) return;
    if (!Hint().empty() && HintsShown()) {
        if (!top->hints_) top->hints_ = std::make_unique<THintTips>(top->handle_);
        top->hints_->Add(handle_, Hint());
    } else if (top->hints_) {
        top->hints_->Remove(handle_);
    }
}

void TWinControl::CancelHint()
{
    if (TWinControl* top = TopLevel(); top->hints_) top->hints_->Cancel();
}

void TWinControl::RelayToDisabledChildHint(const TMessage& msg)
{
    const bool clientMouse = msg.Msg >= WM_MOUSEFIRST && msg.Msg <= WM_MBUTTONDBLCLK;
    if (!clientMouse || !handle_) return;
    if (TWinControl* top = TopLevel(); top->hints_) top->hints_->RelayFromParent(handle_, msg.Msg, msg.WParam, msg.LParam);
}

HBRUSH TWinControl::CtlColor(HDC dc)
{
    const bool ownTextColor = Font().Color() != clWindowText;
    if (Color() == clDefault && !ownTextColor) return nullptr;
    if (ownTextColor) ::SetTextColor(dc, ColorToRGB(Font().Color()));
    const TColor back = Color() == clDefault ? clBtnFace : Color();
    ::SetBkColor(dc, ColorToRGB(back));
    if (!brush_) brush_.reset(::CreateSolidBrush(ColorToRGB(back)));
    return static_cast<HBRUSH>(brush_.get());
}

void TWinControl::ChangeScale(int toPPI, int fromPPI)
{
    {
        // Half-scaled children must not be laid out: anchors would move them by the change of
        // an unscaled parent.
        TValueScope<bool> holdLayout(aligning_, true);
        TControl::ChangeScale(toPPI, fromPPI);
        // The client size of the last layout, near enough at the new DPI for a child whose
        // bounds its scaling gives anew (a box sized to its text) to take its anchors' distances
        // from; the layout below places anchored children from the distances as given.
        if (alignedClientWidth_ >= 0) {
            alignedClientWidth_ = ScaleForDpi(alignedClientWidth_, toPPI, fromPPI);
            alignedClientHeight_ = ScaleForDpi(alignedClientHeight_, toPPI, fromPPI);
        }
        for (TControl* child : std::vector<TControl*>(controls_)) child->ScaleForPPI(toPPI);
    }
    AlignControls();
}

bool TWinControl::AnchorArea(SIZE& size) const
{
    if (alignedClientWidth_ < 0) return false;
    size = {alignedClientWidth_, alignedClientHeight_};
    return true;
}

void TWinControl::AlignControls()
{
    // A minimised window has no client area: laying out to it would only squeeze anchored
    // controls to nothing until the window is restored.
    if (!handle_ || aligning_ || ::IsIconic(handle_)) return;
    TValueScope<bool> aligning(aligning_, true);
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    // The first layout of a window leaves the children where they stand and takes the anchors'
    // distances from there.
    AnchorChildControls(controls_, clientWidth, clientHeight, alignedClientWidth_ < 0);
    alignedClientWidth_ = clientWidth;
    alignedClientHeight_ = clientHeight;
    RECT area{0, 0, clientWidth, clientHeight};
    AdjustClientRect(area);
    AlignChildControls(controls_, area);
}

void TWinControl::DefaultHandler(TMessage& msg)
{
    msg.Result = handle_ ? CallClassProcedure(handle_, msg.Msg, msg.WParam, msg.LParam) : 0;
}

TWinControl* TWinControl::NotifyingChild(const TMessage& msg) const
{
    HWND from = nullptr;
    switch (msg.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        from = reinterpret_cast<HWND>(msg.LParam);  // 0 for menus, accelerators and window scroll bars
        break;
    case WM_NOTIFY:
        from = reinterpret_cast<const NMHDR*>(msg.LParam)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(msg.LParam);
        if (item->CtlType != ODT_MENU) from = item->hwndItem;
        break;
    }
    case WM_COMPAREITEM:
        from = reinterpret_cast<const COMPAREITEMSTRUCT*>(msg.LParam)->hwndItem;
        break;
    case WM_DELETEITEM:
        from = reinterpret_cast<const DELETEITEMSTRUCT*>(msg.LParam)->hwndItem;
        break;
    case WM_MEASUREITEM: {
        // No window in the message, and a fixed-height list asks while it is being created,
        // before its control knows its window: found by its control ID.
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(msg.LParam);
        if (item->CtlType == ODT_MENU) return nullptr;
        for (TControl* c : controls_) {
            auto* win = dynamic_cast<TWinControl*>(c);
            if (win && win->controlId_ == static_cast<int>(item->CtlID)) return win;
        }
        return nullptr;
    }
    default:
        if (IsCtlColor(msg.Msg)) from = reinterpret_cast<HWND>(msg.LParam);
        break;
    }
    TWinControl* child = from ? FromHandle(from) : nullptr;
    return child != this ? child : nullptr;
}

void TWinControl::HandleReflected(TMessage& msg)
{
    msg.Result = 0;
    switch (msg.Msg) {
    case CN_COMMAND:
        CNCommand(HIWORD(msg.WParam));
        break;
    case CN_NOTIFY:
        CNNotify(*reinterpret_cast<NMHDR*>(msg.LParam), msg);
        break;
    case CN_HSCROLL:
    case CN_VSCROLL:
        CNScroll(msg);
        break;
    default:
        if (IsCtlColor(msg.Msg - CN_BASE))
            msg.Result = reinterpret_cast<LRESULT>(CtlColor(reinterpret_cast<HDC>(msg.WParam)));
        break;  // owner-draw messages a control does not draw: nothing to do
    }
}

void TWinControl::WndProc(TMessage& msg)
{
    if (msg.Msg >= CN_BASE && msg.Msg < CN_BASE + WM_USER) {
        HandleReflected(msg);
        return;
    }
    if (TWinControl* child = NotifyingChild(msg)) {
        TMessage reflected{CN_BASE + msg.Msg, msg.WParam, msg.LParam, 0};
        child->WndProc(reflected);
        // A colour the child does not set is the parent's to give.
        if (IsCtlColor(msg.Msg) && reflected.Result == 0) {
            DefaultHandler(msg);
            return;
        }
        msg.Result = reflected.Result;
        return;
    }
    RelayToDisabledChildHint(msg);
    switch (msg.Msg) {
    case WM_SETCURSOR:
        if (Cursor && reinterpret_cast<HWND>(msg.WParam) == handle_ && LOWORD(msg.LParam) == HTCLIENT) {
            ::SetCursor(::LoadCursorW(nullptr, Cursor));
            msg.Result = TRUE;
            return;
        }
        break;
    case WM_SIZE:
        // Child windows are only sized through SetBounds, so the fields are already right.
        DefaultHandler(msg);
        AlignControls();
        return;
    default:
        break;
    }
    DefaultHandler(msg);
}

bool TWinControl::PaintMessage(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_ERASEBKGND:
        msg.Result = 1;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(handle_, &ps);
        Paint(dc);
        ::EndPaint(handle_, &ps);
        msg.Result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(msg.WParam));
        msg.Result = 0;
        return true;
    default:
        return false;
    }
}
