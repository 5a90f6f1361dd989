#pragma once
// Installs recording hooks in place of message boxes, tones, the elevation prompt, the
// shell's file operations, notification-area icons and quiet state and the common dialogs for its
// lifetime, keeps what they were given and answers as a test tells it.
#include <windows.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "ui/ModalHooks.h"

struct TRecordedBox {
    HWND Owner;
    std::wstring Text;
    std::wstring Caption;
    UINT Flags;
};

struct TRecordedShellExecute {
    std::wstring Verb;
    std::wstring File;
    std::wstring Parameters;
    std::wstring Directory;
    ULONG Mask;
    HWND Owner;
    int Show;
};

struct TRecordedFileOperation {
    UINT Function;  // FO_DELETE, ...
    FILEOP_FLAGS Flags;
    std::vector<std::wstring> Paths;  // the double-NUL-terminated source list, one entry a name
    HWND Owner;
};

struct TRecordedNotifyIcon {
    DWORD Message;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
    HWND Window;
    UINT Id;
    UINT Flags;
    UINT CallbackMessage;
    HICON Icon;
    std::wstring Tip;
    // The balloon, with NIF_INFO in Flags.
    std::wstring InfoTitle;
    std::wstring Info;
    DWORD InfoFlags;  // NIIF_...
    HICON BalloonIcon;
};

struct TRecordedFileDialog {
    bool Save;  // GetSaveFileName, else GetOpenFileName
    HWND Owner;
    std::wstring FileName;    // the name the dialog starts with
    std::wstring Filter;      // as passed: parts separated by NULs, the two closing NULs included
    DWORD FilterIndex;
    std::wstring InitialDir;
    std::wstring Title;
    std::wstring DefaultExt;
    DWORD Flags;
    DWORD BufferLength;       // nMaxFile
};

struct TRecordedColorDialog {
    COLORREF Color;
    DWORD Flags;
    std::vector<COLORREF> CustomColors;
};

struct TRecordedFontDialog {
    LOGFONTW Font;
    COLORREF Color;
    DWORD Flags;
};

// One entry of a popup menu as Windows holds it.
struct TRecordedMenuItem {
    std::wstring Text;
    UINT Command = 0;
    bool Separator = false;
    bool Enabled = true;
    bool Checked = false;
    bool Default = false;
    std::vector<TRecordedMenuItem> Items;  // a submenu's entries
};

struct TRecordedPopupMenu {
    HMENU Menu;
    std::vector<TRecordedMenuItem> Items;
    UINT Flags;
    int X, Y;
    HWND Owner;
    HWND Foreground;  // the foreground window when the menu came up
};

class TModalRecorder {
public:
    // The error tones play off the caller's thread: a recorder begins with none under way and
    // none held back by an earlier pair, and none plays into it once it is gone. Read Tones after
    // SettleErrorBeeps.
    TModalRecorder();
    ~TModalRecorder();
    TModalRecorder(const TModalRecorder&) = delete;
    TModalRecorder& operator=(const TModalRecorder&) = delete;
    std::vector<TRecordedBox> Boxes;
    std::vector<std::pair<DWORD, DWORD>> Tones;  // frequency, duration
    std::vector<DWORD> Pauses;
    std::vector<UINT> SystemSounds;  // MessageBeep types
    std::vector<TRecordedShellExecute> ShellCalls;
    std::vector<TRecordedFileOperation> FileOperations;  // each reported as done
    std::vector<TRecordedNotifyIcon> NotifyIcons;        // each reported as done
    // What the shell's quiet state answers, and how often it was asked.
    QUERY_USER_NOTIFICATION_STATE NotificationState = QUNS_ACCEPTS_NOTIFICATIONS;
    HRESULT NotificationStateResult = S_OK;
    int NotificationStateQueries = 0;
    bool ElevationAccepted = false;  // what the recorded elevation prompt answers
    // An accepted prompt that asks for the process starts the program for real and hands back
    // its handle (the recorder may then be called from the thread that waits for the prompt).
    bool ElevationStartsProcess = false;
    int BoxResult = IDOK;

    std::vector<TRecordedFileDialog> FileDialogs;
    // What the recorded file dialogs answer: the buffer the user's choice leaves (a full path,
    // or a folder and names separated by NULs), or nothing for Cancel.
    std::optional<std::wstring> FileAnswer;
    DWORD FilterIndexAnswer = 0;  // 0 leaves the index as passed
    std::vector<TRecordedColorDialog> ColorDialogs;
    std::optional<COLORREF> ColorAnswer;           // nothing: Cancel
    std::vector<COLORREF> CustomColorsAnswer;      // written into the first custom slots
    std::vector<TRecordedFontDialog> FontDialogs;
    std::optional<LOGFONTW> FontAnswer;            // nothing: Cancel
    COLORREF FontColorAnswer = 0;
    std::vector<TFileOpenDialogRequest> ItemDialogs;
    std::optional<std::wstring> ItemDialogAnswer;  // the chosen item's path; nothing: Cancel
    std::vector<TRecordedPopupMenu> PopupMenus;
    // The captions that lead to the item the user picks, from the top; empty: the menu is
    // dismissed. A disabled or missing item, a separator or a submenu picks nothing, as Windows
    // lets no click there choose.
    std::vector<std::wstring> PopupChoice;
    // Runs while the recorded menu is up, after it was read and before it is answered.
    std::function<void()> WhilePopupShows;
    // The captions of the modal forms shown. Each is shown modelessly while WhileFormShows acts
    // on it as a user would (fields typed, OK clicked); its modal result is the answer, Cancel
    // when nothing ended it.
    std::vector<std::wstring> ModalForms;
    std::function<void(TForm& form)> WhileFormShows;

private:
    BOOL AnswerFileDialog(bool save, OPENFILENAMEW& dialog);

    TModalHooksScope scope_;
};
