#include "ui/Form.h"
#include <algorithm>
#include <cstdlib>
#include "res/resource.h"
#include "ui/Dpi.h"
#include "ui/DpiScale.h"
#include "ui/MainMenu.h"
#include "ui/Screen.h"
#include "ui/ValueScope.h"

namespace {
TFormHost* formHost = nullptr;
}

void TForm::SetHost(TFormHost* host)
{
    formHost = host;
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    SetVisible(false);
    SetBounds(CW_USEDEFAULT, CW_USEDEFAULT, 320, 240);
    Font().SetName(L"Segoe UI");
    Font().SetHeight(-12);
    Screen->AddForm(this);
}

TForm::~TForm()
{
    // The icons go with this object, before the window: it must not show them any more.
    if (handle_) {
        ::SendMessageW(handle_, WM_SETICON, ICON_SMALL, 0);
        ::SendMessageW(handle_, WM_SETICON, ICON_BIG, 0);
    }
    Screen->RemoveForm(this);
    if (formHost) formHost->FormDestroying(this);
    SetState(csDestroying);
    DestroyComponents();
    // A menu that outlives the form leaves its window before the window is destroyed.
    if (menu_) menu_->SetWindow(nullptr);
}

void TForm::BeforeDestruction()
{
    TWinControl::BeforeDestruction();
    // The whole form still exists, so OnDestroy can save the state of every control. Nothing
    // it throws may leave: the form is being freed either way.
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            HandleCallbackException(std::current_exception());
        }
    }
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
    if (alphaBlend_) ex |= WS_EX_LAYERED;
    return ex;
}

void TForm::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.Style = StyleBits();
    params.ExStyle = ExStyleBits();
    // Forms are shown by VisibleChanged, which also centres them and fires OnShow.
    params.Style &= ~WS_VISIBLE;
    // Owned by the application window: no taskbar button of its own.
    params.WndParent = formHost ? formHost->OwnerWindow() : nullptr;
}

void TForm::CreateWnd()
{
    TWinControl::CreateWnd();
    // Windows put the window on a monitor; its DPI may differ from the one the form was built for.
    ScaleForPPI(WindowDpi(handle_, CurrentPPI()));
    UpdateIcons();
    ShowMenu();
    ApplyAlphaBlend();
    // A form told to show before its window existed.
    if (Visible()) VisibleChanged();
}

void TForm::DestroyWnd()
{
    // Windows destroys the menu of a window it destroys; the menu is not the window's.
    if (menu_) menu_->SetWindow(nullptr);
    TWinControl::DestroyWnd();
}

void TForm::SetMenu(TMainMenu* menu)
{
    if (menu == menu_) return;
    if (menu_) menu_->SetWindow(nullptr);
    menu_ = menu;
    ShowMenu();
}

