#include "support/ModalRecorder.h"

namespace {
std::wstring Text(const wchar_t* s) { return s ? s : L""; }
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
          return hooks;
      }())
{
}
