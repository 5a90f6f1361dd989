/*
 * Stands in for the modal and shell calls of the code under test. The constructor builds one set
 * of hooks and hands it to scope_; each hook first appends what it was given to a public list and
 * then, where a result is due, answers from public fields. A test therefore sets the answers
 * before it triggers the call and reads the lists afterwards. The helpers above the class copy
 * menus and NUL-separated lists into strings of their own, so the records don't depend on the
 * caller's buffers.
 */
#include "support/ModalRecorder.h"
#include "ui/Form.h"
#include <algorithm>
#include <cwchar>
#include "log/MessageBoxes.h"

namespace {
// A std::wstring can't be built from null, and many of the recorded fields are optional.
std::wstring Text(const wchar_t* s) { return s ? s : L""; }

// A list of strings ended by an empty one, with the separating and closing NULs.
std::wstring DoubleNulList(const wchar_t* list)
{
    if (!list) return {};
    // Hops from string to string until it stands on the empty one. For a, NUL, b, NUL, NUL it
    // stops at index 4, and the result has 5 characters.
    const wchar_t* end = list;
    while (*end) end += wcslen(end) + 1;
    return std::wstring(list, end + 1);
}

std::vector<TRecordedMenuItem> MenuItems(HMENU menu)
{
    std::vector<TRecordedMenuItem> items;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Asked twice: with no buffer the first call gives only the text's length in cch, the
        // second fills a string of that size.
        MENUITEMINFOW info{sizeof(info)};
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        std::wstring text(info.cch, L'\0');
        // The count passed in includes the terminator: a text of 4 characters asks for 5, and the
        // fifth falls on the string's own closing NUL.
        info.cch += 1;
        info.dwTypeData = text.data();
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        TRecordedMenuItem item;
        item.Separator = (info.fType & MFT_SEPARATOR) != 0;
        if (!item.Separator) item.Text = text.c_str();
        item.Command = info.wID;
        // MFS_GRAYED has the same bits as MFS_DISABLED, so an item disabled either way counts as
        // not enabled.
        item.Enabled = !(info.fState & MFS_GRAYED);
        item.Checked = (info.fState & MFS_CHECKED) != 0;
        item.Default = (info.fState & MFS_DEFAULT) != 0;
        // Submenus are read by recursion, so the result mirrors the whole menu tree.
        if (info.hSubMenu) item.Items = MenuItems(info.hSubMenu);
        items.push_back(std::move(item));
    }
    return items;
}

// The command a click on the item at `path` gives, 0 for none.
UINT PickedCommand(const std::vector<TRecordedMenuItem>& menu, const std::vector<std::wstring>& path)
{
    // Goes down one level per caption. `level` is null below an item without entries, so a path
    // that goes on past a leaf gives 0. Of two items with the same caption the first one counts,
    // even when it is disabled and the second is not.
    const std::vector<TRecordedMenuItem>* level = &menu;
    const TRecordedMenuItem* item = nullptr;
    for (const std::wstring& caption : path) {
        if (!level) return 0;
        const auto it = std::find_if(level->begin(), level->end(),
                                     [&](const TRecordedMenuItem& i) { return !i.Separator && i.Text == caption; });
        if (it == level->end() || !it->Enabled) return 0;
        item = &*it;
        level = item->Items.empty() ? nullptr : &item->Items;
    }
    // An empty path leaves `item` null, and a path that stops at a submenu finds entries in it;
    // both give 0.
    return item && item->Items.empty() ? item->Command : 0;
}

std::vector<std::wstring> NameList(const wchar_t* list)
{
    std::vector<std::wstring> names;
    // Each step skips a name and its NUL: for a, NUL, bc, NUL, NUL it goes from 0 to 2 to 5, where
    // the empty string ends the list. A null list gives no names.
    for (const wchar_t* name = list; name && *name; name += names.back().size() + 1) names.emplace_back(name);
    return names;
}
}

