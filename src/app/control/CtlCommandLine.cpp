/*
 * Turns the words after the program's name into a command for the console program to carry out,
 * and picks the session it talks to. ParseCtlCommandLine first takes the session option out, then
 * hands the remaining words to ParseCtlWords, which finds the verb, reads its options and places
 * the one positional word in the request. A usage error comes back as a value of kind Error with
 * its text, and nothing is printed here. ChooseSession works apart from the parser, on session
 * numbers its caller has gathered.
 */
#include "app/control/CtlCommandLine.h"
#include <algorithm>

namespace {
// Digits only, so signs, spaces and an empty text are refused. At most 7 characters, so the
// largest value std::stoi can meet is 9999999, which fits an int and cannot throw. `out` is
// written only on success; a caller's default survives a refusal.
bool ReadCtlCount(const std::wstring& text, int low, int high, int& out)
{
    if (text.empty() || text.size() > 7 || text.find_first_not_of(L"0123456789") != std::wstring::npos) return false;
    const int value = std::stoi(text);
    if (value < low || value > high) return false;
    out = value;
    return true;
}

// The request in the result keeps its defaults, so a caller must look at Kind before using it.
TCtlCommand CtlUsageError(const std::wstring& text)
{
    TCtlCommand command;
    command.Kind = TCtlCommand::TKind::Error;
    command.Error = text;
    return command;
}

// Declared ahead because ParseCtlCommandLine calls it before its definition, which stands in the
// second unnamed namespace below.
TCtlCommand ParseCtlWords(const std::vector<std::wstring>& args);
}  // namespace

// The option words and limits written here repeat by hand what ParseCtlWords matches, so a change
// to one needs the same change in the other.
std::wstring CtlUsageText()
{
    return L"Usage: vivorinctl COMMAND [ARGUMENTS]\n"
           L"Controls the Vivorin that runs for this user: the one of this session, else the only one\n"
           L"of another session (a remote shell, a scheduled task); with several, name it by --session N.\n"
           L"\n"
           L"  list [--json]                       the watched programs and their states\n"
           L"  status NAME                         one line; exit code 0 while it runs, 3 while not\n"
           L"  start NAME [--no-wait]              as Run now (ends a hold)\n"
           L"  stop NAME [--no-wait]               as Kill program (the program is held)\n"
           L"  restart NAME [--no-wait]            stop, then start\n"
           L"  add PATH [--args TEXT] [--delay N]  watch one more program, restarted on crash\n"
           L"  remove NAME                         stop watching it; it keeps running\n"
           L"  history [NAME] [-n N]               the last N records of the start history (20)\n"
           L"  output NAME [-n N] [-f]             the last lines of its captured output\n"
           L"  metrics FOLDER|off                  write vivorin.prom into FOLDER, or stop\n"
           L"  export                              the watched programs as a JSON file\n"
           L"  apply FILE [--dry-run] [--restart-changed]\n"
           L"                                      make the watched programs match FILE (1 MiB at most)\n"
           L"  --session N                         before or after the command: the Vivorin of session N\n"
           L"  --help, --version\n"
           L"\n"
           L"NAME is the program's file name, its full path or its row number in the list.\n"
           L"Exit codes: 0 done, 1 the action failed, 2 usage error or no such program,\n"
           L"3 not running (status), 4 Vivorin is not running.\n";
}

// With `status --session 2 app.exe`, the loop keeps 2 aside and ParseCtlWords sees only `status
// app.exe`. When the option is given twice, the last number wins.
TCtlCommand ParseCtlCommandLine(const std::vector<std::wstring>& args)
{
    TCtlCommand command;
    // --session N may stand anywhere; the rest is read without it.
    std::vector<std::wstring> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != L"--session") {
            rest.push_back(args[i]);
            continue;
        }
        int session = 0;
        // The bounds test must come first: it keeps ++i from reading past the end. The increment
        // also makes the loop skip the number, which would otherwise land in `rest`.
        if (i + 1 >= args.size() || !ReadCtlCount(args[++i], 0, 65535, session))
            return CtlUsageError(L"--session needs a session number.");
        command.Session = static_cast<unsigned long>(session);
    }
    const TCtlCommand parsed = ParseCtlWords(rest);
    // Help, version and errors go back without the session, which only a request needs.
    if (parsed.Kind != TCtlCommand::TKind::Request) return parsed;
    TCtlCommand request = parsed;
    request.Session = command.Session;
    return request;
}

