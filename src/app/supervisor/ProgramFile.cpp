/*
 * Converts program settings to and from a JSON array, and tells which options differ between two
 * versions of a program. One table, FileOptions, ties each key of the file to a settings member, a
 * kind and its limits; export, reading and the list of changes all run through it. OptionValue
 * turns a member into JSON and ReadOption is its checked counterpart. Reading is all or nothing:
 * the first refusal gives back an empty list with a message that names the program.
 * StartOptionsChanged alone keeps its own list of members, apart from the table.
 */
#include "app/supervisor/ProgramFile.h"
#include <cmath>
#include <span>
#include <unordered_map>
#include "app/control/Json.h"
#include "app/process/EnvironmentRules.h"
#include "app/process/ProcessMatch.h"
#include "app/watch/ProgramLimits.h"
#include "app/watch/StartAfterRules.h"
#include "app/watch/ScheduleRules.h"
#include "ui/Unicode.h"

namespace {
// The kind decides which member pointer is read and how a value is checked. Text, Environment and
// DailyTime all use the text member, Whole and Word both use the int member, and Tick uses the
// bool.
enum class TFileKind { Text, Whole, Tick, Word, Environment, DailyTime };

// One option of a program as the file names it. Exactly one member pointer is set, by kind.
struct TFileOption {
    const wchar_t* Name;
    TFileKind Kind;
    std::wstring TProgramSettings::*Text = nullptr;
    int TProgramSettings::*Whole = nullptr;
    bool TProgramSettings::*Tick = nullptr;
    // For Whole the range a file may give; for Word the valid positions in Words.
    TProgramLimit Limit{0, 0};
    std::span<const wchar_t* const> Words{};  // Word: the value's word, by its number
};

// A word's position in these arrays is the number kept in the settings, "minimised" being 1, so
// reordering or inserting words would change the meaning of settings already stored.
constexpr const wchar_t* kWindowWords[] = {L"normal", L"minimised", L"hidden"};
constexpr const wchar_t* kPriorityWords[] = {L"low", L"belowNormal", L"normal", L"aboveNormal", L"high"};
constexpr const wchar_t* kHealthWords[] = {L"none", L"tcp", L"http", L"heartbeat"};

// The kind is a parameter because the environment and the daily time are stored as plain texts too
// and differ only in how they are checked and written.
TFileOption TextOption(const wchar_t* name, std::wstring TProgramSettings::*member, TFileKind kind = TFileKind::Text)
{
    return {name, kind, member};
}
TFileOption WholeOption(const wchar_t* name, int TProgramSettings::*member, TProgramLimit limit)
{
    return {name, TFileKind::Whole, nullptr, member, nullptr, limit};
}
TFileOption TickOption(const wchar_t* name, bool TProgramSettings::*member)
{
    return {name, TFileKind::Tick, nullptr, nullptr, member};
}
TFileOption WordOption(const wchar_t* name, int TProgramSettings::*member, std::span<const wchar_t* const> words)
{
    // The limit comes from the list itself, so the two cannot drift apart: three window words
    // allow 0 to 2.
    return {name, TFileKind::Word, nullptr, member, nullptr, {0, static_cast<int>(words.size()) - 1}, words};
}

// Every option of TProgramSettings, in the order a program's object lists them. README's table
// of the file's names follows this order.
const std::vector<TFileOption>& FileOptions()
{
    // Built on the first call and kept until the program ends, which is why FindOption may hand
    // out pointers into it. An option missing here is neither exported nor listed as a change, and
    // its key is refused as unknown on reading.
    static const std::vector<TFileOption> options = {
        TextOption(L"path", &TProgramSettings::Path),
        TextOption(L"arguments", &TProgramSettings::Arguments),
        TextOption(L"startIn", &TProgramSettings::StartIn),
        WholeOption(L"delay", &TProgramSettings::Delay, kDelayLimit),
        TickOption(L"startAtLogon", &TProgramSettings::StartAtBoot),
        TickOption(L"restartOnCrash", &TProgramSettings::Restart),
        TickOption(L"asAdmin", &TProgramSettings::AsAdmin),
        TickOption(L"backoff", &TProgramSettings::Backoff),
        TickOption(L"hangCheck", &TProgramSettings::Hung),
        WholeOption(L"stopWait", &TProgramSettings::StopWait, kStopWaitLimit),
        TickOption(L"leaveClosedOnCleanExit", &TProgramSettings::CleanExit),
        WholeOption(L"memoryLimitMB", &TProgramSettings::MemLimit, kMemLimitLimit),
        TickOption(L"notify", &TProgramSettings::Notify),
        WordOption(L"window", &TProgramSettings::Window, kWindowWords),
        WordOption(L"priority", &TProgramSettings::Priority, kPriorityWords),
        TextOption(L"environment", &TProgramSettings::Environment, TFileKind::Environment),
        TickOption(L"capture", &TProgramSettings::Capture),
        TextOption(L"outputFile", &TProgramSettings::OutputPath),
        TickOption(L"stamp", &TProgramSettings::Stamp),
        WholeOption(L"rollSizeMB", &TProgramSettings::OutputMB, kOutputMBLimit),
        WholeOption(L"keepFiles", &TProgramSettings::OutputKeep, kOutputKeepLimit),
        WordOption(L"healthCheck", &TProgramSettings::Probe, kHealthWords),
        TextOption(L"healthTarget", &TProgramSettings::ProbeTarget),
        WholeOption(L"healthEvery", &TProgramSettings::ProbeEvery, kProbeEveryLimit),
        WholeOption(L"healthTimeout", &TProgramSettings::ProbeTimeout, kProbeTimeoutLimit),
        WholeOption(L"healthFailures", &TProgramSettings::ProbeFails, kProbeFailsLimit),
        WholeOption(L"healthGrace", &TProgramSettings::ProbeGrace, kProbeGraceLimit),
        TextOption(L"restartDaily", &TProgramSettings::RestartAt, TFileKind::DailyTime),
        WholeOption(L"restartEveryHours", &TProgramSettings::RestartEvery, kRestartEveryLimit),
        TextOption(L"startAfter", &TProgramSettings::StartAfter),
        WholeOption(L"startAfterWait", &TProgramSettings::StartAfterWait, kStartAfterWaitLimit),
    };
    return options;
}

// The variables of the stored TAB-joined lines as an object, in their order; a name given twice
// keeps its last value, as the program gets it. Lines without a name set nothing and are left out.
TJson EnvironmentObject(const std::wstring& stored)
{
    TJson object = TJson::Object();
    for (const std::wstring& line : SplitEnvironmentLines(stored)) {
        if (!EnvironmentLineValid(line)) continue;
        // The cut is at the first equals sign, so a value may hold more of them: "A=b=c" gives the
        // name "A" and the value "b=c".
        const size_t equals = line.find(L'=');
        object.Set(line.substr(0, equals), line.substr(equals + 1));
    }
    return object;
}

TJson OptionValue(const TFileOption& option, const TProgramSettings& settings)
{
    switch (option.Kind) {
    case TFileKind::Text:
    case TFileKind::DailyTime: return TJson(settings.*option.Text);
    case TFileKind::Environment: return EnvironmentObject(settings.*option.Text);
    case TFileKind::Whole: return TJson(settings.*option.Whole);
    case TFileKind::Tick: return TJson(settings.*option.Tick);
    case TFileKind::Word: {
        const int value = settings.*option.Whole;
        // The range is tested before the number serves as an index; one outside the list is given
        // as the bare number, so an odd stored value still shows.
        return option.Limit.Holds(value) ? TJson(option.Words[static_cast<size_t>(value)]) : TJson(value);
    }
    }
    return TJson();
}

std::wstring QuotedList(std::span<const wchar_t* const> words)
{
    std::wstring list;
    for (size_t i = 0; i < words.size(); ++i) {
        // The separator goes in front of each word but the first, and the last one gets " or ":
        // the window words read "normal", "minimised" or "hidden".
        if (i > 0) list += i + 1 == words.size() ? L" or " : L", ";
        list += L"\"" + std::wstring(words[i]) + L"\"";
    }
    return list;
}

// Reads `value` into the option of `settings`; the refusal's text (without the program) when it
// does not fit: "\"delay\" must be a whole number from 1 to 1000000".
std::wstring ReadOption(const TFileOption& option, const TJson& value, TProgramSettings& settings)
{
    // Each refusal starts with this quoted key, and the caller puts the program's label in front
    // and the full stop behind. An empty result means the value was stored.
    const std::wstring key = L"\"" + std::wstring(option.Name) + L"\"";
    switch (option.Kind) {
    case TFileKind::Text:
        if (value.Kind() != TJson::TKind::String) return key + L" must be a text";
        settings.*option.Text = value.String();
        return {};
    case TFileKind::DailyTime:
        // The empty text is let through before ParseRestartAt is asked, since it stands for no
        // daily restart. The text is stored as it was given, not in a parsed form.
        if (value.Kind() != TJson::TKind::String || (!value.String().empty() && !ParseRestartAt(value.String())))
            return key + L" must be a time \"HH:MM\" (00:00 to 23:59), or \"\" for none";
        settings.*option.Text = value.String();
        return {};
    case TFileKind::Whole: {
        // A value that is not a number becomes NaN, which equals nothing, itself included, so the
        // test for a whole number refuses it with the same message.
        const double n = value.Kind() == TJson::TKind::Number ? value.Number() : NAN;
        // Clamping comes before the cast because converting a double beyond the range of int is
        // undefined: 1e12 is tested against the limit as 2000000000. A fraction such as 2.5
        // already fails the comparison with its floor.
        if (!(n == std::floor(n)) || !option.Limit.Holds(static_cast<int>(std::fmax(std::fmin(n, 2e9), -2e9))))
            return key + L" must be a whole number from " + std::to_wstring(option.Limit.Low) + L" to " +
                   std::to_wstring(option.Limit.High);
        // This cast takes the unclamped number, so it relies on both ends of every limit lying
        // inside the clamp above.
        settings.*option.Whole = static_cast<int>(n);
        return {};
    }
    case TFileKind::Tick:
        if (value.Kind() != TJson::TKind::Bool) return key + L" must be true or false";
        settings.*option.Tick = value.Bool();
        return {};
    case TFileKind::Word:
        // Words match exactly, case included, and the position found is what gets stored: "high"
        // as a priority gives 4. A value that is no text and an unknown word both end at the
        // refusal below.
        if (value.Kind() == TJson::TKind::String)
            for (size_t i = 0; i < option.Words.size(); ++i)
                if (value.String() == option.Words[i]) {
                    settings.*option.Whole = static_cast<int>(i);
                    return {};
                }
        return key + L" must be " + QuotedList(option.Words);
    case TFileKind::Environment: {
        if (value.Kind() != TJson::TKind::Object) return key + L" must be an object of names and texts";
        // The lines are gathered here and stored only after the last variable has passed, so a
        // refusal halfway leaves the option as it was.
        std::vector<std::wstring> lines;
        for (const auto& [name, text] : value.Members()) {
            const std::wstring variable = L"\"" + name + L"\"";
            if (text.Kind() != TJson::TKind::String) return key + L": the value of " + variable + L" must be a text";
            // The INI keeps the lines joined by TAB, one line each: none of these may be inside.
            if (name.empty() || name.find_first_of(L"=\t\r\n") != std::wstring::npos)
                return key + L": " + variable + L" is not a variable's name";
            if (text.String().find_first_of(L"\t\r\n") != std::wstring::npos)
                return key + L": the value of " + variable + L" holds a tab or a line break";
            lines.push_back(name + L"=" + text.String());
        }
        // The TAB-joined form made here is the one EnvironmentObject splits again on export.
        settings.*option.Text = JoinEnvironmentLines(lines);
        return {};
    }
    }
    return key + L" cannot be read";
}

const TFileOption* FindOption(const std::wstring& name)
{
    // Keys are compared exactly, so "Delay" does not find "delay"; the null that follows becomes
    // the unknown key refusal in ReadProgramFile.
    for (const TFileOption& option : FileOptions())
        if (name == option.Name) return &option;
    return nullptr;
}

// "program 2 (target.exe)": how a refusal names the program, by its place and, once known, its file.
std::wstring ProgramLabel(size_t index, const TJson& object)
{
    std::wstring label = L"program " + std::to_wstring(index + 1);
    // The label is made before the caller has checked that the item is an object, so the kind is
    // tested here before a member is looked up.
    const TJson* path = object.Kind() == TJson::TKind::Object ? object.Find(L"path") : nullptr;
    if (path && path->Kind() == TJson::TKind::String && !path->String().empty())
        label += L" (" + std::wstring(ExeFileNamePart(path->String())) + L")";
    return label;
}

// How a change shows an option's value: numbers and ticks as they are, texts quoted.
std::wstring ShownValue(const TJson& value)
{
    // Texts are quoted without JSON escaping, so the backslashes of a path show singly. The
    // environment, an object, goes through the JSON writer below along with numbers and ticks.
    if (value.Kind() == TJson::TKind::String) return L"\"" + value.String() + L"\"";
    return Utf16FromUtf8(WriteJson(value));
}
}  // namespace

