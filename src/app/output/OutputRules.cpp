/*
 * Turns the settings and events of output capture into strings, numbers and ordered steps, without
 * itself opening or moving a file. A typed file name goes through OutputFileText, then
 * OutputFileRefusal, then OutputFilePath; the refusal counts outer quotes and blanks as part of
 * the name, so the trimming has to come first. RelayArguments and ParseRelayCommandLine are two
 * halves of one format and must change together. In the relay, AppendOutputLine makes each stamped
 * line, OutputNeedsRoll says when a file is full, and OutputRollSteps gives the moves in the order
 * they must run. The only state kept between calls is the unfinished line in TLineSplitter.
 */
#include "app/output/OutputRules.h"
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include "io/CommandLineText.h"

namespace {
const wchar_t kRelaySwitch[] = L"--output-relay";

// Folds ASCII letters only, so the result does not depend on the locale; "É" and "é" stay
// different.
wchar_t OutputFold(wchar_t c)
{
    if (c == L'/') return L'\\';
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Compares spelling, not files: "C:/Logs/A.log" equals "c:\logs\a.log", but a path with ".." in it
// does not equal its resolved form.
bool SamePathText(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return OutputFold(x) == OutputFold(y); });
}

// Where the extension of the file name in `path` begins, or npos when the name has none.
size_t ExtensionStart(const std::wstring& path)
{
    const size_t dot = path.rfind(L'.');
    const size_t separator = path.find_last_of(L"\\/:");
    // A dot before the last separator belongs to a folder: "C:\v1.2\log" has no extension.
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator)) return std::wstring::npos;
    return dot;
}

std::optional<std::uint64_t> RelayNumber(std::wstring_view text)
{
    // The largest 64-bit value has 20 digits, so longer text is refused even when it only has
    // leading zeros.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(c - L'0');
        // Unsigned arithmetic wraps, and a wrapped result divided by 10 no longer gives `value`.
        // For 18446744073709551616 the last step wraps to 0, and 0 / 10 is not
        // 1844674407370955161.
        if (next / 10 != value) return std::nullopt;
        value = next;
    }
    return value;
}
}  // namespace

std::string OutputStampText(const TStampTime& t)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second, t.Milliseconds);
    return text;
}

std::string OutputLine(std::string_view stamp, TOutputStream stream, std::string_view text)
{
    std::string line;
    AppendOutputLine(line, stamp, stream, text);
    return line;
}

// Appends instead of assigning, so a caller can reuse one buffer's room. The line end added here
// is the one TOutputQueue::LinesIn counts; a text with a "\n" of its own would count as more than
// one lost line.
void AppendOutputLine(std::string& to, std::string_view stamp, TOutputStream stream, std::string_view text)
{
    const char* mark = stream == TOutputStream::Out ? "\tout\t" : stream == TOutputStream::Err ? "\terr\t" : "\t---\t";
    to.append(stamp).append(mark).append(text).append("\r\n");
}

std::string OutputStartedText(unsigned long processId)
{
    return "started, process " + std::to_string(processId);
}

std::string OutputEndedText(std::optional<unsigned long> exitCode)
{
    if (!exitCode) return "ended, exit code unknown";
    std::string text = "ended, exit code " + std::to_string(*exitCode);
    // Large codes are usually easier to recognise in hex: 3221225477 gets " (0xC0000005)" after
    // it, while 65535 stays decimal only.
    if (*exitCode > 0xFFFF) {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "0x%08lX", *exitCode);
        text += " (" + std::string(hex) + ")";
    }
    return text;
}

std::string OutputGapText(std::optional<double> failedSeconds, std::string_view reason, std::uint64_t lostLines)
{
    // Adding 0.5 before the cast rounds to the nearest second: 2.4 gives 2, 2.5 gives 3. `reason`
    // is used only when there was a stretch of failures.
    std::string text =
        failedSeconds ? "could not write the file for " + std::to_string(static_cast<long long>(std::max(0.0, *failedSeconds) + 0.5)) +
                            " s (" + std::string(reason) + ")"
                      : std::string("the file could not keep up");
    if (lostLines > 0) text = std::to_string(lostLines) + (lostLines == 1 ? " line lost: " : " lines lost: ") + text;
    return text;
}

std::string OutputNoRollText(std::string_view reason)
{
    return "could not roll: " + std::string(reason);
}

