#include "app/output/OutputRules.h"
#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace {
const wchar_t kRelaySwitch[] = L"--output-relay";

wchar_t OutputFold(wchar_t c)
{
    if (c == L'/') return L'\\';
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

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
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator)) return std::wstring::npos;
    return dot;
}

std::optional<std::uint64_t> RelayNumber(std::wstring_view text)
{
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(c - L'0');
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
    if (*exitCode > 0xFFFF) {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "0x%08lX", *exitCode);
        text += " (" + std::string(hex) + ")";
    }
    return text;
}

std::string OutputGapText(double seconds, std::string_view reason, std::uint64_t droppedBytes)
{
    std::string text = "could not write the file for " + std::to_string(static_cast<long long>(std::max(0.0, seconds) + 0.5)) +
                       " s (" + std::string(reason) + ")";
    if (droppedBytes > 0) text += "; " + std::to_string(droppedBytes) + " bytes of output lost";
    return text;
}

std::optional<double> TLineSplitter::PartialDueAt(double spanMs) const
{
    if (partial_.empty()) return std::nullopt;
    return partialSince_ + spanMs;
}

bool TLineSplitter::TakePartial(double nowMs, double spanMs, bool force, std::string& text)
{
    if (partial_.empty() || (!force && nowMs < partialSince_ + spanMs)) return false;
    text = std::exchange(partial_, {});
    return true;
}

bool OutputNeedsRoll(std::uint64_t fileBytes, std::uint64_t writeBytes, std::uint64_t rollBytes)
{
    return fileBytes > 0 && fileBytes + writeBytes > rollBytes;
}

std::wstring RolledOutputPath(const std::wstring& path, int number)
{
    const size_t extension = ExtensionStart(path);
    const std::wstring suffix = L"." + std::to_wstring(number);
    if (extension == std::wstring::npos) return path + suffix;
    return path.substr(0, extension) + suffix + path.substr(extension);
}

std::vector<TRollStep> OutputRollSteps(const std::wstring& path, int keep)
{
    std::vector<TRollStep> steps;
    if (keep <= 0) {
        steps.push_back({path, L""});
        return steps;
    }
    steps.push_back({RolledOutputPath(path, keep), L""});
    for (int n = keep - 1; n >= 1; --n) steps.push_back({RolledOutputPath(path, n), RolledOutputPath(path, n + 1)});
    steps.push_back({path, RolledOutputPath(path, 1)});
    return steps;
}

void AddToOutputBacklog(TOutputBacklog& backlog, std::string_view line, std::size_t limitBytes)
{
    backlog.Text.append(line);
    backlog.Lengths.push_back(line.size());
    if (backlog.Text.size() <= limitBytes) return;
    std::size_t drop = 0;
    while (backlog.Text.size() - drop > limitBytes && backlog.Lengths.size() > 1) {
        drop += backlog.Lengths.front();
        backlog.Lengths.pop_front();
    }
    backlog.Text.erase(0, drop);
    backlog.Dropped += drop;
}

void TakeFromOutputBacklog(TOutputBacklog& backlog, std::size_t bytes)
{
    bytes = std::min(bytes, backlog.Text.size());
    backlog.Text.erase(0, bytes);
    while (bytes > 0 && !backlog.Lengths.empty()) {
        const std::size_t take = std::min(bytes, backlog.Lengths.front());
        backlog.Lengths.front() -= take;
        bytes -= take;
        if (backlog.Lengths.front() == 0) backlog.Lengths.pop_front();
    }
}

std::wstring OutputFileName(std::wstring_view programPath, int number)
{
    const size_t separator = programPath.find_last_of(L"\\:");
    std::wstring name(separator == std::wstring_view::npos ? programPath : programPath.substr(separator + 1));
    if (name.empty()) name = L"program";
    if (number > 1) name += L"-" + std::to_wstring(number);
    return name + L".log";
}

std::wstring ChooseOutputPath(const std::wstring& folder, std::wstring_view programPath,
                              const std::vector<std::wstring>& taken)
{
    for (int number = 1;; ++number) {
        std::wstring path = folder + OutputFileName(programPath, number);
        if (std::none_of(taken.begin(), taken.end(), [&](const std::wstring& t) { return SamePathText(t, path); }))
            return path;
    }
}

std::wstring RelayArguments(const TRelayArgs& args)
{
    return std::wstring(kRelaySwitch) + L" out=" + std::to_wstring(args.OutPipe) + L" err=" +
           std::to_wstring(args.ErrPipe) + L" process=" + std::to_wstring(args.Process) + L" id=" +
           std::to_wstring(args.ProcessId) + L" stamp=" + (args.Stamp ? L"1" : L"0") + L" roll=" +
           std::to_wstring(args.RollBytes) + L" keep=" + std::to_wstring(args.Keep) + L" partial=" +
           std::to_wstring(args.PartialMs) + L" \"" + args.Path + L"\"";
}

std::optional<TRelayArgs> ParseRelayCommandLine(std::wstring_view line)
{
    // The executable: quoted, or up to the first blank.
    if (!line.empty() && line.front() == L'"') {
        const size_t close = line.find(L'"', 1);
        if (close == std::wstring_view::npos) return std::nullopt;
        line.remove_prefix(close + 1);
    } else {
        const size_t blank = line.find(L' ');
        if (blank == std::wstring_view::npos) return std::nullopt;
        line.remove_prefix(blank);
    }
    auto word = [&line]() {
        while (!line.empty() && line.front() == L' ') line.remove_prefix(1);
        const size_t end = std::min(line.find(L' '), line.size());
        const std::wstring_view w = line.substr(0, end);
        line.remove_prefix(end);
        return w;
    };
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
    std::uint64_t id = 0, stamp = 0, keep = 0, partial = 0;
    const std::pair<std::wstring_view, std::uint64_t*> rest[] = {
        {L"id=", &id}, {L"stamp=", &stamp}, {L"roll=", &args.RollBytes}, {L"keep=", &keep}, {L"partial=", &partial}};
    for (const auto& [key, field] : rest) {
        const std::wstring_view w = word();
        if (!w.starts_with(key)) return std::nullopt;
        const auto value = RelayNumber(w.substr(key.size()));
        if (!value) return std::nullopt;
        *field = *value;
    }
    if (id > 0xFFFFFFFFull || stamp > 1 || keep > static_cast<std::uint64_t>(kOutputMaxKeep) || partial > 3600000 ||
        args.RollBytes == 0)
        return std::nullopt;
    args.ProcessId = static_cast<unsigned long>(id);
    args.Stamp = stamp == 1;
    args.Keep = static_cast<int>(keep);
    args.PartialMs = static_cast<unsigned>(partial);
    while (!line.empty() && line.front() == L' ') line.remove_prefix(1);
    if (line.size() < 3 || line.front() != L'"' || line.back() != L'"') return std::nullopt;
    args.Path = std::wstring(line.substr(1, line.size() - 2));
    if (args.Path.find(L'"') != std::wstring::npos) return std::nullopt;
    return args;
}