std::string ExportPrograms(const std::vector<TProgramSettings>& programs)
{
    TJson array = TJson::Array();
    for (const TProgramSettings& settings : programs) {
        TJson& object = array.Add(TJson::Object());
        // Every option is written, even one still at its default, so an exported file spells out
        // each program in full. The reference into the array is used only until the next program
        // is added.
        for (const TFileOption& option : FileOptions()) object.AddMember(option.Name, OptionValue(option, settings));
    }
    return WriteJsonIndented(array);
}

// Each refusal returns at once with no programs, even when earlier ones were read without trouble,
// so a caller never gets part of a file.
TProgramFile ReadProgramFile(std::string_view utf8)
{
    // A mark of UTF-8 at the start, as Notepad writes one: not part of the JSON.
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
    const std::optional<TJson> json = ParseJson(utf8);
    if (!json) return {{}, L"The file is not valid JSON (UTF-8)."};
    if (json->Kind() != TJson::TKind::Array) return {{}, L"The file must hold a JSON array of programs."};
    TProgramFile file;
    std::unordered_map<std::wstring, size_t> paths;  // folded path -> the program's index
    for (size_t i = 0; i < json->Items().size(); ++i) {
        const TJson& object = json->Items()[i];
        const std::wstring label = ProgramLabel(i, object);
        if (object.Kind() != TJson::TKind::Object) return {{}, label + L" is not a JSON object."};
        // A fresh settings object for each program: a key the file leaves out keeps its default
        // and takes nothing from the program before.
        TProgramSettings settings;
        for (const auto& [name, value] : object.Members()) {
            const TFileOption* option = FindOption(name);
            if (!option) return {{}, label + L": unknown key \"" + name + L"\"."};
            if (std::wstring why = ReadOption(*option, value, settings); !why.empty())
                return {{}, label + L": " + why + L"."};
        }
        // Tested after all keys are read, as they may come in any order; a missing path and an
        // empty one are refused alike.
        if (settings.Path.empty()) return {{}, label + L" has no \"path\"."};
        // An insertion that meets an existing key leaves it alone and points at it, so the message
        // can name the earlier program: equal paths at indexes 0 and 2 give "programs 1 and 3".
        const auto [at, added] = paths.emplace(ProgramPathKey(settings.Path), i);
        if (!added)
            return {{}, L"programs " + std::to_wstring(at->second + 1) + L" and " + std::to_wstring(i + 1) +
                            L" have the same path " + settings.Path + L"."};
        // The settings are moved away last, because the refusal above still needs their path.
        file.Programs.push_back(std::move(settings));
    }
    return file;
}

