#pragma once
// vivorinctl's command line: the verb, its name or path and its options, as the request it sends
// and what the console program does with the answer. Free of <windows.h>.
#include <optional>
#include <string>
#include <vector>
#include "app/control/ControlProtocol.h"

struct TCtlCommand {
    enum class TKind { Request, Help, Version, Error };
    TKind Kind = TKind::Error;
    TRequest Request;
    bool Json = false;    // list --json
    bool Follow = false;  // output -f
    std::optional<unsigned long> Session;  // --session N: the Vivorin of that session of this user
    std::wstring Error;   // a usage error (exit code 2), printed before the usage line
};

// `args`: the arguments after the program's name. Relative paths stay as given; the console
// program makes them full before it sends them.
TCtlCommand ParseCtlCommandLine(const std::vector<std::wstring>& args);

// The text of --help.
std::wstring CtlUsageText();

// Which of this user's Vivorins vivorinctl talks to. `sessions`: the sessions whose control
// pipe of this user exists; `own`: vivorinctl's session; `wanted`: --session. Its own session's
// Vivorin first; else the only one; else none, with the exit code and the text why (several:
// kExitUsage, listing them; none: kExitNoVivorin).
struct TSessionChoice {
    std::optional<unsigned long> Session;
    int Exit = kExitDone;
    std::wstring Text;
};
TSessionChoice ChooseSession(std::vector<unsigned long> sessions, unsigned long own,
                             std::optional<unsigned long> wanted);
