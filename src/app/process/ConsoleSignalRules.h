#pragma once
// The console-signal helper's command line and answers, as plain text and numbers: Vivorin.exe
// started as `Vivorin.exe --console-signal <pid> <event> [alone]` joins the console of process
// <pid> and sends it one event (ConsoleSignal). Free of <windows.h>.
#include <optional>
#include <string>
#include <string_view>

inline constexpr wchar_t kConsoleSignalSwitch[] = L"--console-signal";

// What the helper sends: Ctrl+C, Ctrl+Break, or the close of the console (its window's close
// box: every program on it gets the console's close event).
enum class TConsoleEvent { CtrlC, CtrlBreak, Close };

struct TConsoleSignalArgs {
    unsigned long ProcessId = 0;
    TConsoleEvent Event = TConsoleEvent::CtrlC;
    // Sent only when the program is alone on its console (besides the helper): for a program
    // Vivorin did not start, whose console may be the user's, shared with other programs.
    bool Alone = false;
};

// The helper's exit codes besides a Windows error code of the call that failed.
inline constexpr unsigned long kConsoleSignalSent = 0;
inline constexpr unsigned long kConsoleSignalUnreadable = 0x10001;  // its command line
inline constexpr unsigned long kConsoleSignalNoConsole = 0x10002;   // the program has none
inline constexpr unsigned long kConsoleSignalShared = 0x10003;      // Alone, and others are on it
inline constexpr unsigned long kConsoleSignalNoWindow = 0x10004;    // Close: the console has no window

// The arguments after the executable: "--console-signal 1234 ctrl-c", with " alone" when asked.
std::wstring ConsoleSignalArguments(const TConsoleSignalArgs& args);
// Whether a whole command line (the executable first, quoted or not) asks for the helper: its
// first argument is the switch. Such a line is never anything else, readable or not.
bool IsConsoleSignalCommandLine(std::wstring_view commandLine);
// The arguments of such a line; none when anything is missing, extra or not a number.
std::optional<TConsoleSignalArgs> ParseConsoleSignalCommandLine(std::wstring_view commandLine);

// The event's name in the records: "Ctrl+C", "Ctrl+Break", "console close".
std::wstring ConsoleEventName(TConsoleEvent event);
// Why the helper did not send, from its exit code: one of ours, or `errorText` for a Windows
// error ("Access is denied. (error 5)").
std::wstring ConsoleSignalFailureText(unsigned long exitCode, const std::wstring& errorText);
