#include "ui/ModalHooks.h"
#include <shellapi.h>

TModalHooks DefaultModalHooks()
{
    TModalHooks hooks;
    hooks.MessageBox = [](HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
        return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
    };
    hooks.Beep = [](DWORD frequency, DWORD milliseconds) { ::Beep(frequency, milliseconds); };
    hooks.MessageBeep = [](UINT type) { ::MessageBeep(type); };
    hooks.Sleep = [](DWORD milliseconds) { ::Sleep(milliseconds); };
    hooks.ShellExecuteEx = [](SHELLEXECUTEINFOW& info) { return ::ShellExecuteExW(&info); };
    hooks.ShellFileOperation = [](SHFILEOPSTRUCTW& operation) { return ::SHFileOperationW(&operation); };
    hooks.ShellNotifyIcon = [](DWORD message, NOTIFYICONDATAW& data) { return ::Shell_NotifyIconW(message, &data); };
    hooks.GetOpenFileName = [](OPENFILENAMEW& dialog) { return ::GetOpenFileNameW(&dialog); };
    hooks.GetSaveFileName = [](OPENFILENAMEW& dialog) { return ::GetSaveFileNameW(&dialog); };
    hooks.ChooseColor = [](CHOOSECOLORW& dialog) { return ::ChooseColorW(&dialog); };
    hooks.ChooseFont = [](CHOOSEFONTW& dialog) { return ::ChooseFontW(&dialog); };
    return hooks;
}

TModalHooks& ModalHooks()
{
    static TModalHooks hooks = DefaultModalHooks();
    return hooks;
}

TModalHooksScope::TModalHooksScope(TModalHooks hooks) : previous_(std::move(ModalHooks()))
{
    ModalHooks() = std::move(hooks);
}

TModalHooksScope::~TModalHooksScope()
{
    ModalHooks() = std::move(previous_);
}