std::optional<double> TLineSplitter::PartialDueAt(double spanMs) const
{
    // No value means no deadline, which lets TRelayFile::Tend wait on the pipes without a time
    // limit.
    if (partial_.empty()) return std::nullopt;
    return partialSince_ + spanMs;
}

bool TLineSplitter::TakePartial(double nowMs, double spanMs, bool force, std::string& text)
{
    // Due from the very millisecond: begun at 1000 with a span of 200, it is taken at 1200. `text`
    // is left alone when this gives false.
    if (partial_.empty() || (!force && nowMs < partialSince_ + spanMs)) return false;
    // Emptying `partial_` also retires `partialSince_`, which is read here and in PartialDueAt
    // only while there is text.
    text = std::exchange(partial_, {});
    return true;
}

bool OutputNeedsRoll(std::uint64_t fileBytes, std::uint64_t writeBytes, std::uint64_t rollBytes)
{
    // An empty file never needs a roll, so an entry longer than `rollBytes` still gets written
    // instead of rolling forever. Reaching the size exactly still fits: with a limit of 100 and 60
    // bytes in the file, 40 more go in and 41 cause a roll.
    return fileBytes > 0 && fileBytes + writeBytes > rollBytes;
}

std::wstring RolledOutputPath(const std::wstring& path, int number)
{
    const size_t extension = ExtensionStart(path);
    const std::wstring suffix = L"." + std::to_wstring(number);
    // The number goes before the extension, so "app.log" becomes "app.2.log"; without an
    // extension, "app" becomes "app.2".
    if (extension == std::wstring::npos) return path + suffix;
    return path.substr(0, extension) + suffix + path.substr(extension);
}

std::vector<TRollStep> OutputRollSteps(const std::wstring& path, int keep)
{
    // The live file is parked under number 0 first. TRelayWriter::Roll relies on this being step
    // 0: if it fails, no kept file has been touched yet.
    const std::wstring moved = RolledOutputPath(path, 0);
    std::vector<TRollStep> steps = {{path, moved}};
    if (keep <= 0) {
        steps.push_back({moved, L""});
        return steps;
    }
    // An empty target means delete. With keep = 3 the steps after the first are: delete 3, 2 to 3,
    // 1 to 2, 0 to 1. Going from the highest number down frees each target before a file moves
    // there; the other way round, a move would overwrite a file still to be kept.
    steps.push_back({RolledOutputPath(path, keep), L""});
    for (int n = keep - 1; n >= 1; --n) steps.push_back({RolledOutputPath(path, n), RolledOutputPath(path, n + 1)});
    steps.push_back({moved, RolledOutputPath(path, 1)});
    return steps;
}

std::wstring OutputFileText(std::wstring_view typed)
{
    auto trim = [](std::wstring_view text) {
        while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
        while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
        return text;
    };
    std::wstring_view text = trim(typed);
    // Removes one pair of quotes, then the blanks inside it. A single quote stays and is refused
    // later by OutputFileRefusal.
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') text = trim(text.substr(1, text.size() - 2));
    return std::wstring(text);
}

