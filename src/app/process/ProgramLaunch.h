#pragma once
// Starting a watched program as its options ask: its window shown normally, minimised or not at
// all, its priority class, its own variables, and its output captured through a relay
// (OutputRelay) into a file.
#include <string>
#include <vector>
#include "app/output/OutputRules.h"
#include "app/process/ProcessJob.h"
#include "io/Executables.h"

// "Window": how the program's first window shows.
enum class TLaunchWindow { Normal = 0, Minimised = 1, Hidden = 2 };
// "Priority", lowest first; no real-time.
enum class TLaunchPriority { Low = 0, BelowNormal = 1, Normal = 2, AboveNormal = 3, High = 4 };

struct TLaunchOptions {
    std::wstring Path;
    std::wstring Arguments;  // passed on as typed, after the quoted path
    std::wstring Folder;     // the program's current folder; empty: inherited
    TLaunchWindow Window = TLaunchWindow::Normal;
    TLaunchPriority Priority = TLaunchPriority::Normal;
    std::wstring Environment;  // the lines as stored, joined by TAB; empty: Vivorin's own variables
    bool Capture = false;
    // With Capture: the relay's executable (Vivorin.exe) and how it writes the file. Its handle
    // fields are filled at the start.
    std::wstring RelayPath;
    TRelayArgs Output;
};

// A started program and, when its output is captured, its relay.
struct TProgramStart {
    TExecutableStart Program;
    UniqueHandle Relay;  // the relay's process; empty without capture
    // Why the start was refused before anything ran, where Windows' error code would not say
    // (an Output file that names no file: `output file "CON": ...`); Program.Error is set too.
    std::wstring Refusal;
};

// Starts the program inside `job` as LaunchProcessInJob does, with the options: created
// suspended, put into the job, its relay started (outside the job, so it outlives the program's
// end and writes its last lines), then resumed. A line of the environment that is not NAME=value
// fails the start with ERROR_BAD_ENVIRONMENT; a relay that cannot start fails it with its error,
// and the program does not run. An output file that is no full path of a file (see
// OutputFileRefusal; an existing folder) fails the start with ERROR_INVALID_NAME and its Refusal.
// The program inherits only its three standard handles (standard
// input is the NUL device), the relay only the pipes' read ends and a handle to the program.
TProgramStart LaunchProgramInJob(const TLaunchOptions& options, TProcessJob& job);

// The priority class of the option.
unsigned long LaunchPriorityClass(TLaunchPriority priority);
// The creation flags of the window and priority options (a console of its own, also for Hidden,
// whose console window is never shown) and the show command.
unsigned long LaunchCreationFlags(TLaunchWindow window, TLaunchPriority priority);
unsigned short LaunchShowCommand(TLaunchWindow window);

// Vivorin's own variables, "NAME=value" each, which a program's own are laid over.
std::vector<std::wstring> VivorinEnvironment();
