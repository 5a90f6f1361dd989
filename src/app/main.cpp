// Vivorin's entry code: the application object, the main window, the message loop, and the
// shutdown in the order the settings need (forms save first, the application object last). Or,
// started in a helper mode (a captured program's relay, a stop's console-signal helper), that
// helper alone; or, when this user's Vivorin runs already in this session, that one's window
// brought back.
#include <windows.h>
#include <objbase.h>
#include <commctrl.h>
#include "app/HelperMode.h"
#include "app/MainForm.h"
#include "app/output/OutputRelay.h"
#include "app/process/ConsoleSignal.h"
#include "frame/AppData.h"
#include "frame/SingleInstance.h"
#include "ui/Application.h"

namespace {
// A helper mode that cannot run says so on standard error, when there is one, and ends.
int RefuseHelperMode(const wchar_t* commandLine, bool known)
{
    const std::string text = HelperModeRefusalText(commandLine, known);
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error && error != INVALID_HANDLE_VALUE)
        ::WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return kHelperModeRefused;
}

int RunHelperMode(const wchar_t* commandLine)
{
    const std::wstring_view mode = HelperModeSwitch(commandLine);
    if (mode == L"--output-relay") {
        const auto relay = ParseRelayCommandLine(commandLine);
        if (!relay) return RefuseHelperMode(commandLine, true);
        try {
            return static_cast<int>(RunOutputRelay(*relay));
        } catch (...) {
            return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    // It reads its own command line and refuses an unreadable one with its own exit code.
    if (mode == kConsoleSignalSwitch) return static_cast<int>(RunConsoleSignal(commandLine));
    return RefuseHelperMode(commandLine, false);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Load DLLs from the system folder only: none planted in the current folder or beside a
    // started program gets into this process.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Decided before anything else: a helper has no window, no INI, no single-instance check and
    // no application object, so nothing of the settings is touched while Vivorin runs beside it;
    // and a helper that cannot run never becomes a second Vivorin.
    const wchar_t* commandLine = ::GetCommandLineW();
    if (AsksForHelperMode(commandLine)) return RunHelperMode(commandLine);
    // One Vivorin per user and session, whatever folder it was started from: two would both
    // restart a crashed program. A second one shows the first and ends at once.
    TSingleInstance instance(L"Vivorin");
    if (!instance.First()) {
        instance.HandOver(800);
        return 0;
    }
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);

    int exitCode = 0;
    try {
        AppData = new TAppData(L"Zelmo Vivorin_", L"", true);
        AppData->CreateMainForm(frmTester, true);
        instance.Serve([] {
            if (!frmTester) return;
            frmTester->TrayIconClick(nullptr);
            AppData->Restore();
        });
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
