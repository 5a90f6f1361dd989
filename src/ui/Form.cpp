#include "ui/Form.h"
#include <commctrl.h>
#include "ui/Application.h"
#include "ui/Screen.h"

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    SetVisible(false);
    SetBounds(CW_USEDEFAULT, CW_USEDEFAULT, 320, 240);
    Font().SetName(L"Segoe UI");
    Font().SetHeight(-12);
    Screen->AddForm(this);
    HandleNeeded();
}

TForm::~TForm()
{
    // Runs while every control and window still exists, so OnDestroy can save their state.
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            Application->HandleException(std::current_exception());
        }
    }
    Screen->RemoveForm(this);
    Application->FormDestroying(this);
    SetState(csDestroying);
    DestroyComponents();
    if (toolTip_) ::DestroyWindow(toolTip_);
    toolTip_ = nullptr;
}

DWORD TForm::StyleBits() const
{
    DWORD style = WS_CLIPCHILDREN;
    switch (borderStyle_) {
    case bsNone: style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: style |= WS_CAPTION | WS_BORDER; break;
    case bsDialog: style |= WS_CAPTION | WS_POPUP | DS_MODALFRAME; break;
    case bsSizeable:
    case bsSizeToolWin: style |= WS_CAPTION | WS_THICKFRAME; break;
    }
    if (borderStyle_ != bsNone && (borderIcons_ & biSystemMenu)) {
        style |= WS_SYSMENU;
        if (borderStyle_ != bsDialog && borderStyle_ != bsToolWindow && borderStyle_ != bsSizeToolWin) {
            if (borderIcons_ & biMinimize) style |= WS_MINIMIZEBOX;
            if (borderIcons_ & biMaximize) style |= WS_MAXIMIZEBOX;
        }
    }
    return style;
}

DWORD TForm::ExStyleBits() const
{
    DWORD ex = WS_EX_CONTROLPARENT;
    if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) ex |= WS_EX_TOOLWINDOW;
    if (borderStyle_ == bsDialog) ex |= WS_EX_DLGMODALFRAME;
    // Painting the whole window at once keeps the controls from flickering while it is sized.
    if (doubleBuffered_) ex |= WS_EX_COMPOSITED;
    return ex;
}

void TForm::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.Style = StyleBits();
    params.ExStyle = ExStyleBits();
    // Owned by the application window: no taskbar button of its own.
    params.WndParent = Application->Handle();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    RecreateStyles(StyleBits(), ExStyleBits());
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    RecreateStyles(StyleBits(), ExStyleBits());
}

void TForm::SetDoubleBuffered(bool on)
{
    doubleBuffered_ = on;
    RecreateStyles(StyleBits(), ExStyleBits());
}

void TForm::SetClientSize(int width, int height)
{
    RECT r{0, 0, width, height};
    const DWORD style = handle_ ? static_cast<DWORD>(::GetWindowLongW(handle_, GWL_STYLE)) : StyleBits();
    const DWORD ex = handle_ ? static_cast<DWORD>(::GetWindowLongW(handle_, GWL_EXSTYLE)) : ExStyleBits();
    ::AdjustWindowRectEx(&r, style, FALSE, ex);
    SetBounds(Left(), Top(), r.right - r.left, r.bottom - r.top);
}

