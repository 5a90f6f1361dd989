#pragma once
// A captured program's output file: which texts name one and where a relative one lies, how a
// line reads, where a line is cut, when a waiting part of a line is written, the rolled files'
// names and order, the default file name, and the relay's command line. Free of <windows.h>.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A line longer than this (its text, without line end) is written in parts of this size.
inline constexpr std::size_t kOutputLineBytes = 64 * 1024;
// How long a part of a line waits for its line end before it is written as it is (a prompt).
inline constexpr unsigned kOutputPartialMs = 1000;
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
// Where lines went missing or writing resumed: "could not write the file for 12 s (reason)" after
// a stretch of failed writes (`seconds` from its start), else "the file could not keep up"; with
// "4 lines lost: " before it when lines were dropped.
std::string OutputGapText(std::optional<double> failedSeconds, std::string_view reason, std::uint64_t lostLines);
// "could not roll: reason": the live file could not be moved, so nothing else was.
std::string OutputNoRollText(std::string_view reason);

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
// The steps in their order. The live file moves first, to <name>.0: when it cannot (another
// handle holds it without delete sharing), the roll stops there and every kept file stays. Then
// the oldest (<name>.<keep>) goes, each other moves up by one, and <name>.0 becomes <name>.1;
// with keep 0 it goes.
std::vector<TRollStep> OutputRollSteps(const std::wstring& path, int keep);

// The Output file as typed: the blanks and one pair of double quotes around it removed, as
// Explorer's "Copy as path" gives it.
std::wstring OutputFileText(std::wstring_view typed);
// Why a text (as OutputFileText gives it) cannot name a file, or empty when it can: a character
// no path holds (" < > | ? * or a control code), a ":" not after a drive letter, a device name
// (CON, NUL, COM1, LPT1... also with an extension) as a part, a name ending in a dot or blank,
// a trailing backslash, a drive without its backslash ("C:x.log"), a device path (\.\ or \?\).
// Whether a folder of that name exists the disk says: see OutputFolderRefusal.
std::wstring OutputFileRefusal(std::wstring_view text);
// The reason given when the path names an existing folder.
std::wstring OutputFolderRefusal();
// The file's full path: a relative text within `dataFolder` (ending with a backslash), one
// starting with a single backslash on that folder's drive; a full path as it is.
std::wstring OutputFilePath(std::wstring_view text, const std::wstring& dataFolder);
// Whether `path` is full: a drive and a backslash, or a UNC path.
bool IsFullOutputPath(std::wstring_view path);
// The name of the mutex the relay writing `fullPath` holds: one per file, whatever the case of
// its letters or its slashes ("Vivorin.output." and a hash of the lower-cased path).
std::wstring OutputFileLockName(std::wstring_view fullPath);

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
    // For tests only, 0 otherwise: each write of the file first waits for the named event
    // OutputStallEventName(StallSeam), when it exists, to be set (a file that stalls).
    unsigned long StallSeam = 0;
    std::wstring Path;
    bool operator==(const TRelayArgs&) const = default;
};
// The test seam's event: "Local\Vivorin.output-stall.<seam>".
std::wstring OutputStallEventName(unsigned long seam);
// The arguments after the executable's quoted path: "--output-relay out=... \"<file>\"".
std::wstring RelayArguments(const TRelayArgs& args);
// The relay's arguments from a whole command line (the quoted executable first), or none when it
// is not a relay's: the entry code asks this before anything else.
std::optional<TRelayArgs> ParseRelayCommandLine(std::wstring_view commandLine);
