#pragma once
// The one seam of the program: everything that blocks on the user or makes a sound goes
// through these hooks, so a test installs a recorder instead of waiting for a click. So do
// the shell calls whose effect no test could see (the recycle bin, the notification area and
// the shell's quiet state).
// The defaults call Windows.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <functional>
#include <string>

class TForm;

// What the common item dialog for opening is asked for.
struct TFileOpenDialogRequest {
    HWND Owner = nullptr;
    DWORD Options = 0;           // FOS_... flags; they replace the dialog's own
    std::wstring DefaultFolder;  // empty: the dialog's own choice
    std::wstring FileName;       // the text of its name box
    std::wstring Title;          // empty: the dialog's own
};

struct TModalHooks {
    // A modal message box; returns the identifier of the pressed button.
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags)> MessageBox;
    // One tone (Windows Beep); blocks for its duration.
    std::function<void(DWORD frequency, DWORD milliseconds)> Beep;
    // A system sound (MessageBeep), such as the warning sound for a refused key.
    std::function<void(UINT type)> MessageBeep;
    // A pause between tones.
    std::function<void(DWORD milliseconds)> Sleep;
    // ShellExecuteExW; for the verb "runas" this is where Windows shows the elevation prompt.
    std::function<BOOL(SHELLEXECUTEINFOW& info)> ShellExecuteEx;
    // SHFileOperationW; returns 0 on success.
    std::function<int(SHFILEOPSTRUCTW& operation)> ShellFileOperation;
    // Shell_NotifyIconW: adds, changes or removes an icon in the notification area.
    std::function<BOOL(DWORD message, NOTIFYICONDATAW& data)> ShellNotifyIcon;
    // SHQueryUserNotificationState: whether the user may be shown a notification now (not while
    // the session is locked or a full-screen program runs).
    std::function<HRESULT(QUERY_USER_NOTIFICATION_STATE& state)> QueryUserNotificationState;
    // The common dialogs; each returns TRUE when the user chose something.
    std::function<BOOL(OPENFILENAMEW& dialog)> GetOpenFileName;
    std::function<BOOL(OPENFILENAMEW& dialog)> GetSaveFileName;
    std::function<BOOL(CHOOSECOLORW& dialog)> ChooseColor;
    std::function<BOOL(CHOOSEFONTW& dialog)> ChooseFont;
    // The common item dialog for opening (a folder picker with FOS_PICKFOLDERS); true when the
    // user chose an item, whose file-system path is then in `chosen`.
    std::function<bool(const TFileOpenDialogRequest& request, std::wstring& chosen)> FileOpenDialog;
    // A popup menu (TrackPopupMenuEx with TPM_RETURNCMD): returns the command of the item the
    // user picked, 0 when the menu was dismissed.
    std::function<UINT(HMENU menu, UINT flags, int x, int y, HWND owner)> TrackPopupMenu;
    // A modal dialog of ours: returns its modal result. Empty: the form's own ShowModal, which
    // this module cannot call (the forms are built on it).
    std::function<int(TForm& form)> ShowModalForm;
};

// The hooks in force.
TModalHooks& ModalHooks();

// The hooks that call Windows.
TModalHooks DefaultModalHooks();

// Installs `hooks` for its lifetime and puts the previous ones back at its end.
class TModalHooksScope {
public:
    explicit TModalHooksScope(TModalHooks hooks);
    ~TModalHooksScope();
    TModalHooksScope(const TModalHooksScope&) = delete;
    TModalHooksScope& operator=(const TModalHooksScope&) = delete;

private:
    TModalHooks previous_;
};