std::vector<std::wstring> OptionChanges(const TProgramSettings& from, const TProgramSettings& to)
{
    std::vector<std::wstring> changes;
    for (const TFileOption& option : FileOptions()) {
        const TJson before = OptionValue(option, from);
        const TJson after = OptionValue(option, to);
        // The values are compared in the form the file gives them, so environments that differ
        // only in lines without a name make no entry here.
        if (before == after) continue;
        changes.push_back(std::wstring(option.Name) + L" " + ShownValue(before) + L" -> " + ShownValue(after));
    }
    return changes;
}

// Covers only what shapes the start itself; a different delay or health check returns false. The
// list is kept by hand, so a new option that affects the start must be added here as well as to
// FileOptions. The path is compared with case, although PlanApply matches programs without it, so
// a change of case alone counts.
bool StartOptionsChanged(const TProgramSettings& from, const TProgramSettings& to)
{
    // The environment by what it sets: blank or nameless lines of the stored text set nothing.
    return from.Path != to.Path || from.Arguments != to.Arguments || from.StartIn != to.StartIn ||
           !(EnvironmentObject(from.Environment) == EnvironmentObject(to.Environment)) || from.Window != to.Window ||
           from.Priority != to.Priority || from.AsAdmin != to.AsAdmin || from.Capture != to.Capture;
}
