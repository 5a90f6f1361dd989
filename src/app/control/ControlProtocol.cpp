/*
 * Turns requests and answers into single lines of JSON and parses them back. RequestLine and
 * ParseRequest are the two ends of a request, AnswerLine and ParseAnswer those of an answer, so
 * the member names have to agree within each pair. The verb table ties a verb to its word and to
 * whether it acts, and ClientMay turns the latter into a permission. Parsing checks the size
 * before any JSON is read and returns at the first refusal.
 */
#include "app/control/ControlProtocol.h"
#include <cmath>

namespace {
struct TVerbName {
    TVerb Verb;
    const wchar_t* Word;
    bool Acts;
};
// A verb missing here would be written as an empty word, could not be parsed back, and would count
// as acting.
constexpr TVerbName kVerbs[] = {
    {TVerb::List, L"list", false},       {TVerb::Status, L"status", false},   {TVerb::Start, L"start", true},
    {TVerb::Stop, L"stop", true},        {TVerb::Restart, L"restart", true},  {TVerb::Add, L"add", true},
    {TVerb::Remove, L"remove", true},    {TVerb::History, L"history", false}, {TVerb::Output, L"output", false},
    {TVerb::Metrics, L"metrics", true},  {TVerb::Export, L"export", false},   {TVerb::Apply, L"apply", true},
};
// Compared byte for byte with the start of a received line, so it has to match what RequestLine
// writes. The same request with a space after the brace is held to the short bound.
constexpr std::string_view kApplyLineStart = R"({"verb":"apply")";
// The longest stop wait a program may have (its field's limit), and what the server adds to it.
constexpr unsigned long long kLongestStopMs = 300 * 1000 + 10 * 1000;
constexpr unsigned long long kLongestStartMs = 60 * 1000;

// History is left out because an empty name there means all programs; add goes by a path and apply
// by the file's text.
bool VerbNeedsName(TVerb verb)
{
    return verb == TVerb::Status || verb == TVerb::Start || verb == TVerb::Stop || verb == TVerb::Restart ||
           verb == TVerb::Remove || verb == TVerb::Output;
}

// Reads the member `name` of `object` into `out` when it is there; false when it is there with
// another type or outside [low, high].
bool ReadTextMember(const TJson& object, const wchar_t* name, std::wstring& out)
{
    // An absent member leaves `out` at the caller's default and counts as success, so a member
    // that must be there needs a check of its own.
    const TJson* member = object.Find(name);
    if (!member) return true;
    if (member->Kind() != TJson::TKind::String) return false;
    out = member->String();
    return true;
}
bool ReadFlagMember(const TJson& object, const wchar_t* name, bool& out)
{
    const TJson* member = object.Find(name);
    if (!member) return true;
    if (member->Kind() != TJson::TKind::Bool) return false;
    out = member->Bool();
    return true;
}
bool ReadWholeMember(const TJson& object, const wchar_t* name, int low, int high, int& out)
{
    const TJson* member = object.Find(name);
    if (!member) return true;
    if (member->Kind() != TJson::TKind::Number) return false;
    const double n = member->Number();
    // The range is checked before the cast, as converting a double outside int's range is
    // undefined. With limits 1 to 10000, 20 passes while 2.5, 0 and 10001 are refused; a NaN
    // already fails the first comparison.
    if (n != std::floor(n) || n < low || n > high) return false;
    out = static_cast<int>(n);
    return true;
}
}  // namespace

const wchar_t* VerbWord(TVerb verb)
{
    for (const TVerbName& v : kVerbs)
        if (v.Verb == verb) return v.Word;
    return L"";
}

std::optional<TVerb> VerbFromWord(std::wstring_view word)
{
    for (const TVerbName& v : kVerbs)
        if (word == v.Word) return v.Verb;
    return std::nullopt;
}

bool VerbActs(TVerb verb)
{
    for (const TVerbName& v : kVerbs)
        if (v.Verb == verb) return v.Acts;
    // A verb without a table entry is treated as acting, so it needs the client level of one.
    return true;
}

bool ClientMay(TVerb verb, std::optional<unsigned long> clientLevel, unsigned long ownLevel)
{
    // An acting verb needs a known level at or above the server's: with an own level of 0x3000, a
    // client at 0x2000 is refused, and so is one whose level could not be read.
    return !VerbActs(verb) || (clientLevel && *clientLevel >= ownLevel);
}

std::string RequestLine(const TRequest& request)
{
    TJson json = TJson::Object();
    json.Set(L"verb", VerbWord(request.Verb));
    switch (request.Verb) {
    case TVerb::List: break;
    case TVerb::Start:
    case TVerb::Stop:
    case TVerb::Restart:
        json.Set(L"name", request.Name);
        json.Set(L"wait", request.Wait);
        break;
    case TVerb::Status:
    case TVerb::Remove: json.Set(L"name", request.Name); break;
    case TVerb::Add:
        json.Set(L"path", request.Path);
        json.Set(L"args", request.Arguments);
        json.Set(L"delay", request.Delay);
        break;
    case TVerb::History:
    case TVerb::Output:
        // Left out when empty, which for history means all programs; ParseRequest refuses an
        // output request without a name.
        if (!request.Name.empty()) json.Set(L"name", request.Name);
        json.Set(L"lines", request.Lines);
        break;
    // Sent even when empty, since an empty folder is the order to turn the metrics off.
    case TVerb::Metrics: json.Set(L"folder", request.Folder); break;
    case TVerb::Export: break;
    case TVerb::Apply:
        json.Set(L"path", request.Path);
        json.Set(L"text", request.FileText);
        json.Set(L"dryRun", request.DryRun);
        json.Set(L"restartChanged", request.RestartChanged);
        break;
    }
    return WriteJson(json) + "\n";
}

