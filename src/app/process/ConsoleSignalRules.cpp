/*
 * Writes the arguments that start the helper and reads them back inside it, both through one table
 * of event words, so the two sides agree. Reading cuts the line at blanks and takes the words by
 * position; quotes after the executable are not undone, so a quoted word matches nothing.
 * IsConsoleSignalCommandLine looks at the first word alone, so a line can pass it and still give
 * no arguments. The event and the helper's exit code are also put into words here.
 */
#include "app/process/ConsoleSignalRules.h"
#include <array>
#include <utility>
#include <vector>
#include "io/CommandLineText.h"

namespace {
// Used for writing and for parsing: an event without a row here would be written with no word, and
// the parser would then refuse the line.
constexpr std::array<std::pair<TConsoleEvent, std::wstring_view>, 3> kConsoleEventWords{{
    {TConsoleEvent::CtrlC, L"ctrl-c"},
    {TConsoleEvent::CtrlBreak, L"ctrl-break"},
    {TConsoleEvent::Close, L"close"},
}};

// The words of a command line after its executable (quoted, or up to the first blank); none
// when the executable's quote is never closed.
std::optional<std::vector<std::wstring_view>> SignalWords(std::wstring_view commandLine)
{
    const auto arguments = ArgumentsAfterProgram(commandLine);
    if (!arguments) return std::nullopt;
    std::wstring_view line = *arguments;
    std::vector<std::wstring_view> words;
    while (true) {
        const size_t start = line.find_first_not_of(L" \t");
        if (start == std::wstring_view::npos) break;
        line.remove_prefix(start);
        // The last word has no blank after it: the search gives npos, and the minimum turns that
        // into the end of the line.
        const size_t end = std::min(line.find_first_of(L" \t"), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

// A process id in decimal: digits only, not 0, within 32 bits.
std::optional<unsigned long> SignalProcessId(std::wstring_view text)
{
    // Ten digits hold the largest id, 4294967295, and cannot overflow the 64-bit sum; 4294967296
    // passes here and is refused by the range check below.
    if (text.empty() || text.size() > 10) return std::nullopt;
    unsigned long long value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<unsigned long>(value);
}
}  // namespace

std::wstring ConsoleSignalArguments(const TConsoleSignalArgs& args)
{
    std::wstring text = std::wstring(kConsoleSignalSwitch) + L" " + std::to_wstring(args.ProcessId);
    for (const auto& [event, word] : kConsoleEventWords)
        if (event == args.Event) text += L" " + std::wstring(word);
    if (args.Alone) text += L" alone";
    return text;
}

bool IsConsoleSignalCommandLine(std::wstring_view commandLine)
{
    const auto words = SignalWords(commandLine);
    return words && !words->empty() && words->front() == kConsoleSignalSwitch;
}

std::optional<TConsoleSignalArgs> ParseConsoleSignalCommandLine(std::wstring_view commandLine)
{
    const auto words = SignalWords(commandLine);
    // Switch, id and event make three words, "alone" a fourth; a fifth refuses the whole line.
    if (!words || words->size() < 3 || words->size() > 4 || (*words)[0] != kConsoleSignalSwitch) return std::nullopt;
    TConsoleSignalArgs args;
    const auto id = SignalProcessId((*words)[1]);
    if (!id) return std::nullopt;
    args.ProcessId = *id;
    bool known = false;
    for (const auto& [event, word] : kConsoleEventWords)
        if ((*words)[2] == word) {
            args.Event = event;
            known = true;
        }
    if (!known) return std::nullopt;
    if (words->size() == 4) {
        if ((*words)[3] != L"alone") return std::nullopt;
        args.Alone = true;
    }
    return args;
}

std::wstring ConsoleEventName(TConsoleEvent event)
{
    switch (event) {
    case TConsoleEvent::CtrlC: return L"Ctrl+C";
    case TConsoleEvent::CtrlBreak: return L"Ctrl+Break";
    case TConsoleEvent::Close: return L"console close";
    }
    return {};
}

std::wstring ConsoleSignalFailureText(unsigned long exitCode, const std::wstring& errorText)
{
    // Codes without a case here, 0 among them, give errorText unchanged.
    switch (exitCode) {
    case kConsoleSignalUnreadable: return L"the helper could not read its command line";
    case kConsoleSignalNoConsole: return L"it has no console";
    case kConsoleSignalShared: return L"its console is shared with other programs";
    case kConsoleSignalNoWindow: return L"its console has no window";
    default: return errorText;
    }
}
