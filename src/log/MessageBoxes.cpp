#include "log/MessageBoxes.h"
#include <windows.h>
#include "log/TextHelpers.h"
#include "ui/Application.h"
#include "ui/ModalHooks.h"

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    if (text.empty()) return 0;
    const std::wstring shownCaption = caption.empty() ? Application->Title() : caption;
    return Application->MessageBox(ConvertCRLFMarkers(text), shownCaption, flags);
}

int ShowInfo(const std::wstring& text, const std::wstring& caption)
{
    return ShowMessageBox(text, caption, MB_ICONINFORMATION);
}

void ShowWarning(const std::wstring& text)
{
    ShowMessageBox(text, Application->Title() + L" - Warning", MB_ICONWARNING);
}

void ShowError(const std::wstring& text)
{
    ShowMessageBox(text, Application->Title() + L" - Error", MB_ICONERROR);
}

void ShowErrorReport(const std::wstring& text, const std::wstring& where)
{
    ShowMessageBox(text + L"\r\n\r\n" +
                       L"Please report this error to us and the exact steps to reproduce it and we will fix it." +
                       L"\r\n" + L"Hint: press Control+C to copy this message to clipboard.",
                   L"Error in " + where, MB_ICONERROR);
}

void ErrorBeep()
{
    TModalHooks& hooks = ModalHooks();
    hooks.Beep(700, 70);
    hooks.Sleep(50);
    hooks.Beep(300, 300);
}