namespace {
// The command line without --session.
TCtlCommand ParseCtlWords(const std::vector<std::wstring>& args)
{
    TCtlCommand command;
    if (args.empty()) return CtlUsageError(L"No command given.");
    if (args[0] == L"--help" || args[0] == L"-h" || args[0] == L"/?" || args[0] == L"help") {
        command.Kind = TCtlCommand::TKind::Help;
        return command;
    }
    if (args[0] == L"--version") {
        command.Kind = TCtlCommand::TKind::Version;
        return command;
    }
    const auto verb = VerbFromWord(args[0]);
    if (!verb) return CtlUsageError(L"Unknown command \"" + args[0] + L"\".");
    command.Kind = TCtlCommand::TKind::Request;
    TRequest& request = command.Request;
    request.Verb = *verb;
    std::vector<std::wstring> positional;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        // Takes the next word as the option's value, whatever it looks like: `--args -x` yields
        // "-x" and not an unknown option. Moving `i` on keeps the loop from reading that word
        // again; at the end of the line it returns false and leaves `out` alone.
        auto value = [&](std::wstring& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::wstring text;
        // These tie options to their verbs. An option given to another verb matches no branch and
        // falls through to the unknown option error, as `list -n 5` does.
        const bool waits = *verb == TVerb::Start || *verb == TVerb::Stop || *verb == TVerb::Restart;
        const bool counts = *verb == TVerb::History || *verb == TVerb::Output;
        // Help after a verb ends the reading at once, so later mistakes are not reported; a
        // mistake before it has already returned its error.
        if (arg == L"--help" || arg == L"-h") {
            command.Kind = TCtlCommand::TKind::Help;
            return command;
        } else if (arg == L"--json" && *verb == TVerb::List) {
            command.Json = true;
        } else if (arg == L"--no-wait" && waits) {
            request.Wait = false;
        } else if (arg == L"-f" && *verb == TVerb::Output) {
            command.Follow = true;
        } else if (arg == L"-n" && counts) {
            if (!value(text) || !ReadCtlCount(text, 1, 10000, request.Lines))
                return CtlUsageError(L"-n needs a number of lines from 1 to 10000.");
        } else if (arg == L"--args" && *verb == TVerb::Add) {
            if (!value(request.Arguments)) return CtlUsageError(L"--args needs the arguments' text.");
        } else if (arg == L"--dry-run" && *verb == TVerb::Apply) {
            request.DryRun = true;
        } else if (arg == L"--restart-changed" && *verb == TVerb::Apply) {
            request.RestartChanged = true;
        } else if (arg == L"--delay" && *verb == TVerb::Add) {
            if (!value(text) || !ReadCtlCount(text, 1, 1000000, request.Delay))
                return CtlUsageError(L"--delay needs a number of seconds from 1 to 1000000.");
        } else if (arg.size() > 1 && arg[0] == L'-') {
            // A lone "-" is too short for this branch and counts as a positional word. A name that
            // starts with a dash and has more characters is taken for an option.
            return CtlUsageError(L"Unknown option \"" + arg + L"\" for " + args[0] + L".");
        } else {
            positional.push_back(arg);
        }
    }
    // This leaves three cases: list and export take no word, history takes none or one, and the
    // other verbs need exactly one.
    const bool takesNone = *verb == TVerb::List || *verb == TVerb::Export;
    const size_t most = takesNone ? 0 : 1;
    const bool needsOne = !takesNone && *verb != TVerb::History;
    if (positional.size() > most) return CtlUsageError(L"Too many arguments for " + args[0] + L".");
    if (needsOne && positional.empty())
        return CtlUsageError(args[0] + (*verb == TVerb::Add       ? L" needs a program's path."
                                     : *verb == TVerb::Metrics ? L" needs a folder, or off."
                                     : *verb == TVerb::Apply   ? L" needs a program file."
                                                               : L" needs a program's name."));
    const std::wstring first = positional.empty() ? std::wstring() : positional[0];
    switch (*verb) {
    case TVerb::Add:
    case TVerb::Apply: request.Path = first; break;
    // Only the exact lower-case word switches the metrics off, sent as an empty folder. A folder
    // of that name can still be given as `.\off`.
    case TVerb::Metrics: request.Folder = first == L"off" ? std::wstring() : first; break;
    // A row number travels as text in Name too; nothing here tells it from a file name. For
    // history without a name it stays empty.
    default: request.Name = first;
    }
    return command;
}
}  // namespace

// With sessions 3, 1, 3 and own session 2, the list becomes 1, 3; neither is the own one and two
// remain, so the answer is kExitUsage with "1, 3" in the text. With only 3, 3 given, session 3 is
// chosen.
TSessionChoice ChooseSession(std::vector<unsigned long> sessions, unsigned long own, std::optional<unsigned long> wanted)
{
    // Sorting must come first, since std::unique drops only neighbouring duplicates and the binary
    // search needs order. Without the removal, one session listed twice would count as several
    // below.
    std::sort(sessions.begin(), sessions.end());
    sessions.erase(std::unique(sessions.begin(), sessions.end()), sessions.end());
    const auto has = [&](unsigned long session) {
        return std::binary_search(sessions.begin(), sessions.end(), session);
    };
    if (wanted) {
        // A session asked for by number has no fallback: if it is absent, the own session is not
        // tried.
        if (has(*wanted)) return {wanted, kExitDone, {}};
        return {std::nullopt, kExitNoVivorin, L"Vivorin is not running in session " + std::to_wstring(*wanted) + L"."};
    }
    if (has(own)) return {own, kExitDone, {}};
    if (sessions.empty()) return {std::nullopt, kExitNoVivorin, L"Vivorin is not running."};
    if (sessions.size() == 1) return {sessions.front(), kExitDone, {}};
    std::wstring list;
    for (const unsigned long session : sessions) list += (list.empty() ? L"" : L", ") + std::to_wstring(session);
    return {std::nullopt, kExitUsage,
            L"Vivorin runs for you in several sessions: " + list + L". Choose one with --session N."};
}