void TForm::ShowMenu()
{
    if (menu_ && handle_) menu_->SetWindow(handle_, [this] { menu_ = nullptr; });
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

void TForm::SetAlphaBlend(bool on)
{
    if (on == alphaBlend_) return;
    alphaBlend_ = on;
    RecreateStyles(StyleBits(), ExStyleBits());
    ApplyAlphaBlend();
}

void TForm::SetAlphaBlendValue(BYTE value)
{
    alphaBlendValue_ = value;
    ApplyAlphaBlend();
}

void TForm::ApplyAlphaBlend()
{
    // A layered window shows nothing until it is given its opacity.
    if (handle_ && alphaBlend_) ::SetLayeredWindowAttributes(handle_, 0, alphaBlendValue_, LWA_ALPHA);
}

SIZE TForm::WindowSizeFor(int clientWidth, int clientHeight, int ppi) const
{
    RECT r{0, 0, clientWidth, clientHeight};
    const DWORD style = handle_ ? static_cast<DWORD>(::GetWindowLongW(handle_, GWL_STYLE)) : StyleBits();
    const DWORD ex = handle_ ? static_cast<DWORD>(::GetWindowLongW(handle_, GWL_EXSTYLE)) : ExStyleBits();
    const bool hasMenu = handle_ ? ::GetMenu(handle_) != nullptr : menu_ != nullptr;
    // The frame at the form's own DPI, which need not be the system's.
    AdjustWindowRectForDpi(r, style, hasMenu, ex, ppi);
    return {r.right - r.left, r.bottom - r.top};
}

void TForm::SetClientSize(int width, int height)
{
    const SIZE size = WindowSizeFor(width, height, CurrentPPI());
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    ScaleForPPI(SystemDpi());
}

void TForm::ChangeScale(int toPPI, int fromPPI)
{
    int* limits[] = {&Constraints.MinWidth, &Constraints.MinHeight, &Constraints.MaxWidth, &Constraints.MaxHeight};
    for (int i = 0; i < 4; ++i) *limits[i] = constraintSizes_[i].Scale(*limits[i], toPPI, fromPPI);
    TWinControl::ChangeScale(toPPI, fromPPI);
}

void TForm::ScaleBounds(int toPPI, int fromPPI)
{
    if (dpiChangeRect_) {
        const RECT& r = *dpiChangeRect_;
        SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return;
    }
    int clientWidth = 0, clientHeight = 0;
    if (handle_ && !::IsIconic(handle_) && !::IsZoomed(handle_)) {
        RECT client{};
        ::GetClientRect(handle_, &client);
        clientWidth = client.right;
        clientHeight = client.bottom;
    } else {
        // The bounds the window has, or returns to, less the frame at the old DPI.
        const SIZE frame = WindowSizeFor(0, 0, fromPPI);
        clientWidth = Width() - frame.cx;
        clientHeight = Height() - frame.cy;
    }
    const SIZE size = WindowSizeFor(clientWidth_.Scale(clientWidth, toPPI, fromPPI),
                                    clientHeight_.Scale(clientHeight, toPPI, fromPPI), toPPI);
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TForm::DpiChanged(int dpi, const RECT& suggested)
{
    TValueScope<const RECT*> target(dpiChangeRect_, &suggested);
    if (dpi != CurrentPPI())
        ScaleForPPI(dpi);
    else
        ScaleBounds(dpi, dpi);
    UpdateIcons();
}

void TForm::UpdateIcons()
{
    if (!handle_) return;
    UniqueIcon small = LoadProgramIcon(ResMainIcon, SystemMetricForDpi(SM_CXSMICON, CurrentPPI()));
    UniqueIcon big = LoadProgramIcon(ResMainIcon, SystemMetricForDpi(SM_CXICON, CurrentPPI()));
    ::SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    ::SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    // The window shows the new ones now; the old ones may go.
    smallIcon_ = std::move(small);
    bigIcon_ = std::move(big);
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    if (Constraints.MinWidth > 0) width = std::max(width, Constraints.MinWidth);
    if (Constraints.MinHeight > 0) height = std::max(height, Constraints.MinHeight);
    if (Constraints.MaxWidth > 0) width = std::min(width, Constraints.MaxWidth);
    if (Constraints.MaxHeight > 0) height = std::min(height, Constraints.MaxHeight);
    TWinControl::SetBounds(left, top, width, height);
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

void TForm::CenterOnScreen()
{
    SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
}

void TForm::VisibleChanged()
{
    if (Visible()) HandleNeeded();
    if (!handle_) return;
    if (Visible()) {
        // A hidden window gets no DPI change when it is moved to another monitor.
        ScaleForPPI(WindowDpi(handle_, CurrentPPI()));
        if (Position == poScreenCenter || Position == poMainFormCenter) CenterOnScreen();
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
    HandleNeeded();
    if (state == WindowState()) return;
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
    const bool mainForm = formHost && this == formHost->MainForm();
    TCloseAction action = mainForm ? caFree : caHide;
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
        if (mainForm)
            formHost->Terminate();
        else
            Hide();  // the application frees its forms at the end; nothing is freed in a handler
        break;
    }
}

int TForm::ShowModal()
{
    inModal_ = true;
    modalResult_ = 0;
    TForm* main = formHost ? formHost->MainForm() : nullptr;
    HWND owner = main && main != this ? main->Handle() : nullptr;
    if (owner) ::EnableWindow(owner, FALSE);
    Show();
    while (modalResult_ == 0 && !(formHost && formHost->Terminated())) {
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
    case WM_COMMAND:
        // From a menu: no window, notification code 0.
        if (msg.LParam == 0 && HIWORD(msg.WParam) == 0 && menu_ && menu_->DispatchCommand(LOWORD(msg.WParam))) {
            msg.Result = 0;
            return;
        }
        break;
    case WM_DESTROY:
        // Destroyed by Windows with its owner: the menu must not go with it.
        if (menu_) menu_->SetWindow(nullptr);
        break;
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
    case WM_DPICHANGED:
        DpiChanged(LOWORD(msg.WParam), *reinterpret_cast<const RECT*>(msg.LParam));
        msg.Result = 0;
        return;
    case WM_SYSCOMMAND:
        // With the main form off the taskbar, minimising it minimises the whole application.
        if ((msg.WParam & 0xFFF0) == SC_MINIMIZE && formHost && formHost->MinimizeForm(this)) {
            msg.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TWinControl::WndProc(msg);
}
