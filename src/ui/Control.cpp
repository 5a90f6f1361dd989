#include "ui/Control.h"
#include <algorithm>
#include <commctrl.h>
#include "ui/Application.h"
#include "ui/Exceptions.h"
#include "ui/Form.h"

namespace {
const wchar_t kObjectProp[] = L"Vivorin.Object";
// The system class's procedure of a subclassed control. It stays with the window after the
// object lets go, because other subclasses (the common controls') may sit above ours and must
// see the window's last messages.
const wchar_t kOldProcProp[] = L"Vivorin.OldProc";
const wchar_t kWindowClass[] = L"VivorinWindow";

void RegisterOwnClass()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{sizeof(wc)};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &TWinControl::WindowProcedure;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    wc.hIcon = ::LoadIconW(wc.hInstance, L"MAINICON");
    registered = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
}  // namespace

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    font_.OnChange = [this] {
        if (!takingParentFont_) parentFont_ = false;
        FontChanged();
        AdjustSize();
    };
}

TControl::~TControl()
{
    if (parent_) parent_->RemoveControl(this);
    parent_ = nullptr;
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_) return;
    if (parent_) parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_) {
        parent_->InsertControl(this);
        if (parentFont_) TakeParentFont();
    }
}

TForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c) {
        if (auto* form = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(form);
        c = c->parent_;
    }
    return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    BoundsChanged();
    if (align_ != alNone) RequestParentRealign();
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
    if (parent_) parent_->AlignControls();
}

void TControl::SetAlign(TAlign align)
{
    if (align == align_) return;
    align_ = align;
    RequestParentRealign();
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
    ParentShowHint = false;
    HintChanged();
}

bool TControl::HintsShown() const
{
    if (showHint_) return true;
    return ParentShowHint && parent_ && parent_->HintsShown();
}

void TControl::SetParentFont(bool parentFont)
{
    parentFont_ = parentFont;
    if (parentFont_ && parent_) TakeParentFont();
}

void TControl::TakeParentFont()
{
    // A copy of the parent's font; it keeps ParentFont on, unlike a change made to the font itself.
    takingParentFont_ = true;
    font_ = parent_->Font();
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

void TControl::FontChanged() {}

// ---------------------------------------------------------------- TWinControl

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
}

const wchar_t* TWinControl::WindowClassName() { return kWindowClass; }

TWinControl* TWinControl::FromHandle(HWND hwnd)
{
    return hwnd ? static_cast<TWinControl*>(::GetPropW(hwnd, kObjectProp)) : nullptr;
}

void TWinControl::SetParent(TWinControl* parent)
{
    if (parent == parent_) return;
    TControl::SetParent(parent);
    if (!parent_) {
        if (handle_ && (::GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD)) DestroyHandle();
        return;
    }
    if (handle_) {
        ::SetParent(handle_, parent_->handle_);
        BoundsChanged();
    } else if (parent_->handle_) {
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
        if (parent_) parent_->HandleNeeded();
        if (!handle_) CreateWnd();
    }
    return handle_;
}

void TWinControl::CreateParams(TCreateParams& params)
{
    params.X = Left();
    params.Y = Top();
    params.Width = Width();
    params.Height = Height();
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    if (parent_) params.WndParent = parent_->handle_;
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    SetState(csCreating);
    const bool ownClass = params.ClassName.empty();
    if (ownClass) RegisterOwnClass();
    HWND hwnd = ::CreateWindowExW(params.ExStyle, ownClass ? kWindowClass : params.ClassName.c_str(),
                                  caption_.c_str(), params.Style, params.X, params.Y, params.Width,
                                  params.Height, params.WndParent, nullptr, ::GetModuleHandleW(nullptr),
                                  ownClass ? this : nullptr);
    ClearState(csCreating);
    if (!hwnd) throw Exception(L"Cannot create window of class " + params.ClassName);
    if (!ownClass) {
        handle_ = hwnd;
        ::SetPropW(hwnd, kObjectProp, this);
        oldProc_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::WindowProcedure)));
        ::SetPropW(hwnd, kOldProcProp, reinterpret_cast<HANDLE>(oldProc_));
    }
    ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
    CreateHandleDone();
    AdjustSize();
    HintChanged();
    CreateChildHandles();
    AlignControls();
}

void TWinControl::CreateChildHandles()
{
    for (TControl* child : controls_) {
        if (auto* win = dynamic_cast<TWinControl*>(child); win && !win->handle_) win->CreateWnd();
    }
}

