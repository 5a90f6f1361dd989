#pragma once
// An icon in the notification area. Hidden at start; it puts itself back when Explorer
// restarts (Windows announces that with the registered "TaskbarCreated" message). A left click
// fires OnClick; a right click, or the keyboard's menu on the icon, shows PopupMenu.
#include <windows.h>
#include <shellapi.h>
#include <string>
#include "ui/Component.h"
#include "ui/Handles.h"
#include "ui/OwnedWindow.h"
#include "ui/PopupMenu.h"

class TCoolTrayIcon : public TComponent {
public:
    explicit TCoolTrayIcon(TComponent* AOwner);
    ~TCoolTrayIcon() override;

    // The icon shown; not owned. By default the program's icon in the small-icon size of the
    // system's DPI, which the notification area shows.
    void SetIcon(HICON icon);
    HICON Icon() const { return icon_; }
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& hint);

    bool IconVisible() const { return iconVisible_; }
    bool ShowIcon();
    bool HideIcon();

    // Hides the application and main window (no taskbar button) and shows the tray icon.
    void PutIconOnlyInTray();
    // Brings the taskbar button and the main window back and hides the tray icon.
    void PutIconOnlyInTask();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    // The menu a right click shows (its OnPopup fires first); not owned: whoever frees it first
    // sets this back to nullptr.
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    // Shows `text` under `title` in a balloon from the icon, which Windows 10 and 11 show as a
    // notification; both are cut between whole characters to what the shell takes (63 and 255
    // units). A hidden icon comes up for the balloon and goes again when the shell reports the
    // balloon gone (timed out or clicked), at the latest after BalloonHoldMilliseconds: the
    // shell drops a balloon whose icon is removed. False for an empty text, or when the shell
    // refused.
    bool ShowBalloon(const std::wstring& title, const std::wstring& text);
    // Whether the icon is there only for its balloons, and goes when they are gone.
    bool IconOnlyForBalloon() const { return iconForBalloon_; }
    // The longest an icon shown for balloons stays after the last one, should the shell never
    // report them gone: the user can keep a notification on the screen for up to 5 minutes.
    UINT BalloonHoldMilliseconds = 6 * 60 * 1000;
    // The user clicked a balloon.
    TNotifyEvent OnBalloonClick;

    // Whether the shell takes notifications now: not while the session is locked or another
    // user's is shown, a full-screen program or a presentation runs, or in the quiet hour after
    // a user's first log-on. A shell that cannot tell silences nothing.
    static bool NotificationsWelcome();

    // The window that receives the icon's mouse messages.
    HWND Handle() const { return window_.Handle(); }
    static constexpr UINT CallbackMessage = WM_APP + 100;

private:
    NOTIFYICONDATAW IconData() const;
    bool HandleMessage(TMessage& msg);
    void ShowPopupMenu();
    // A balloon's report on the icon's callback message; false for any other message.
    bool BalloonReport(UINT report);
    // One balloon is gone: an icon shown only for balloons goes with the last.
    void BalloonGone();
    // Ends the balloons' say over the icon: it stays or goes as shown or hidden now.
    void EndBalloonHold();

    UniqueIcon ownIcon_;
    HICON icon_ = nullptr;
    std::wstring hint_;
    bool iconVisible_ = false;
    TPopupMenu* popupMenu_ = nullptr;
    UINT taskbarCreated_ = 0;
    UniqueIcon balloonIcon_;       // the large icon at the system's DPI, made at the first balloon
    bool iconForBalloon_ = false;
    int balloonsOut_ = 0;          // balloons of an icon shown for them, not reported gone yet
    // A hidden top-level window, not message-only: "TaskbarCreated" is broadcast to top-level windows.
    // Declared last: its first messages reach HandleMessage while it is being made, and that
    // reads the members above, which must be set by then.
    TOwnedWindow window_;
};