void TForm::BoundsChanged()
{
    if (handle_) {
        WINDOWPLACEMENT wp{sizeof(wp)};
        ::GetWindowPlacement(handle_, &wp);
        if (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_SHOWMAXIMIZED || ::IsIconic(handle_)) {
            // Keep the state; the bounds become those it returns to.
            wp.rcNormalPosition = RECT{Left(), Top(), Left() + Width(), Top() + Height()};
            ::SetWindowPlacement(handle_, &wp);
        } else {
            ::SetWindowPos(handle_, nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    AlignControls();
}

void TForm::VisibleChanged()
{
    if (!handle_) return;
    if (Visible()) {
        if (Position == poScreenCenter || Position == poMainFormCenter) {
            SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
        }
        ::ShowWindow(handle_, ::IsIconic(handle_) ? SW_SHOWMINNOACTIVE : SW_SHOW);
        if (OnShow) OnShow(this);
    } else {
        ::ShowWindow(handle_, SW_HIDE);
    }
}

void TForm::CaptionChanged()
{
    if (handle_) ::SetWindowTextW(handle_, caption_.c_str());
}

TWindowState TForm::WindowState() const
{
    if (!handle_) return wsNormal;
    if (::IsIconic(handle_)) return wsMinimized;
    if (::IsZoomed(handle_)) return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    if (!handle_ || state == WindowState()) return;
    static constexpr int kShown[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    // Windows changes the state of a hidden window only by showing it: a hidden form is shown
    // without activation and put out of sight again at once.
    static constexpr int kHidden[] = {SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
    if (::IsWindowVisible(handle_)) {
        ::ShowWindow(handle_, kShown[state]);
    } else {
        ::ShowWindow(handle_, kHidden[state]);
        ::ShowWindow(handle_, SW_HIDE);
    }
}

void TForm::Show()
{
    SetVisible(true);
    if (handle_) {
        if (::IsIconic(handle_)) ::ShowWindow(handle_, SW_RESTORE);
        ::SetForegroundWindow(handle_);
    }
}

void TForm::Hide()
{
    SetVisible(false);
}

bool TForm::Showing() const
{
    return handle_ && ::IsWindowVisible(handle_);
}

void TForm::Close()
{
    TCloseAction action = this == Application->MainForm() ? caFree : caHide;
    if (OnClose) OnClose(this, action);
    if (inModal_) {
        modalResult_ = IDCANCEL;
        return;
    }
    switch (action) {
    case caNone: break;
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree:
        if (this == Application->MainForm())
            Application->Terminate();
        else
            Hide();  // the application frees its forms at the end; nothing is freed in a handler
        break;
    }
}

int TForm::ShowModal()
{
    inModal_ = true;
    modalResult_ = 0;
    HWND owner = Application->MainForm() && Application->MainForm() != this ? Application->MainForm()->Handle() : nullptr;
    if (owner) ::EnableWindow(owner, FALSE);
    Show();
    while (modalResult_ == 0 && !Application->Terminated()) {
        MSG m;
        if (::GetMessageW(&m, nullptr, 0, 0) <= 0) {
            ::PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (!::IsDialogMessageW(handle_, &m)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
    }
    if (owner) ::EnableWindow(owner, TRUE);
    Hide();
    inModal_ = false;
    return modalResult_;
}

void TForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}

void TForm::AddHint(TWinControl* control)
{
    if (!handle_) return;
    if (!toolTip_) {
        toolTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr);
        // Hints with line breaks need a width limit to be shown on several lines.
        ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    TTTOOLINFOW info{sizeof(info)};
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = handle_;
    info.uId = reinterpret_cast<UINT_PTR>(control->HandleIfAllocated());
    // Replaced whole, so a changed hint never leaves a second tool for the same control.
    ::SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    std::wstring text = control->Hint();  // the tool tip keeps its own copy
    info.lpszText = text.data();
    ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void TForm::RemoveHint(TWinControl* control)
{
    if (!toolTip_ || !control->HandleIfAllocated()) return;
    TTTOOLINFOW info{sizeof(info)};
    info.hwnd = handle_;
    info.uId = reinterpret_cast<UINT_PTR>(control->HandleIfAllocated());
    ::SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void TForm::SnapToWorkArea(WINDOWPOS& pos) const
{
    MONITORINFO mi{sizeof(mi)};
    HMONITOR monitor = ::MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST);
    if (!::GetMonitorInfoW(monitor, &mi)) return;
    const RECT& area = mi.rcWork;
    if (std::abs(pos.x - area.left) <= SnapBuffer) pos.x = area.left;
    else if (std::abs(pos.x + pos.cx - area.right) <= SnapBuffer) pos.x = area.right - pos.cx;
    if (std::abs(pos.y - area.top) <= SnapBuffer) pos.y = area.top;
    else if (std::abs(pos.y + pos.cy - area.bottom) <= SnapBuffer) pos.y = area.bottom - pos.cy;
}

void TForm::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_CLOSE:
        Close();
        msg.Result = 0;
        return;
    case WM_GETMINMAXINFO: {
        DefaultHandler(msg);
        auto* info = reinterpret_cast<MINMAXINFO*>(msg.LParam);
        if (Constraints.MinWidth > 0) info->ptMinTrackSize.x = Constraints.MinWidth;
        if (Constraints.MinHeight > 0) info->ptMinTrackSize.y = Constraints.MinHeight;
        if (Constraints.MaxWidth > 0) info->ptMaxTrackSize.x = Constraints.MaxWidth;
        if (Constraints.MaxHeight > 0) info->ptMaxTrackSize.y = Constraints.MaxHeight;
        return;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(msg.LParam);
        if (ScreenSnap && !(pos->flags & SWP_NOMOVE) && !::IsIconic(handle_) && !::IsZoomed(handle_)) {
            if (pos->flags & SWP_NOSIZE) {
                RECT r{};
                ::GetWindowRect(handle_, &r);
                pos->cx = r.right - r.left;
                pos->cy = r.bottom - r.top;
            }
            SnapToWorkArea(*pos);
        }
        break;
    }
    case WM_WINDOWPOSCHANGED: {
        DefaultHandler(msg);
        if (!::IsIconic(handle_) && !::IsZoomed(handle_)) {
            RECT r{};
            ::GetWindowRect(handle_, &r);
            UpdateBoundsFromWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        AlignControls();
        return;
    }
    case WM_SYSCOMMAND:
        // With the main form off the taskbar, minimising it minimises the whole application.
        if ((msg.WParam & 0xFFF0) == SC_MINIMIZE && this == Application->MainForm() && !Application->MainFormOnTaskbar) {
            Application->Minimize();
            msg.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TWinControl::WndProc(msg);
}