// scope_ is the last member, so the lists and answers the hooks reach through `this` are built
// before the hooks go in and are destroyed after they are gone. The captured `this` is also why
// the recorder must not be copied.
TModalRecorder::TModalRecorder()
    : scope_([this] {
          TModalHooks hooks;
          hooks.MessageBox = [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
              Boxes.push_back({owner, text, caption, flags});
              return BoxResult;
          };
          hooks.Beep = [this](DWORD frequency, DWORD ms) { Tones.emplace_back(frequency, ms); };
          hooks.Sleep = [this](DWORD ms) { Pauses.push_back(ms); };
          hooks.MessageBeep = [this](UINT type) { SystemSounds.push_back(type); };
          hooks.ShellExecuteEx = [this](SHELLEXECUTEINFOW& info) -> BOOL {
              ShellCalls.push_back({Text(info.lpVerb), Text(info.lpFile), Text(info.lpParameters), Text(info.lpDirectory), info.fMask,
                                    info.hwnd, info.nShow});
              // A refusal looks as it does when the user declines the prompt: FALSE with
              // ERROR_CANCELLED.
              if (!ElevationAccepted) {
                  ::SetLastError(ERROR_CANCELLED);
                  return FALSE;
              }
              // Without this flag from the caller, or with ElevationStartsProcess off, the call
              // succeeds but starts nothing and leaves hProcess as it was.
              if (ElevationStartsProcess && (info.fMask & SEE_MASK_NOCLOSEPROCESS)) {
                  // An accepted prompt as Windows answers it: the program runs, its handle is handed over.
                  std::wstring command = L"\"" + Text(info.lpFile) + L"\" " + Text(info.lpParameters);
                  STARTUPINFOW startup{sizeof(startup)};
                  PROCESS_INFORMATION process{};
                  // CreateProcessW may write into the command line, so it gets a string of its
                  // own. A failed start is passed on as FALSE with the last error it set.
                  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, info.lpDirectory,
                                        &startup, &process))
                      return FALSE;
                  ::CloseHandle(process.hThread);
                  // The caller now owns this handle and has to close it; only the thread handle is
                  // closed here.
                  info.hProcess = process.hProcess;
              }
              return TRUE;
          };
          hooks.ShellFileOperation = [this](SHFILEOPSTRUCTW& operation) {
              FileOperations.push_back({operation.wFunc, operation.fFlags, NameList(operation.pFrom), operation.hwnd});
              // A caller learns of a cancelled operation from this field and not from the result
              // alone, so both must report success. No file is touched.
              operation.fAnyOperationsAborted = FALSE;
              return 0;
          };
          hooks.ShellNotifyIcon = [this](DWORD message, NOTIFYICONDATAW& data) -> BOOL {
              // The texts are copied, but the icons are kept as bare handles, which the caller may
              // destroy later: compare them, don't draw with them.
              NotifyIcons.push_back({message, data.hWnd, data.uID, data.uFlags, data.uCallbackMessage, data.hIcon,
                                     data.szTip, data.szInfoTitle, data.szInfo, data.dwInfoFlags, data.hBalloonIcon});
              return TRUE;
          };
          hooks.QueryUserNotificationState = [this](QUERY_USER_NOTIFICATION_STATE& state) {
              ++NotificationStateQueries;
              state = NotificationState;
              return NotificationStateResult;
          };
          hooks.GetOpenFileName = [this](OPENFILENAMEW& dialog) { return AnswerFileDialog(false, dialog); };
          hooks.GetSaveFileName = [this](OPENFILENAMEW& dialog) { return AnswerFileDialog(true, dialog); };
          hooks.ChooseColor = [this](CHOOSECOLORW& dialog) -> BOOL {
              // Recorded before the answer overwrites the same fields. ChooseColor works on an
              // array of 16 custom colours, so lpCustColors must point to that many.
              ColorDialogs.push_back({dialog.rgbResult, dialog.Flags,
                                      std::vector<COLORREF>(dialog.lpCustColors, dialog.lpCustColors + 16)});
              if (!ColorAnswer) return FALSE;
              dialog.rgbResult = *ColorAnswer;
              // Three answers replace the first three slots and leave the other 13; anything past
              // 16 is dropped.
              std::copy_n(CustomColorsAnswer.begin(), std::min<size_t>(CustomColorsAnswer.size(), 16),
                          dialog.lpCustColors);
              return TRUE;
          };
          hooks.ChooseFont = [this](CHOOSEFONTW& dialog) -> BOOL {
              // The font is copied first, because the answer goes into the same LOGFONTW.
              FontDialogs.push_back({*dialog.lpLogFont, dialog.rgbColors, dialog.Flags});
              if (!FontAnswer) return FALSE;
              *dialog.lpLogFont = *FontAnswer;
              dialog.rgbColors = FontColorAnswer;
              return TRUE;
          };
          hooks.FileOpenDialog = [this](const TFileOpenDialogRequest& request, std::wstring& chosen) {
              ItemDialogs.push_back(request);
              if (!ItemDialogAnswer) return false;
              chosen = *ItemDialogAnswer;
              return true;
          };
          hooks.TrackPopupMenu = [this](HMENU menu, UINT flags, int x, int y, HWND owner) -> UINT {
              // Keeps the menu as it came up. What WhilePopupShows changes afterwards affects the
              // answer but not this record.
              PopupMenus.push_back({menu, MenuItems(menu), flags, x, y, owner, ::GetForegroundWindow()});
              if (WhilePopupShows) WhilePopupShows();
              // Read again: what changed while it was up is what the user sees when clicking.
              return PickedCommand(MenuItems(menu), PopupChoice);
          };
          hooks.ShowModalForm = [this](TForm& form) {
              ModalForms.push_back(form.Caption());
              // Clears what an earlier showing left behind; otherwise an old result would pass for
              // the user's answer.
              form.SetModalResult(0);
              form.Show();
              // The hook has no message loop of its own, so this callback must do everything the
              // user would do before it returns.
              if (WhileFormShows) WhileFormShows(form);
              form.Hide();
              // Closed by its frame when the test chose nothing.
              return form.ModalResult() != 0 ? form.ModalResult() : IDCANCEL;
          };
          return hooks;
      }())
{
    SettleErrorBeeps(5000);
}

