/*
 * Holds the rules of health checks apart from the network and the window: what a target text
 * means, which answers are healthy, how failures add up and what the user reads about them.
 * ParseProbeTarget turns the settings' text into a target or an Error, and a target is usable only
 * while Error is empty. The result of each check goes to CountProbe, which keeps the grace time
 * and the failures in a row in a THealthCount that the caller owns. Nothing is kept here between
 * calls, so the same inputs give the same outcome, and times come in as arguments.
 */
#include "app/watch/HealthRules.h"
#include <cwctype>
#include "io/PathText.h"

namespace {
// Cuts spaces and tabs at both ends: in "  8080 " the first kept character is at 2 and the last at
// 5, so 4 characters are taken. A text of blanks only gives an empty string.
std::wstring TrimmedTarget(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// 1 to 65535 in decimal digits only; 0 for anything else.
int PortNumber(const std::wstring& text)
{
    // Five digits at most keep the sum below 100000, so the int cannot overflow; the upper bound
    // is tested at the end.
    if (text.empty() || text.size() > 5) return 0;
    int port = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        port = port * 10 + (c - L'0');
    }
    return port <= 65535 ? port : 0;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::towlower(text[i]) != prefix[i]) return false;
    return true;
}

// "host:port", "[::1]:port" or, with a default port, "host": the host and port into `target`.
bool ReadHostPort(const std::wstring& text, int defaultPort, TProbeTarget& target)
{
    std::wstring host = text;
    std::wstring port;
    // The brackets keep the colons of an IPv6 address apart from the one before the port. In
    // "[::1]:8080" the ] is at 4, the port starts at 6 and the host is the 3 characters from 1.
    if (!host.empty() && host.front() == L'[') {
        const size_t close = host.find(L']');
        if (close == std::wstring::npos) {
            target.Error = L"no closing ] after the address";
            return false;
        }
        if (close + 1 < host.size()) {
            if (host[close + 1] != L':') {
                target.Error = L"no port after the address";
                return false;
            }
            port = host.substr(close + 2);
        }
        host = host.substr(1, close - 1);
    } else if (const size_t colon = host.rfind(L':'); colon != std::wstring::npos) {
        port = host.substr(colon + 1);
        host.resize(colon);
    }
    if (host.empty()) {
        target.Error = L"no host";
        return false;
    }
    target.Host = host;
    // A missing port takes the default. TCP passes 0 as its default, so there a missing port ends
    // in the error below.
    target.Port = port.empty() ? defaultPort : PortNumber(port);
    if (target.Port == 0) {
        // Both cases have port 0, so the text decides: nothing after the host, or something that
        // is not a valid port.
        target.Error = port.empty() ? L"no port" : L"the port must be a number from 1 to 65535";
        return false;
    }
    return true;
}

std::wstring HeartbeatFileName(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
}  // namespace

// Never throws for a bad text: the reason goes into Error, in words that can be shown to the user.
// Other fields may already be filled when Error is set, so test Error first.
TProbeTarget ParseProbeTarget(TProbeKind kind, const std::wstring& text)
{
    TProbeTarget target;
    target.Kind = kind;
    const std::wstring trimmed = TrimmedTarget(text);
    switch (kind) {
    case TProbeKind::None:
        break;
    case TProbeKind::Tcp:
        if (trimmed.empty()) {
            target.Error = L"no port";
        } else if (const int port = PortNumber(trimmed); port > 0) {
            // A bare port is one of this computer's.
            target.Host = L"127.0.0.1";
            target.Port = port;
        } else if (trimmed.find_first_not_of(L"0123456789") == std::wstring::npos) {
            // Digits only, yet PortNumber refused them, such as 0 or 70000: the range is the fault
            // and not a missing port.
            target.Error = L"the port must be a number from 1 to 65535";
        } else if (trimmed.find(L':') == std::wstring::npos) {
            target.Error = L"no port";
        } else {
            ReadHostPort(trimmed, 0, target);
        }
        break;
    case TProbeKind::Http: {
        target.Secure = StartsWithNoCase(trimmed, L"https://");
        if (!target.Secure && !StartsWithNoCase(trimmed, L"http://")) {
            target.Error = L"not an http:// or https:// address";
            break;
        }
        const size_t hostStart = target.Secure ? 8 : 7;
        const size_t hostEnd = trimmed.find_first_of(L"/?#", hostStart);
        std::wstring authority = trimmed.substr(hostStart, hostEnd == std::wstring::npos ? std::wstring::npos
                                                                                          : hostEnd - hostStart);
        // user:password@ before the host is not the host.
        if (const size_t at = authority.rfind(L'@'); at != std::wstring::npos) authority.erase(0, at + 1);
        if (authority.find_first_of(L" \t") != std::wstring::npos) {
            target.Error = L"a blank in the host";
            break;
        }
        // The request is made from Url, which keeps the whole text; Host and Port are there for
        // the messages of ProbeFailureText.
        if (ReadHostPort(authority, target.Secure ? 443 : 80, target)) target.Url = trimmed;
        break;
    }
    case TProbeKind::Heartbeat:
        if (trimmed.empty())
            target.Error = L"no file";
        else
            target.File = trimmed;
        break;
    }
    return target;
}

