// Vivorin's entry code: the application object, the main window, the message loop, and the
// shutdown in the order the settings need (forms save first, the application object last).
#include <windows.h>
#include <objbase.h>
#include <commctrl.h>
#include "app/MainForm.h"
#include "frame/AppData.h"
#include "ui/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Load DLLs from the system folder only: none planted in the current folder or beside a
    // started program gets into this process.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);

    int exitCode = 0;
    try {
        AppData = new TAppData(L"Zelmo Vivorin_", L"", true);
        AppData->CreateMainForm(frmTester, true);
        Application->Run();
    } catch (...) {
        // A failure during start-up: show it, then end.
        Application->HandleException(std::current_exception());
        exitCode = 1;
    }
    try {
        ShutdownApplication();
    } catch (...) {
        Application->HandleException(std::current_exception());
        exitCode = 1;
    }
    ::CoUninitialize();
    return exitCode;
}