size_t RequestLineBound(std::string_view received)
{
    return received.starts_with(kApplyLineStart) ? kMaxApplyRequestBytes : kMaxRequestBytes;
}

std::wstring RequestTooLongText(size_t bound)
{
    // The division drops the remainder: apply's bound of 2101248 bytes reads as 2 MiB, and 65536
    // bytes as 64 KiB.
    return bound >= 1024 * 1024 ? L"The request is longer than " + std::to_wstring(bound / (1024 * 1024)) + L" MiB."
                                : L"The request is longer than " + std::to_wstring(bound / 1024) + L" KiB.";
}

unsigned long long VerbWaitMs(const TRequest& request)
{
    // An apply that restarts what changed may answer once those restarts are done.
    if (request.Verb == TVerb::Apply) return request.RestartChanged && !request.DryRun ? kLongestStopMs + kLongestStartMs : 0;
    if (!request.Wait) return 0;
    switch (request.Verb) {
    case TVerb::Start: return kLongestStartMs;
    case TVerb::Stop: return kLongestStopMs;
    // The old process has to end before the new one starts, so both waits add up: 310000 + 60000 =
    // 370000 ms.
    case TVerb::Restart: return kLongestStopMs + kLongestStartMs;
    default: return 0;
    }
}

TRequestParse ParseRequest(std::string_view line)
{
    // The bound includes the line feed that `line` no longer has, hence >=: under a bound of 65536
    // the longest line taken is 65535 bytes.
    if (line.size() >= RequestLineBound(line)) return {std::nullopt, RequestTooLongText(RequestLineBound(line))};
    const std::optional<TJson> json = ParseJson(line);
    if (!json || json->Kind() != TJson::TKind::Object) return {std::nullopt, L"The request is not a JSON object."};
    const TJson* verbMember = json->Find(L"verb");
    if (!verbMember || verbMember->Kind() != TJson::TKind::String) return {std::nullopt, L"The request names no verb."};
    const std::optional<TVerb> verb = VerbFromWord(verbMember->String());
    if (!verb) return {std::nullopt, L"Unknown verb \"" + verbMember->String() + L"\"."};
    TRequest request;
    request.Verb = *verb;
    // Every known member is checked whatever the verb, so a wrong type is refused even in one the
    // verb does not use. Members with other names are ignored.
    if (!ReadTextMember(*json, L"name", request.Name) || !ReadFlagMember(*json, L"wait", request.Wait) ||
        !ReadTextMember(*json, L"path", request.Path) || !ReadTextMember(*json, L"args", request.Arguments) ||
        !ReadWholeMember(*json, L"delay", 1, 1000000, request.Delay) || !ReadWholeMember(*json, L"lines", 1, 10000, request.Lines) ||
        !ReadTextMember(*json, L"folder", request.Folder) || !ReadTextMember(*json, L"text", request.FileText) ||
        !ReadFlagMember(*json, L"dryRun", request.DryRun) || !ReadFlagMember(*json, L"restartChanged", request.RestartChanged))
        return {std::nullopt, L"A member of the request has the wrong type or is out of range."};
    if (VerbNeedsName(request.Verb) && request.Name.empty())
        return {std::nullopt, std::wstring(L"The verb \"") + VerbWord(request.Verb) + L"\" needs a program's name."};
    if (request.Verb == TVerb::Add && request.Path.empty()) return {std::nullopt, L"The verb \"add\" needs a path."};
    // Only apply carries a file; every other request keeps the short bound, however it begins.
    if (request.Verb != TVerb::Apply && line.size() >= kMaxRequestBytes)
        return {std::nullopt, RequestTooLongText(kMaxRequestBytes)};
    return {request, {}};
}

std::string AnswerLine(const TAnswer& answer)
{
    TJson json = TJson::Object();
    json.Set(L"exit", answer.Exit);
    json.Set(L"text", answer.Text);
    if (answer.Programs) json.Set(L"programs", *answer.Programs);
    if (!answer.File.empty()) json.Set(L"file", answer.File);
    return WriteJson(json) + "\n";
}

std::optional<TAnswer> ParseAnswer(std::string_view line)
{
    const std::optional<TJson> json = ParseJson(line);
    if (!json || json->Kind() != TJson::TKind::Object) return std::nullopt;
    TAnswer answer;
    // ReadWholeMember accepts a missing member, so the presence of the exit code is asked for
    // separately; without that, a line lacking it would pass as exit 0, a success.
    if (!ReadWholeMember(*json, L"exit", 0, 255, answer.Exit) || !ReadTextMember(*json, L"text", answer.Text) ||
        !ReadTextMember(*json, L"file", answer.File) || !json->Find(L"exit"))
        return std::nullopt;
    if (const TJson* programs = json->Find(L"programs")) {
        if (programs->Kind() != TJson::TKind::Array) return std::nullopt;
        answer.Programs = *programs;
    }
    return answer;
}