// Makes a relative heartbeat file a path in the program's start folder or, when none is set, in
// the folder of the program file. With no start folder, ".\beat.txt" for "C:\App\run.exe" becomes
// "C:\App\beat.txt". A path that has a root is returned without a folder put before it.
std::wstring HeartbeatFileIn(const std::wstring& file, const std::wstring& startIn, const std::wstring& programPath)
{
    std::wstring path = TrimBlanks(file);
    // Quotes around the path, as in a pasted one, are taken off; the size test keeps a single
    // quote character from counting as both ends.
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = TrimBlanks(path.substr(1, path.size() - 2));
    if (path.empty() || PathRootLength(path) > 0) return path;
    std::wstring folder = TrimBlanks(startIn);
    if (folder.empty()) {
        const size_t slash = programPath.find_last_of(L"\\/");
        // The program's path names no folder either, so the file stays relative.
        if (slash == std::wstring::npos) return path;
        folder = programPath.substr(0, slash + 1);
    }
    if (path.size() >= 2 && path[0] == L'.' && (path[1] == L'\\' || path[1] == L'/')) path.erase(0, 2);
    return AppendPathDelimiter(folder) + path;
}

// The target as the check needs it. Only a heartbeat file depends on the other settings, and a
// target with an Error is left as it was parsed.
TProbeTarget ProgramProbeTarget(const TProgramSettings& settings)
{
    TProbeTarget target = ParseProbeTarget(static_cast<TProbeKind>(settings.Probe), settings.ProbeTarget);
    if (target.Kind == TProbeKind::Heartbeat && target.Error.empty())
        target.File = HeartbeatFileIn(target.File, settings.StartIn, settings.Path);
    return target;
}

bool ProbeConfigured(int kind, const std::wstring& target)
{
    // Tested before the cast: a kind that matches no case in ParseProbeTarget would come back with
    // an empty Error and pass for configured.
    if (kind < 1 || kind > 3) return false;
    return ParseProbeTarget(static_cast<TProbeKind>(kind), target).Error.empty();
}

TProbeResult HttpAnswer(int status)
{
    TProbeResult result;
    result.HttpStatus = status;
    result.Failure = status >= 200 && status <= 399 ? TProbeFailure::None : TProbeFailure::HttpStatus;
    return result;
}

TProbeResult HeartbeatAnswer(bool exists, double ageSeconds, int timeoutSeconds)
{
    TProbeResult result;
    if (!exists) {
        result.Failure = TProbeFailure::NoFile;
        return result;
    }
    // A write "in the future" (the clock was put back) is a recent one.
    result.AgeSeconds = ageSeconds < 0 ? 0 : ageSeconds;
    // For a heartbeat the timeout is the greatest age allowed: with 30, a file written 30 s ago is
    // healthy and one of 30.5 s is not.
    result.Failure = result.AgeSeconds <= timeoutSeconds ? TProbeFailure::None : TProbeFailure::NotWritten;
    return result;
}

std::wstring ProbeFailureText(const TProbeResult& result, const TProbeTarget& target, int timeoutSeconds)
{
    const std::wstring where = target.Host + L":" + std::to_wstring(target.Port);
    switch (result.Failure) {
    case TProbeFailure::None:
        return L"healthy";
    case TProbeFailure::HttpStatus:
        return L"HTTP " + std::to_wstring(result.HttpStatus);
    case TProbeFailure::NoAnswer:
        return L"no answer within " + std::to_wstring(timeoutSeconds) + L" s";
    case TProbeFailure::Refused:
        return L"connection refused by " + where;
    case TProbeFailure::Unreachable:
        return L"cannot reach " + where + (result.Detail.empty() ? std::wstring() : L": " + result.Detail);
    case TProbeFailure::NotWritten:
        // The cast drops the fraction, so 95.8 s reads as 95 s.
        return HeartbeatFileName(target.File) + L" not written for " +
               std::to_wstring(static_cast<long long>(result.AgeSeconds)) + L" s";
    case TProbeFailure::NoFile:
        return HeartbeatFileName(target.File) + L" not found";
    }
    return {};
}

// Adds the number of checks to the reason, for example "HTTP 503 at 3 checks".
std::wstring NotHealthyText(const TProbeResult& last, const TProbeTarget& target, int timeoutSeconds, int checks)
{
    const std::wstring text = ProbeFailureText(last, target, timeoutSeconds);
    // The age says how long it has failed already.
    if (last.Failure == TProbeFailure::NotWritten) return text;
    return text + L" at " + std::to_wstring(checks) + (checks == 1 ? L" check" : L" checks");
}

// Call it at each start of the program: the grace time is measured from startedAt, and CountProbe
// never sets InGrace again once it has ended.
THealthCount NewHealthRun(double startedAt)
{
    THealthCount count;
    count.StartedAt = startedAt;
    return count;
}

THealthStep CountProbe(THealthCount& count, bool healthy, double now, int graceSeconds, int failsInRow)
{
    THealthStep step;
    if (healthy) {
        // The first success ends the grace time early, so a failure right after it counts even if
        // graceSeconds have not passed.
        count.InGrace = false;
        count.Succeeded = true;
        count.FailsInRow = 0;
        return step;
    }
    // With a start at 100 and a grace of 30, a failure at 120 is ignored and one at 130 counts.
    if (count.InGrace && now - count.StartedAt < graceSeconds) return step;
    count.InGrace = false;
    ++count.FailsInRow;
    step.Counted = true;
    // Stays true for each further failure until a success clears the count or a new run begins.
    step.RestartDue = count.FailsInRow >= failsInRow;
    return step;
}

bool HealthyNow(const THealthCount& count)
{
    // Needs a success in this run: before the first check there are no failures either, but
    // nothing is known yet.
    return count.Succeeded && count.FailsInRow == 0;
}

// A tail for the program's row, hence the leading comma: ", not healthy (2 of 3)". Failures
// ignored during the grace time still read as starting.
std::wstring HealthRowText(const THealthCount& count, int failsInRow)
{
    if (count.FailsInRow > 0)
        return L", not healthy (" + std::to_wstring(count.FailsInRow) + L" of " + std::to_wstring(failsInRow) + L")";
    return count.Succeeded ? L", healthy" : L", starting";
}
