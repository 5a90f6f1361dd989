#include "support/ModalRecorder.h"

namespace {
std::wstring Text(const wchar_t* s) { return s ? s : L""; }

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
          hooks.ShellExecuteEx = [this](SHELLEXECUTEINFOW& info) -> BOOL {
              ShellCalls.push_back({Text(info.lpVerb), Text(info.lpFile), Text(info.lpParameters), info.fMask,
                                    info.hwnd, info.nShow});
              if (!ElevationAccepted) {
                  ::SetLastError(ERROR_CANCELLED);
                  return FALSE;
              }
              return TRUE;
          };
          hooks.ShellFileOperation = [this](SHFILEOPSTRUCTW& operation) {
              FileOperations.push_back({operation.wFunc, operation.fFlags, NameList(operation.pFrom), operation.hwnd});
              operation.fAnyOperationsAborted = FALSE;
              return 0;
          };
          hooks.ShellNotifyIcon = [this](DWORD message, NOTIFYICONDATAW& data) -> BOOL {
              NotifyIcons.push_back({message, data.hWnd, data.uID, data.uFlags, data.uCallbackMessage});
              return TRUE;
          };
          return hooks;
      }())
{
}
