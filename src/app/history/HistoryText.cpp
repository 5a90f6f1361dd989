/*
 * Builds the text and makes the size decisions for the start history, without touching a file.
 * HistoryLine makes the tab-separated record, TrimHistoryBacklog shortens what waits to be
 * written, and HistoryNeedsRoll and HistoryTooLarge compare sizes with their limits. Path names
 * and the mutex name are derived from the path text alone, so equal folded paths lead to the same
 * mutex.
 */
#include "app/history/HistoryText.h"
#include <cstdio>

std::wstring HistoryPathFor(const std::wstring& iniPath)
{
    const size_t nameStart = iniPath.find_last_of(L"\\/:");
    const size_t dot = iniPath.rfind(L'.');
    // A dot in a folder name, or one right after the last separator, starts no extension:
    // C:\a.b\App becomes C:\a.b\App.log.
    const bool hasExtension = dot != std::wstring::npos && (nameStart == std::wstring::npos || dot > nameStart + 1);
    return (hasExtension ? iniPath.substr(0, dot) : iniPath) + L".log";
}

std::wstring RolledHistoryPath(const std::wstring& historyPath)
{
    const std::wstring current = HistoryPathFor(historyPath);  // ends with ".log"
    return current.substr(0, current.size() - 4) + L".old.log";
}

namespace {
std::wstring OneLine(const std::wstring& text)
{
    std::wstring line = text;
    // Readers find the program by counting tabs, so a tab left in the event would shift the
    // fields.
    for (wchar_t& c : line)
        if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
    return line;
}
}  // namespace

std::wstring HistoryLine(TDateTime when, const std::wstring& event, const std::wstring& program,
                         const std::wstring& details)
{
    const TDate date = DecodeDate(when);
    const TTimeOfDay time = DecodeTime(when);
    wchar_t stamp[32] = {};
    std::swprintf(stamp, 32, L"%04d-%02d-%02d %02d:%02d:%02d.%03d", date.Year, date.Month, date.Day, time.Hour,
                  time.Minute, time.Second, time.Milliseconds);
    return std::wstring(stamp) + L'\t' + OneLine(event) + L'\t' + OneLine(program) + L'\t' + OneLine(details);
}

bool HistoryNeedsRoll(std::uint64_t fileBytes, std::uint64_t lineBytes)
{
    // An empty file takes even an overlong line: rolling it would only lose the older history.
    return fileBytes > 0 && fileBytes + lineBytes > kHistoryRollBytes;
}

bool HistoryTooLarge(std::uint64_t fileBytes, std::uint64_t lineBytes)
{
    // A sum of exactly 4194304 bytes still passes, and an empty file takes even a longer record.
    return fileBytes > 0 && fileBytes + lineBytes > kHistoryMaxBytes;
}

void TrimHistoryBacklog(std::string& backlog)
{
    // This return also keeps the subtractions below from wrapping under zero.
    if (backlog.size() <= kHistoryBacklogBytes) return;
    // The first line start that leaves few enough bytes; none but the last line's own start
    // when that line alone is longer.
    const std::size_t lastStart = backlog.rfind('\n', backlog.size() - 2);
    // A feed at index i leaves size - i - 1 bytes, so the search starts where that is 65536: of
    // 65546 bytes, a feed at 9 leaves exactly the limit.
    std::size_t cut = backlog.find('\n', backlog.size() - kHistoryBacklogBytes - 1);
    if (cut == std::string::npos || cut > lastStart) cut = lastStart;
    backlog.erase(0, cut == std::string::npos ? 0 : cut + 1);
}

std::wstring FoldedHistoryPath(const std::wstring& historyPath)
{
    std::wstring folded = historyPath;
    for (wchar_t& c : folded) {
        // Other letters keep their case, and a relative path is not made absolute.
        if (c == L'/') c = L'\\';
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return folded;
}

std::wstring HistoryLockName(const std::wstring& historyPath)
{
    // FNV-1a over the folded UTF-16 units: a path can be longer than a kernel object name may be.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : FoldedHistoryPath(historyPath)) {
        // Low byte first, and XOR before the multiplication, which wraps at 64 bits. Copies that
        // hashed differently would wait on different mutexes.
        for (const unsigned byte : {c & 0xFFu, (c >> 8) & 0xFFu}) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    }
    wchar_t text[40] = {};
    std::swprintf(text, 40, L"Local\\Vivorin.History.%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::wstring ExitCodeText(unsigned long code)
{
    wchar_t text[40] = {};
    std::swprintf(text, 40, L"%lu (0x%08lX)", code, code);
    return text;
}

std::wstring DurationText(double seconds)
{
    // Written as a negation so that NaN, which fails every comparison, becomes 0 like a negative
    // value.
    if (!(seconds >= 0)) seconds = 0;
    wchar_t text[40] = {};
    if (seconds < 60) {
        // Cut, not rounded, so 59.96 s never reads "60.0 s".
        std::swprintf(text, 40, L"%.1f s", static_cast<double>(static_cast<long long>(seconds * 10)) / 10);
    } else if (seconds < 3600) {
        const long long whole = static_cast<long long>(seconds);
        std::swprintf(text, 40, L"%lld min %02lld s", whole / 60, whole % 60);
    } else {
        // Seconds are dropped, not rounded: 11279 s are 187 whole minutes, "3 h 07 min".
        const long long minutes = static_cast<long long>(seconds) / 60;
        std::swprintf(text, 40, L"%lld h %02lld min", minutes / 60, minutes % 60);
    }
    return text;
}
