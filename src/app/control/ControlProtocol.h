#pragma once
// What travels through the control pipe: one request a connection, a line of JSON of at most
// kMaxRequestBytes (apply's, which carries a whole program file: kMaxApplyRequestBytes), and one
// answer line back of at most kMaxAnswerBytes (the exit code vivorinctl ends with, the text it
// prints, and the data some verbs carry). Free of <windows.h>.
#include <optional>
#include <string>
#include <string_view>
#include "app/control/Json.h"

// The longest request line, its line feed included.
inline constexpr size_t kMaxRequestBytes = 64 * 1024;
// The longest program file vivorinctl sends with apply, and the longest apply request line: the
// file's text as a JSON string, where each quote, backslash and line break takes two bytes.
inline constexpr size_t kMaxProgramFileBytes = 1024 * 1024;
inline constexpr size_t kMaxApplyRequestBytes = 2 * kMaxProgramFileBytes + 4096;
// The longest answer line vivorinctl reads; a longer one is refused.
inline constexpr size_t kMaxAnswerBytes = 1024 * 1024;
// How long vivorinctl waits for an answer beyond the verb's own wait.
inline constexpr unsigned long long kAnswerSlackMs = 10 * 1000;

// vivorinctl's exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;      // the action failed; the text says why
inline constexpr int kExitUsage = 2;       // a usage error, or no such program
inline constexpr int kExitNotRunning = 3;  // status: the program does not run
inline constexpr int kExitNoVivorin = 4;   // no Vivorin runs for this user in this session

enum class TVerb { List, Status, Start, Stop, Restart, Add, Remove, History, Output, Metrics, Export, Apply };

struct TRequest {
    TVerb Verb = TVerb::List;
    std::wstring Name;       // status, start, stop, restart, remove, output; history (empty: all)
    bool Wait = true;        // start, stop, restart: answer once the outcome is known
    std::wstring Path;       // add: the program, a full path; apply: the file's full path, for the log
    std::wstring Arguments;  // add
    int Delay = 10;          // add: seconds
    int Lines = 20;          // history, output
    std::wstring Folder;     // metrics: a full path, empty for off
    std::wstring FileText;   // apply: the program file's text, sent as "text"
    bool DryRun = false;          // apply: the lines only, nothing changed ("dryRun")
    bool RestartChanged = false;  // apply: restart the running programs whose start changed ("restartChanged")

    bool operator==(const TRequest&) const = default;
};

// The verb's word in requests and on the command line ("list", "status" ...), and back.
const wchar_t* VerbWord(TVerb verb);
std::optional<TVerb> VerbFromWord(std::wstring_view word);

// The request as one line, its line feed included; its verb comes first, so that the server
// knows from the line's start how long it may be (RequestLineBound).
std::string RequestLine(const TRequest& request);
// The longest request line a server takes, from the first bytes received: kMaxApplyRequestBytes
// for an apply (whose line starts `{"verb":"apply"`), kMaxRequestBytes for any other.
size_t RequestLineBound(std::string_view received);
// The answer's text for a request line longer than `bound`: "The request is longer than 64 KiB.".
std::wstring RequestTooLongText(size_t bound);
// How long the server may take to answer the request, by its verb: a start waits for the
// program (and its elevation prompt), a stop for the program's stop wait at most, an apply
// with --restart-changed for a restart; vivorinctl gives up kAnswerSlackMs after it.
unsigned long long VerbWaitMs(const TRequest& request);
// A request line without its line feed. Refused with a reason: anything not valid JSON, not an
// object, an unknown verb, a member of the wrong type, a missing name or path, numbers outside
// their range.
struct TRequestParse {
    std::optional<TRequest> Request;
    std::wstring Error;
};
TRequestParse ParseRequest(std::string_view line);

// Whether the verb changes anything (start, stop, restart, add, remove, metrics): a client whose
// integrity level is below Vivorin's may only read.
bool VerbActs(TVerb verb);
// `clientLevel`: the client's integrity level (its RID), none when it could not be read.
bool ClientMay(TVerb verb, std::optional<unsigned long> clientLevel, unsigned long ownLevel);

struct TAnswer {
    int Exit = kExitDone;
    std::wstring Text;               // printed as it is, a line feed added
    std::optional<TJson> Programs;   // list: the programs, as `list --json` prints them
    std::wstring File;               // output: the file the lines come from, which -f follows
    // export: `Text` is the program file (ExportPrograms), printed as it is. apply: `Text` holds
    // the plan's lines joined by line feeds, or "no change"; a refused file exits kExitUsage with
    // the reason as `Text`.

    bool operator==(const TAnswer&) const = default;
};
std::string AnswerLine(const TAnswer& answer);
// An answer line without its line feed; nothing when it is not one.
std::optional<TAnswer> ParseAnswer(std::string_view line);
