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
constexpr UINT_PTR kBalloonHoldTimer = 1;

// `text` into a fixed field of `size` units with its NUL: a longer text is cut before the last
// whole character that fits and ends with an ellipsis.
template <size_t size>
void CopyCut(wchar_t (&field)[size], const std::wstring& text)
{
    std::wstring cut = text;
    if (cut.size() > size - 1) {
        size_t keep = size - 2;
        if (cut[keep - 1] >= 0xD800 && cut[keep - 1] <= 0xDBFF) --keep;  // not half a surrogate pair
        cut = cut.substr(0, keep) + L'\u2026';
    }
    lstrcpynW(field, cut.c_str(), static_cast<int>(size));
}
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
    EndBalloonHold();
    return ModalHooks().ShellNotifyIcon(NIM_ADD, data) || ModalHooks().ShellNotifyIcon(NIM_MODIFY, data);
}

bool TCoolTrayIcon::HideIcon()
{
    if (!iconVisible_) return true;
    iconVisible_ = false;
    EndBalloonHold();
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
    if (msg.Msg == CallbackMessage && BalloonReport(LOWORD(msg.LParam))) return true;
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
    if (msg.Msg == WM_TIMER && msg.WParam == kBalloonHoldTimer) {
        if (iconForBalloon_) HideIcon();
        EndBalloonHold();  // one-shot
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

bool TCoolTrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text)
{
    // An empty text would take a shown balloon away instead.
    if (text.empty()) return false;
    if (!balloonIcon_) balloonIcon_ = LoadProgramIcon(ResMainIcon, SystemMetricForDpi(SM_CXICON, SystemDpi()));
    NOTIFYICONDATAW data = IconData();
    data.uFlags |= NIF_INFO;
    CopyCut(data.szInfoTitle, title);
    CopyCut(data.szInfo, text);
    data.dwInfoFlags = NIIF_INFO | NIIF_RESPECT_QUIET_TIME;
    if (balloonIcon_) {
        data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;
        data.hBalloonIcon = balloonIcon_.get();
    }
    if (iconVisible_) {
        if (!ModalHooks().ShellNotifyIcon(NIM_MODIFY, data)) return false;
    } else {
        // The shell shows no balloon without its icon, and drops it when the icon goes.
        if (!ModalHooks().ShellNotifyIcon(NIM_ADD, data) && !ModalHooks().ShellNotifyIcon(NIM_MODIFY, data))
            return false;
        iconVisible_ = true;
        iconForBalloon_ = true;
    }
    if (iconForBalloon_) {
        ++balloonsOut_;
        ::SetTimer(window_.Handle(), kBalloonHoldTimer, BalloonHoldMilliseconds, nullptr);
    }
    return true;
}

bool TCoolTrayIcon::BalloonReport(UINT report)
{
    switch (report) {
    case NIN_BALLOONUSERCLICK:
        BalloonGone();
        if (OnBalloonClick) OnBalloonClick(this);
        return true;
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONHIDE:  // gone otherwise than by its time or a click
        BalloonGone();
        return true;
    default:
        return false;
    }
}

void TCoolTrayIcon::BalloonGone()
{
    if (!iconForBalloon_) return;
    // Whether the shell reports a balloon that a newer one replaced differs between versions:
    // every report counts one off, and the hold timer ends the rest.
    if (balloonsOut_ > 0) --balloonsOut_;
    if (balloonsOut_ == 0) HideIcon();
}

void TCoolTrayIcon::EndBalloonHold()
{
    if (window_.Handle()) ::KillTimer(window_.Handle(), kBalloonHoldTimer);
    iconForBalloon_ = false;
    balloonsOut_ = 0;
}

bool TCoolTrayIcon::NotificationsWelcome()
{
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    if (FAILED(ModalHooks().QueryUserNotificationState(state))) return true;
    switch (state) {
    case QUNS_NOT_PRESENT:              // locked, screen saver, another user's session
    case QUNS_BUSY:                     // a full-screen program
    case QUNS_RUNNING_D3D_FULL_SCREEN:
    case QUNS_PRESENTATION_MODE:
    case QUNS_QUIET_TIME:
        return false;
    default:
        // QUNS_APP (a Store app in front) and states added later: the shell decides itself, as
        // NIIF_RESPECT_QUIET_TIME asks it to.
        return true;
    }
}
