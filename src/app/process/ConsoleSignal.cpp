#include "app/process/ConsoleSignal.h"
#include <windows.h>
#include "io/Executables.h"

namespace {
// Attached to the program's console, the helper gets every event it sends, and later: Ctrl+C
// is ignored through the NULL handler, Ctrl+Break (which that ignores not) through this one.
BOOL WINAPI IgnoreEveryConsoleEvent(DWORD)
{
    return TRUE;
}

unsigned long LastErrorOr(unsigned long fallback)
{
    const unsigned long error = ::GetLastError();
    return error ? error : fallback;
}

void SayUnreadable(std::wstring_view commandLine)
{
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE) return;
    std::string text = "Vivorin: console-signal mode: cannot read the command line: ";
    for (const wchar_t c : commandLine) text += c < 0x80 ? static_cast<char>(c) : '?';
    text += "\r\n";
    DWORD written = 0;
    ::WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

unsigned long SendConsoleEvent(const TConsoleSignalArgs& args)
{
    // Started detached it has no console; one it might have is left, so it can join another.
    // (Failing here only means there was none.)
    ::FreeConsole();
    if (!::AttachConsole(args.ProcessId)) {
        const unsigned long error = LastErrorOr(ERROR_GEN_FAILURE);
        // Windows says ERROR_INVALID_HANDLE for a process without a console.
        return error == ERROR_INVALID_HANDLE ? kConsoleSignalNoConsole : error;
    }
    // Ignored from now to the helper's end, never switched back: the event reaches every process
    // of the console some time after it was sent.
    if (!::SetConsoleCtrlHandler(nullptr, TRUE) || !::SetConsoleCtrlHandler(IgnoreEveryConsoleEvent, TRUE))
        return LastErrorOr(ERROR_GEN_FAILURE);
    if (args.Alone) {
        DWORD ids[4] = {};
        const DWORD count = ::GetConsoleProcessList(ids, 4);
        if (count == 0) return LastErrorOr(ERROR_GEN_FAILURE);
        // The program and this helper: anyone else would get the event too.
        if (count > 2) return kConsoleSignalShared;
    }
    switch (args.Event) {
    case TConsoleEvent::CtrlC:
    case TConsoleEvent::CtrlBreak:
        // Group 0: every process of the console, this one included (it ignores it).
        if (!::GenerateConsoleCtrlEvent(args.Event == TConsoleEvent::CtrlC ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0))
            return LastErrorOr(ERROR_GEN_FAILURE);
        return kConsoleSignalSent;
    case TConsoleEvent::Close: {
        const HWND window = ::GetConsoleWindow();
        if (!window) return kConsoleSignalNoWindow;
        // Left first: the close event that follows would end a process still on the console
        // once its handler returns, this helper too.
        if (!::FreeConsole()) return LastErrorOr(ERROR_GEN_FAILURE);
        // What the close box does: the console host tells every program on it, then closes.
        if (!::PostMessageW(window, WM_CLOSE, 0, 0)) return LastErrorOr(ERROR_GEN_FAILURE);
        return kConsoleSignalSent;
    }
    }
    return kConsoleSignalUnreadable;
}
}  // namespace

unsigned long RunConsoleSignal(std::wstring_view commandLine)
{
    const auto args = ParseConsoleSignalCommandLine(commandLine);
    if (!args) {
        SayUnreadable(commandLine);
        return kConsoleSignalUnreadable;
    }
    return SendConsoleEvent(*args);
}

UniqueHandle StartConsoleSignal(const std::wstring& helperPath, const TConsoleSignalArgs& args, unsigned long& error)
{
    // Detached: no console of its own to leave, none made for it. Nothing inherited.
    TExecutableStart start = LaunchExecutable(helperPath, ConsoleSignalArguments(args), L"", SW_HIDE,
                                              NORMAL_PRIORITY_CLASS | DETACHED_PROCESS, TLaunchExtras{});
    error = start.Error;
    if (!start.Started() || !start.Process) {
        if (!error) error = ERROR_GEN_FAILURE;
        return {};
    }
    return std::move(start.Process);
}