void TWinControl::DestroyHandle()
{
    if (!handle_) return;
    HWND hwnd = handle_;
    // Detach first: the messages of the window's destruction must not reach an object in its destructor.
    for (TControl* child : controls_) {
        if (auto* win = dynamic_cast<TWinControl*>(child)) win->DestroyHandle();
    }
    if (TForm* form = ParentForm(); form && form != static_cast<TControl*>(this)) form->RemoveHint(this);
    ::RemovePropW(hwnd, kObjectProp);
    oldProc_ = nullptr;
    handle_ = nullptr;
    ::DestroyWindow(hwnd);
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

bool TWinControl::Focused() const
{
    return handle_ && ::GetFocus() == handle_;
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
    if (handle_) ::InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::HintChanged()
{
    if (!handle_) return;
    TForm* form = ParentForm();
    if (!form || form == static_cast<TControl*>(this)) return;
    if (!Hint().empty() && HintsShown())
        form->AddHint(this);
    else
        form->RemoveHint(this);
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

void TWinControl::AlignControls()
{
    // A minimised window has no client area: laying out to it would squeeze anchored controls
    // to nothing, and they would not get their size back on restore.
    if (!handle_ || aligning_ || ::IsIconic(handle_)) return;
    aligning_ = true;
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    if (alignedClientWidth_ >= 0) AnchorChildren(alignedClientWidth_, alignedClientHeight_, clientWidth, clientHeight);
    alignedClientWidth_ = clientWidth;
    alignedClientHeight_ = clientHeight;

    RECT area{0, 0, clientWidth, clientHeight};
    auto place = [](TControl* c, int left, int top, int width, int height) {
        const TMargins m = c->AlignWithMargins ? c->Margins : TMargins{0, 0, 0, 0};
        c->SetBounds(left + m.Left, top + m.Top, std::max(0, width - m.Left - m.Right),
                     std::max(0, height - m.Top - m.Bottom));
    };
    auto outer = [](TControl* c, bool vertical) {
        const TMargins m = c->AlignWithMargins ? c->Margins : TMargins{0, 0, 0, 0};
        return vertical ? c->Height() + m.Top + m.Bottom : c->Width() + m.Left + m.Right;
    };
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->Align() != kind || !c->Visible()) continue;
            const TAlign saved = c->align_;
            c->align_ = alNone;  // its own SetBounds must not ask for another layout
            switch (kind) {
            case alTop: {
                const int h = outer(c, true);
                place(c, area.left, area.top, area.right - area.left, h);
                area.top += h;
                break;
            }
            case alBottom: {
                const int h = outer(c, true);
                place(c, area.left, area.bottom - h, area.right - area.left, h);
                area.bottom -= h;
                break;
            }
            case alLeft: {
                const int w = outer(c, false);
                place(c, area.left, area.top, w, area.bottom - area.top);
                area.left += w;
                break;
            }
            case alRight: {
                const int w = outer(c, false);
                place(c, area.right - w, area.top, w, area.bottom - area.top);
                area.right -= w;
                break;
            }
            default:
                place(c, area.left, area.top, area.right - area.left, area.bottom - area.top);
                break;
            }
            c->align_ = saved;
        }
    }
    aligning_ = false;
}

void TWinControl::AnchorChildren(int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    const int dx = newWidth - oldWidth;
    const int dy = newHeight - oldHeight;
    if (dx == 0 && dy == 0) return;
    for (TControl* c : controls_) {
        if (c->Align() != alNone) continue;
        int left = c->Left(), top = c->Top(), width = c->Width(), height = c->Height();
        if (c->Anchors & akRight) {
            if (c->Anchors & akLeft) width += dx; else left += dx;
        }
        if (c->Anchors & akBottom) {
            if (c->Anchors & akTop) height += dy; else top += dy;
        }
        c->SetBounds(left, top, width, height);
    }
}

void TWinControl::DefaultHandler(TMessage& msg)
{
    if (!handle_) {
        msg.Result = 0;
        return;
    }
    msg.Result = oldProc_ ? ::CallWindowProcW(oldProc_, handle_, msg.Msg, msg.WParam, msg.LParam)
                          : ::DefWindowProcW(handle_, msg.Msg, msg.WParam, msg.LParam);
}

void TWinControl::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_COMMAND:
        if (msg.LParam) {
            if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(msg.LParam)); child && child != this) {
                child->CNCommand(HIWORD(msg.WParam));
                msg.Result = 0;
                return;
            }
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(msg.LParam);
        if (TWinControl* child = FromHandle(header->hwndFrom); child && child != this) {
            msg.Result = 0;
            child->CNNotify(*header, msg);
            return;
        }
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(msg.LParam)); child && child != this) {
            child->CNScroll(msg);
            msg.Result = 0;
            return;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(msg.LParam)); child && child != this) {
            if (HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(msg.WParam))) {
                msg.Result = reinterpret_cast<LRESULT>(brush);
                return;
            }
        }
        break;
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

LRESULT CALLBACK TWinControl::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TWinControl* control = nullptr;
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        control = static_cast<TWinControl*>(create->lpCreateParams);
        if (control) {
            control->handle_ = hwnd;
            ::SetPropW(hwnd, kObjectProp, control);
        }
    } else {
        control = FromHandle(hwnd);
    }
    if (!control) {
        // A subclassed control whose object has let go: the system class handles the rest.
        auto oldProc = reinterpret_cast<WNDPROC>(::GetPropW(hwnd, kOldProcProp));
        if (message == WM_NCDESTROY) ::RemovePropW(hwnd, kOldProcProp);
        return oldProc ? ::CallWindowProcW(oldProc, hwnd, message, wParam, lParam)
                       : ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    TMessage msg{message, wParam, lParam, 0};
    try {
        control->WndProc(msg);
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
    if (message == WM_NCDESTROY && control->handle_ == hwnd) {
        ::RemovePropW(hwnd, kObjectProp);
        ::RemovePropW(hwnd, kOldProcProp);
        control->handle_ = nullptr;
        control->oldProc_ = nullptr;
    }
    return msg.Result;
}
