#pragma once
// Sending a console event to a program without Vivorin ever joining a console: a helper process
// (this executable started in its console-signal mode) joins the program's console, sends the
// event and ends; its exit code says whether it worked (ConsoleSignalRules). So no event of that
// console can reach Vivorin, and two stops at once never meet on one console.
#include <string>
#include <string_view>
#include "app/process/ConsoleSignalRules.h"
#include "ui/Handles.h"

// The helper mode's whole work, for a command line IsConsoleSignalCommandLine accepts: its exit
// code. An unreadable line ends at once with kConsoleSignalUnreadable and a line on standard
// error (when there is one), never a window.
unsigned long RunConsoleSignal(std::wstring_view commandLine);

// Starts the helper `helperPath` for `args`, outside any job of the program's and with no
// console and no handle of ours; its process handle (SYNCHRONIZE and its exit code), or empty
// with Windows' error in `error`.
UniqueHandle StartConsoleSignal(const std::wstring& helperPath, const TConsoleSignalArgs& args, unsigned long& error);