std::wstring OutputFileRefusal(std::wstring_view text)
{
    // An empty result means the name is accepted; otherwise it is the reason to show. The order
    // matters: later checks index into the text and count on it not being empty.
    if (text.empty()) return L"no file name";
    if (text.starts_with(L"\\\\.\\") || text.starts_with(L"\\\\?\\") || text.starts_with(L"//./") ||
        text.starts_with(L"//?/"))
        return L"a device path, not a file";
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < 32) return L"holds a control character, which a file path cannot hold";
        if (std::wstring_view(L"\"<>|?*").find(c) != std::wstring_view::npos)
            return std::wstring(L"holds \"") + c + L"\", which a file path cannot hold";
        // Only the second character may be a colon, which also keeps out stream names such as
        // "C:\a.log:x".
        if (c == L':' && i != 1) return L"holds a \":\" that does not follow a drive letter";
    }
    if (text.size() >= 2 && text[1] == L':') {
        const wchar_t drive = OutputFold(text[0]);
        if (drive < L'a' || drive > L'z') return L"holds a \":\" that does not follow a drive letter";
        // "C:a.log" would depend on the current folder of that drive, so a separator must follow
        // the colon.
        if (text.size() == 2 || OutputFold(text[2]) != L'\\') return L"a drive without a backslash after it";
    }
    if (OutputFold(text.back()) == L'\\') return L"ends with a backslash: a folder, not a file";
    // Each part of the path: Windows takes a device's name with any extension as the device, and
    // drops a part's trailing dots and blanks.
    size_t start = text.size() >= 2 && text[1] == L':' ? 3 : 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && OutputFold(text[end]) != L'\\') ++end;
        const std::wstring_view part = text.substr(start, end - start);
        start = end + 1;
        // Empty parts come from doubled separators, as at the start of "\\server\share". "." and
        // ".." are skipped because the trailing dot check below would refuse them.
        if (part.empty() || part == L"." || part == L"..") continue;
        if (part.back() == L'.' || part.back() == L' ') return L"\"" + std::wstring(part) + L"\" ends with a dot or a blank";
        // The stem ends at the first dot, not the last, and loses its trailing blanks: "nul
        // .tar.gz" is tested as "nul".
        std::wstring stem(part.substr(0, std::min(part.find(L'.'), part.size())));
        while (!stem.empty() && stem.back() == L' ') stem.pop_back();
        for (wchar_t& c : stem) c = OutputFold(c);
        static const wchar_t* const devices[] = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"};
        bool device = std::find(std::begin(devices), std::end(devices), stem) != std::end(devices);
        // Matches the digits 1 to 9 only, so "com1.log" is refused while "com10.log" passes.
        if (stem.size() == 4 && (stem.starts_with(L"com") || stem.starts_with(L"lpt")) && stem[3] >= L'1' && stem[3] <= L'9')
            device = true;
        if (device) return L"\"" + std::wstring(part) + L"\" is a device's name, not a file's";
    }
    return {};
}

std::wstring OutputFolderRefusal()
{
    return L"a folder, not a file";
}

bool IsFullOutputPath(std::wstring_view path)
{
    if (path.size() >= 3 && path[1] == L':' && OutputFold(path[2]) == L'\\') return true;
    return path.size() >= 2 && OutputFold(path[0]) == L'\\' && OutputFold(path[1]) == L'\\';
}

std::wstring OutputFilePath(std::wstring_view text, const std::wstring& dataFolder)
{
    if (IsFullOutputPath(text)) return std::wstring(text);
    // A path from the root takes the drive of the data folder: "\logs\a.log" with "D:\data\" gives
    // "D:\logs\a.log". This needs `dataFolder` to begin with a drive and colon.
    if (!text.empty() && OutputFold(text.front()) == L'\\') return dataFolder.substr(0, 2) + std::wstring(text);
    // Joined as it is, so `dataFolder` must end with a separator.
    return dataFolder + std::wstring(text);
}

