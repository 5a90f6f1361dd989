#pragma once
// A captured program's output file: how a line reads, where a line is cut, when a waiting part
// of a line is written, the rolled files' names and order, the default file name, what is kept
// while the file cannot be written, and the relay's command line. Free of <windows.h>.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A line longer than this (its text, without line end) is written in parts of this size.
inline constexpr std::size_t kOutputLineBytes = 64 * 1024;
// How long a part of a line waits for its line end before it is written as it is (a prompt).
inline constexpr unsigned kOutputPartialMs = 1000;
// What is kept of lines that could not be written yet; the oldest go beyond it.
inline constexpr std::size_t kOutputBacklogBytes = 512 * 1024;
// The fields' limits: "Roll at" in MB, "Keep" in files.
inline constexpr int kOutputMinMB = 1;
inline constexpr int kOutputMaxMB = 4096;
inline constexpr int kOutputMaxKeep = 100;

enum class TOutputStream { Out, Err, Own };

// Local time in its parts, as the line's stamp shows it.
struct TStampTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Milliseconds = 0;
};
// "2026-12-18 02:03:04.005"
std::string OutputStampText(const TStampTime& time);
// "<stamp><TAB>out<TAB><text>\r\n"; err and --- for the other streams. The text goes as it came.
std::string OutputLine(std::string_view stamp, TOutputStream stream, std::string_view text);
// The same line appended to `to`, which keeps its room for the next.
void AppendOutputLine(std::string& to, std::string_view stamp, TOutputStream stream, std::string_view text);
// Vivorin's own lines: "started, process 1234"; "ended, exit code 3" (unknown when Windows would
// not tell; a code past 0xFFFF also in hexadecimal, as NTSTATUS codes read).
std::string OutputStartedText(unsigned long processId);
std::string OutputEndedText(std::optional<unsigned long> exitCode);
// After a stretch in which nothing could be written: "could not write the file for 12 s
// (reason); 4096 bytes of output lost" (the loss only when there was one).
std::string OutputGapText(double seconds, std::string_view reason, std::uint64_t droppedBytes);

// One stream's bytes cut into lines: a line ends at LF (a CR before it goes with it); a line
// reaching kOutputLineBytes is cut there; the part after the last line end waits for more.
class TLineSplitter {
public:
    // Hands `line(text)` each complete line of `bytes`, without its line end; a line that lies
    // whole in `bytes` is not copied. `nowMs`: when the bytes came, on any clock that only goes
    // forward.
    template <class Sink>
    void Feed(std::string_view bytes, double nowMs, Sink&& line);
    // The same, the lines added to `lines`.
    void Feed(std::string_view bytes, double nowMs, std::vector<std::string>& lines)
    {
        Feed(bytes, nowMs, [&lines](std::string_view text) { lines.emplace_back(text); });
    }
    // When the waiting part is due, `spanMs` after its first byte came; none while nothing waits.
    std::optional<double> PartialDueAt(double spanMs) const;
    // Takes the waiting part when it is due at `nowMs` (or at once with `force`, at the end).
    bool TakePartial(double nowMs, double spanMs, bool force, std::string& text);

private:
    std::string partial_;
    double partialSince_ = 0;
};

template <class Sink>
void TLineSplitter::Feed(std::string_view bytes, double nowMs, Sink&& line)
{
    while (!bytes.empty()) {
        const size_t room = kOutputLineBytes - partial_.size();
        const std::string_view window = bytes.substr(0, room);
        const size_t end = window.find('\n');
        if (end == std::string_view::npos) {
            if (partial_.empty()) partialSince_ = nowMs;
            partial_.append(window);
            bytes.remove_prefix(window.size());
            // Full: written as one line of its own, the rest goes on as the next.
            if (partial_.size() == kOutputLineBytes) {
                line(std::string_view(partial_));
                partial_.clear();
            }
            continue;
        }
        std::string_view text = window.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (!partial_.empty()) {
            partial_.append(text);
            text = partial_;
        }
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        line(text);
        partial_.clear();
    }
}

// Whether a file of `fileBytes` rolls over before `writeBytes` more are written: when they would
// take it past `rollBytes`. An empty file takes anything, so one long write still lands.
bool OutputNeedsRoll(std::uint64_t fileBytes, std::uint64_t writeBytes, std::uint64_t rollBytes);
// The rolled file `number` of `path`: C:\x\server.exe.log -> C:\x\server.exe.1.log; a name
// without extension gets the number at its end (C:\x\out -> C:\x\out.1).
std::wstring RolledOutputPath(const std::wstring& path, int number);
// One step of a roll-over: `From` renamed to `To`, or deleted when `To` is empty.
struct TRollStep {
    std::wstring From;
    std::wstring To;
    bool operator==(const TRollStep&) const = default;
};
// The steps in their order: the oldest (<name>.<keep>) goes, each other moves up by one, the
// file becomes <name>.1. With keep 0 the file itself goes.
std::vector<TRollStep> OutputRollSteps(const std::wstring& path, int keep);

// Lines that wait for the file, oldest first: their bytes one after the other, and each one's
// length.
struct TOutputBacklog {
    std::string Text;
    std::deque<std::size_t> Lengths;
    std::uint64_t Dropped = 0;  // bytes left out since the last stretch was noted
};
// Adds a line, then drops the oldest whole lines beyond `limitBytes` (the newest always stays)
// and counts them as dropped.
void AddToOutputBacklog(TOutputBacklog& backlog, std::string_view line, std::size_t limitBytes = kOutputBacklogBytes);
// Takes out the first `bytes` (written), a line cut short from where it was cut.
void TakeFromOutputBacklog(TOutputBacklog& backlog, std::size_t bytes);

// The default output file's name for a program: "server.exe.log"; the second of that name
// "server.exe-2.log", and so on. A program without a path is "program".
std::wstring OutputFileName(std::wstring_view programPath, int number);
// `folder` (with its trailing backslash) and the first of the program's names that is not among
// `taken` (full paths, compared without case, slashes as backslashes).
std::wstring ChooseOutputPath(const std::wstring& folder, std::wstring_view programPath,
                              const std::vector<std::wstring>& taken);

// What the relay (Vivorin.exe in its relay mode) is told on its command line: the handles it
// inherited (the read ends of the out and err pipes, the program's process), the program's id,
// and how to write the file.
struct TRelayArgs {
    std::uint64_t OutPipe = 0;
    std::uint64_t ErrPipe = 0;
    std::uint64_t Process = 0;
    unsigned long ProcessId = 0;
    bool Stamp = true;
    std::uint64_t RollBytes = 10ull * 1024 * 1024;
    int Keep = 5;
    unsigned PartialMs = kOutputPartialMs;
    std::wstring Path;
    bool operator==(const TRelayArgs&) const = default;
};
// The arguments after the executable's quoted path: "--output-relay out=... \"<file>\"".
std::wstring RelayArguments(const TRelayArgs& args);
// The relay's arguments from a whole command line (the quoted executable first), or none when it
// is not a relay's: the entry code asks this before anything else.
std::optional<TRelayArgs> ParseRelayCommandLine(std::wstring_view commandLine);
