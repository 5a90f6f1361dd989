// Entry of every test program: the GUI thread is an STA thread, as in Vivorin itself,
// and the common controls are loaded before any window is created.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <exception>
#include "app/output/OutputRelay.h"
#include "app/process/ConsoleSignal.h"
#include "frame/AppData.h"

int wmain(int argc, wchar_t** argv)
{
    // A watch started by a case relays a captured program's output through the program it runs
    // in, as Vivorin's watches do through Vivorin.exe: started so, this program is that relay and
    // runs no case.
    if (const auto relay = ParseRelayCommandLine(::GetCommandLineW())) return static_cast<int>(RunOutputRelay(*relay));
    // Likewise a stop's console-signal helper.
    if (IsConsoleSignalCommandLine(::GetCommandLineW())) return static_cast<int>(RunConsoleSignal(::GetCommandLineW()));
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // What the cases left (a main window, the application object) ends here, as at the end of
    // Vivorin: left to the static destructors, a form would save its settings after the
    // application name it saves under was gone, and might stop at a message box about it.
    try {
        ShutdownApplication();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "shutting down the application failed: %s\n", failure.what());
        result = 1;
    } catch (...) {
        std::fprintf(stderr, "shutting down the application failed\n");
        result = 1;
    }
    ::CoUninitialize();
    return result;
}