TModalRecorder::~TModalRecorder()
{
    // A destructor's body runs before its members are destroyed, so the hooks are still in place
    // during this wait.
    SettleErrorBeeps(5000);
}

BOOL TModalRecorder::AnswerFileDialog(bool save, OPENFILENAMEW& dialog)
{
    // lpstrFile holds the starting name on the way in and the choice on the way out, so it has to
    // be recorded before it is written.
    FileDialogs.push_back({save, dialog.hwndOwner, Text(dialog.lpstrFile), DoubleNulList(dialog.lpstrFilter),
                           dialog.nFilterIndex, Text(dialog.lpstrInitialDir), Text(dialog.lpstrTitle),
                           Text(dialog.lpstrDefExt), dialog.Flags, dialog.nMaxFile});
    if (!FileAnswer) return FALSE;
    // The two extra characters are the NULs that close a list of names: an answer of 258
    // characters just fits a buffer of 260. A longer one fails and leaves the buffer alone.
    if (FileAnswer->size() + 2 > dialog.nMaxFile) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // copy() writes no terminator, so the NULs are laid down first.
    std::fill_n(dialog.lpstrFile, FileAnswer->size() + 2, L'\0');
    FileAnswer->copy(dialog.lpstrFile, FileAnswer->size());
    if (FilterIndexAnswer != 0) dialog.nFilterIndex = FilterIndexAnswer;
    return TRUE;
}