std::wstring OutputFileLockName(std::wstring_view fullPath)
{
    // FNV-1a over the folded path: a mutex's name holds no backslash and is limited in length.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : fullPath) {
        // Spellings that differ only in case or slash direction should give one name, or two
        // relays could write the same file at once. Relative parts are not resolved here, so
        // TRelayWriter::Prepare passes the full path. Two paths that happened to share a hash
        // would merely wait for each other.
        const wchar_t folded = c < 128 ? OutputFold(c) : static_cast<wchar_t>(std::towlower(c));
        hash = (hash ^ static_cast<std::uint64_t>(folded)) * 1099511628211ull;
    }
    wchar_t text[40];
    std::swprintf(text, 40, L"Vivorin.output.%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::wstring OutputFileName(std::wstring_view programPath, int number)
{
    // The program's own extension stays: "C:\tools\build.exe" gives "build.exe.log", and number 2
    // gives "build.exe-2.log".
    const size_t separator = programPath.find_last_of(L"\\:");
    std::wstring name(separator == std::wstring_view::npos ? programPath : programPath.substr(separator + 1));
    if (name.empty()) name = L"program";
    if (number > 1) name += L"-" + std::to_wstring(number);
    return name + L".log";
}

std::wstring ChooseOutputPath(const std::wstring& folder, std::wstring_view programPath,
                              const std::vector<std::wstring>& taken)
{
    // Ends because each number gives a new name and `taken` is finite. Only that list is checked,
    // not the disk.
    for (int number = 1;; ++number) {
        std::wstring path = folder + OutputFileName(programPath, number);
        if (std::none_of(taken.begin(), taken.end(), [&](const std::wstring& t) { return SamePathText(t, path); }))
            return path;
    }
}

// The relay only opens this event and never creates it, so it must exist before
// TRelayWriter::Prepare runs; otherwise no write waits for it.
std::wstring OutputStallEventName(unsigned long seam)
{
    return L"Local\\Vivorin.output-stall." + std::to_wstring(seam);
}

std::wstring RelayArguments(const TRelayArgs& args)
{
    // The parser reads the words in exactly this order. The path comes last and in quotes because
    // it may hold blanks.
    return std::wstring(kRelaySwitch) + L" out=" + std::to_wstring(args.OutPipe) + L" err=" +
           std::to_wstring(args.ErrPipe) + L" process=" + std::to_wstring(args.Process) + L" id=" +
           std::to_wstring(args.ProcessId) + L" stamp=" + (args.Stamp ? L"1" : L"0") + L" roll=" +
           std::to_wstring(args.RollBytes) + L" keep=" + std::to_wstring(args.Keep) + L" partial=" +
           std::to_wstring(args.PartialMs) + L" stall=" + std::to_wstring(args.StallSeam) + L" \"" + args.Path + L"\"";
}

std::optional<TRelayArgs> ParseRelayCommandLine(std::wstring_view commandLine)
{
    const auto arguments = ArgumentsAfterProgram(commandLine);
    if (!arguments) return std::nullopt;
    std::wstring_view line = *arguments;
    // Cuts the next word off `line`. At the end it gives an empty word, which fails the key checks
    // below, so a shortened command line is refused.
    auto word = [&line]() {
        while (!line.empty() && line.front() == L' ') line.remove_prefix(1);
        const size_t end = std::min(line.find(L' '), line.size());
        const std::wstring_view w = line.substr(0, end);
        line.remove_prefix(end);
        return w;
    };
    // The same empty result stands for an ordinary start and for a malformed relay line; the
    // caller cannot tell them apart.
    if (word() != kRelaySwitch) return std::nullopt;
    TRelayArgs args;
    const std::pair<std::wstring_view, std::uint64_t*> numbers[] = {
        {L"out=", &args.OutPipe}, {L"err=", &args.ErrPipe}, {L"process=", &args.Process}};
    for (const auto& [key, field] : numbers) {
        const std::wstring_view w = word();
        if (!w.starts_with(key)) return std::nullopt;
        const auto value = RelayNumber(w.substr(key.size()));
        if (!value) return std::nullopt;
        *field = *value;
    }
    // Fields narrower than 64 bits are read into these first and checked against their ranges
    // before the casts, so a value too large is refused instead of cut down.
    std::uint64_t id = 0, stamp = 0, keep = 0, partial = 0, stall = 0;
    const std::pair<std::wstring_view, std::uint64_t*> rest[] = {{L"id=", &id},           {L"stamp=", &stamp},
                                                                 {L"roll=", &args.RollBytes}, {L"keep=", &keep},
                                                                 {L"partial=", &partial}, {L"stall=", &stall}};
    for (const auto& [key, field] : rest) {
        const std::wstring_view w = word();
        if (!w.starts_with(key)) return std::nullopt;
        const auto value = RelayNumber(w.substr(key.size()));
        if (!value) return std::nullopt;
        *field = *value;
    }
    if (id > 0xFFFFFFFFull || stall > 0xFFFFFFFFull || stamp > 1 || keep > static_cast<std::uint64_t>(kOutputMaxKeep) || partial > 3600000 ||
        args.RollBytes == 0)
        return std::nullopt;
    args.ProcessId = static_cast<unsigned long>(id);
    args.Stamp = stamp == 1;
    args.Keep = static_cast<int>(keep);
    args.PartialMs = static_cast<unsigned>(partial);
    args.StallSeam = static_cast<unsigned long>(stall);
    while (!line.empty() && line.front() == L' ') line.remove_prefix(1);
    // Three characters are the least: two quotes around a path of one.
    if (line.size() < 3 || line.front() != L'"' || line.back() != L'"') return std::nullopt;
    args.Path = std::wstring(line.substr(1, line.size() - 2));
    // A quote inside means something follows the path's closing quote. Backslashes are taken
    // literally, with no escapes to undo.
    if (args.Path.find(L'"') != std::wstring::npos) return std::nullopt;
    return args;
}
