#include "ui/CoolTrayIcon.h"
#include <shellapi.h>
#include "res/resource.h"
#include "ui/Application.h"
#include "ui/Dpi.h"
#include "ui/Exceptions.h"
#include "ui/Form.h"
#include "ui/ModalHooks.h"

namespace {
const wchar_t kTrayClass[] = L"VivorinTrayIcon";
constexpr UINT kIconId = 1;
}

TCoolTrayIcon::TCoolTrayIcon(TComponent* AOwner)
    : TComponent(AOwner),
      window_(TOwnedWindow::OwnClass, kTrayClass, WS_POPUP, 0, nullptr, [this](TMessage& msg) { return HandleMessage(msg); })
{
    taskbarCreated_ = ::RegisterWindowMessageW(L"TaskbarCreated");
    ownIcon_ = LoadProgramIcon(ResMainIcon, SystemMetricForDpi(SM_CXSMICON, SystemDpi()));
    icon_ = ownIcon_.get();
}

TCoolTrayIcon::~TCoolTrayIcon()
{
    // The shell lets go of the icon before it is destroyed.
    HideIcon();
}

NOTIFYICONDATAW TCoolTrayIcon::IconData() const
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_.Handle();
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = icon_;
    lstrcpynW(data.szTip, hint_.c_str(), ARRAYSIZE(data.szTip));
    return data;
}

void TCoolTrayIcon::SetIcon(HICON icon)
{
    icon_ = icon;
    if (iconVisible_) {
        NOTIFYICONDATAW data = IconData();
        ModalHooks().ShellNotifyIcon(NIM_MODIFY, data);
    }
}

void TCoolTrayIcon::SetHint(const std::wstring& hint)
{
    hint_ = hint;
    if (iconVisible_) {
        NOTIFYICONDATAW data = IconData();
        ModalHooks().ShellNotifyIcon(NIM_MODIFY, data);
    }
}

bool TCoolTrayIcon::ShowIcon()
{
    NOTIFYICONDATAW data = IconData();
    // Marked visible even when the shell is not there yet: "TaskbarCreated" adds it later.
    iconVisible_ = true;
    return ModalHooks().ShellNotifyIcon(NIM_ADD, data) || ModalHooks().ShellNotifyIcon(NIM_MODIFY, data);
}

bool TCoolTrayIcon::HideIcon()
{
    if (!iconVisible_) return true;
    iconVisible_ = false;
    NOTIFYICONDATAW data = IconData();
    return ModalHooks().ShellNotifyIcon(NIM_DELETE, data) != FALSE;
}

void TCoolTrayIcon::PutIconOnlyInTray()
{
    ShowIcon();
    ::ShowWindow(Application->Handle(), SW_HIDE);
    if (TForm* main = Application->MainForm()) main->Hide();
    Application->ShowMainForm = false;
}

void TCoolTrayIcon::PutIconOnlyInTask()
{
    HWND app = Application->Handle();
    if (app && !::IsWindowVisible(app)) ::ShowWindow(app, SW_SHOWNOACTIVATE);
    HideIcon();
    Application->Restore();
    if (TForm* main = Application->MainForm()) {
        if (main->WindowState() == wsMinimized) main->SetWindowState(wsNormal);
        main->Show();
    }
    if (app) ::SetForegroundWindow(app);
}

void TCoolTrayIcon::ShowPopupMenu()
{
    if (!popupMenu_ || popupMenu_->Showing()) return;
    POINT at{};
    ::GetCursorPos(&at);
    const HWND window = window_.Handle();
    // A tray menu closes when the user clicks elsewhere only if its owner is the foreground
    // window; and without a message to that window after it, the next menu may close at once.
    ::SetForegroundWindow(window);
    TMenuItem* chosen = popupMenu_->Track(at.x, at.y, window);
    ::PostMessageW(window, WM_NULL, 0, 0);
    // Last: the click may free this icon (an "Exit").
    if (chosen) chosen->Click();
}

bool TCoolTrayIcon::HandleMessage(TMessage& msg)
{
    msg.Result = 0;
    if (msg.Msg == CallbackMessage) {
        switch (LOWORD(msg.LParam)) {
        case WM_LBUTTONUP:
            if (OnClick) OnClick(this);
            break;
        case WM_LBUTTONDBLCLK:
            if (OnDblClick) OnDblClick(this);
            break;
        // The icon keeps the first callback version: the shell reports the mouse message in
        // lParam and sends the keyboard's menu as a right click too. WM_CONTEXTMENU comes only
        // with version 3 and later; it is taken should the icon ever ask for one.
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
            ShowPopupMenu();
            break;
        default:
            break;
        }
        return true;
    }
    if (msg.Msg == taskbarCreated_ && taskbarCreated_ != 0) {
        if (iconVisible_) {
            NOTIFYICONDATAW data = IconData();
            ModalHooks().ShellNotifyIcon(NIM_ADD, data);
        }
        return true;
    }
    return false;
}
