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

    // The window that receives the icon's mouse messages.
    HWND Handle() const { return window_.Handle(); }
    static constexpr UINT CallbackMessage = WM_APP + 100;

private:
    NOTIFYICONDATAW IconData() const;
    bool HandleMessage(TMessage& msg);
    void ShowPopupMenu();

    UniqueIcon ownIcon_;
    HICON icon_ = nullptr;
    std::wstring hint_;
    bool iconVisible_ = false;
    TPopupMenu* popupMenu_ = nullptr;
    UINT taskbarCreated_ = 0;
    // A hidden top-level window, not message-only: "TaskbarCreated" is broadcast to top-level windows.
    // Declared last: its first messages reach HandleMessage while it is being made, and that
    // reads the members above, which must be set by then.
    TOwnedWindow window_;
};
