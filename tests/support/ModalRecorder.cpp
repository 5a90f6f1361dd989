#include "support/ModalRecorder.h"
#include <algorithm>
#include <cwchar>

namespace {
std::wstring Text(const wchar_t* s) { return s ? s : L""; }

// A list of strings ended by an empty one, with the separating and closing NULs.
std::wstring DoubleNulList(const wchar_t* list)
{
    if (!list) return {};
    const wchar_t* end = list;
    while (*end) end += wcslen(end) + 1;
    return std::wstring(list, end + 1);
}

std::vector<std::wstring> NameList(const wchar_t* list)
{
    std::vector<std::wstring> names;
    for (const wchar_t* name = list; name && *name; name += names.back().size() + 1) names.emplace_back(name);
    return names;
}
}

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
              if (!ElevationAccepted) {
                  ::SetLastError(ERROR_CANCELLED);
                  return FALSE;
              }
              if (ElevationStartsProcess && (info.fMask & SEE_MASK_NOCLOSEPROCESS)) {
                  // An accepted prompt as Windows answers it: the program runs, its handle is handed over.
                  std::wstring command = L"\"" + Text(info.lpFile) + L"\" " + Text(info.lpParameters);
                  STARTUPINFOW startup{sizeof(startup)};
                  PROCESS_INFORMATION process{};
                  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, info.lpDirectory,
                                        &startup, &process))
                      return FALSE;
                  ::CloseHandle(process.hThread);
                  info.hProcess = process.hProcess;
              }
              return TRUE;
          };
          hooks.ShellFileOperation = [this](SHFILEOPSTRUCTW& operation) {
              FileOperations.push_back({operation.wFunc, operation.fFlags, NameList(operation.pFrom), operation.hwnd});
              operation.fAnyOperationsAborted = FALSE;
              return 0;
          };
          hooks.ShellNotifyIcon = [this](DWORD message, NOTIFYICONDATAW& data) -> BOOL {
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
              ColorDialogs.push_back({dialog.rgbResult, dialog.Flags,
                                      std::vector<COLORREF>(dialog.lpCustColors, dialog.lpCustColors + 16)});
              if (!ColorAnswer) return FALSE;
              dialog.rgbResult = *ColorAnswer;
              std::copy_n(CustomColorsAnswer.begin(), std::min<size_t>(CustomColorsAnswer.size(), 16),
                          dialog.lpCustColors);
              return TRUE;
          };
          hooks.ChooseFont = [this](CHOOSEFONTW& dialog) -> BOOL {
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
          return hooks;
      }())
{
}

BOOL TModalRecorder::AnswerFileDialog(bool save, OPENFILENAMEW& dialog)
{
    FileDialogs.push_back({save, dialog.hwndOwner, Text(dialog.lpstrFile), DoubleNulList(dialog.lpstrFilter),
                           dialog.nFilterIndex, Text(dialog.lpstrInitialDir), Text(dialog.lpstrTitle),
                           Text(dialog.lpstrDefExt), dialog.Flags, dialog.nMaxFile});
    if (!FileAnswer) return FALSE;
    if (FileAnswer->size() + 2 > dialog.nMaxFile) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::fill_n(dialog.lpstrFile, FileAnswer->size() + 2, L'\0');
    FileAnswer->copy(dialog.lpstrFile, FileAnswer->size());
    if (FilterIndexAnswer != 0) dialog.nFilterIndex = FilterIndexAnswer;
    return TRUE;
}
