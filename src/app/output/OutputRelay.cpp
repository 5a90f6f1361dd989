#include "app/output/OutputRelay.h"
#include <windows.h>
#include <algorithm>
#include <memory>
#include "io/Folders.h"
#include "io/SystemError.h"
#include "ui/Handles.h"
#include "ui/Unicode.h"

namespace {
// How often a file that cannot be written is tried again, and for how long after the program's
// output has ended before the relay gives up.
constexpr DWORD kRelayRetryMs = 1000;
constexpr double kRelayFinalRetryMs = 30000;

double RelayClockMs()
{
    return static_cast<double>(::GetTickCount64());
}

std::string RelayStamp()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return OutputStampText({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds});
}

HANDLE RelayHandle(std::uint64_t value)
{
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
}

// The output file and what waits for it: the lines reach it in the order they were taken.
class TRelayFile {
public:
    explicit TRelayFile(const TRelayArgs& args) : args_(args) {}

    // Bytes of one stream as they came.
    void Take(TOutputStream stream, std::string_view bytes)
    {
        if (!args_.Stamp) {
            AddToOutputBacklog(backlog_, bytes);
            lastNewline_ = bytes.back() == '\n';
        } else {
            // One stamp for the lines of one read: they came at once.
            const std::string stamp = RelayStamp();
            Splitter(stream).Feed(bytes, RelayClockMs(), [&](std::string_view text) { Queue(stamp, stream, text); });
        }
        Flush();
    }

    // Vivorin's own line: always stamped, and on a line of its own.
    void Own(const std::string& text)
    {
        if (!args_.Stamp && !lastNewline_) AddToOutputBacklog(backlog_, "\r\n");
        Queue(RelayStamp(), TOutputStream::Own, text);
        lastNewline_ = true;
        Flush();
    }

    // Writes the parts of lines that waited long enough (all of them with `force`) and tries the
    // file again; gives how long the relay may wait for its pipes before the next call.
    DWORD Tend(bool force)
    {
        const double now = RelayClockMs();
        std::string text;
        const TOutputStream streams[] = {TOutputStream::Out, TOutputStream::Err};
        for (const TOutputStream stream : streams)
            if (Splitter(stream).TakePartial(now, args_.PartialMs, force, text)) Queue(RelayStamp(), stream, text);
        Flush();
        double wait = failing_ ? kRelayRetryMs : INFINITE;
        for (const TOutputStream stream : streams)
            if (const auto due = Splitter(stream).PartialDueAt(args_.PartialMs))
                wait = std::min(wait, std::max(0.0, *due - now) + 1);
        return wait < INFINITE ? static_cast<DWORD>(wait) : INFINITE;
    }

    bool Failing() const { return failing_; }
    unsigned long LastError() const { return lastError_; }

private:
    TLineSplitter& Splitter(TOutputStream stream) { return stream == TOutputStream::Err ? err_ : out_; }

    void Queue(std::string_view stamp, TOutputStream stream, std::string_view text)
    {
        line_.clear();
        AppendOutputLine(line_, stamp, stream, text);
        AddToOutputBacklog(backlog_, line_);
    }

    // Writes what waits, in order, rolling over where a line would take the file past its size.
    void Flush()
    {
        while (!backlog_.Lengths.empty()) {
            if (!Open()) return Failed(::GetLastError());
            if (failing_) {
                // The first line that lands says what was lost meanwhile.
                failing_ = false;
                line_.clear();
                AppendOutputLine(line_, RelayStamp(), TOutputStream::Own,
                                 OutputGapText((RelayClockMs() - failingSince_) / 1000,
                                               Utf8FromUtf16(SystemErrorMessage(stretchError_)), backlog_.Dropped));
                backlog_.Dropped = 0;
                backlog_.Text.insert(0, line_);
                backlog_.Lengths.push_front(line_.size());
            }
            if (OutputNeedsRoll(fileBytes_, backlog_.Lengths.front(), args_.RollBytes)) Roll();
            if (!file_ && !Open()) return Failed(::GetLastError());
            // The lines that fit before the next roll-over, up to two chunks, in one write: a file
            // write costs far more than a line's bytes.
            size_t bytes = 0;
            for (const size_t length : backlog_.Lengths) {
                if (bytes > 0 && (bytes + length > 2 * kOutputLineBytes ||
                                  OutputNeedsRoll(fileBytes_ + bytes, length, args_.RollBytes)))
                    break;
                bytes += length;
            }
            DWORD written = 0;
            const bool wrote =
                ::WriteFile(file_.get(), backlog_.Text.data(), static_cast<DWORD>(bytes), &written, nullptr) &&
                written == bytes;
            const DWORD error = wrote ? 0 : ::GetLastError();
            fileBytes_ += written;
            // What landed is not written again, a line cut short from where it was cut.
            TakeFromOutputBacklog(backlog_, written);
            if (!wrote) {
                // The handle is tried anew next time.
                file_.reset();
                return Failed(error);
            }
        }
    }

    bool Open()
    {
        if (file_) return true;
        const std::wstring& path = args_.Path;
        const size_t separator = path.find_last_of(L"\\/");
        if (separator != std::wstring::npos && separator > 2) {
            try {
                ForceDirectories(path.substr(0, separator));
            } catch (...) {
                // The open below says why.
            }
        }
        // Shared for every use: an editor may read it, and another relay of the same file append.
        file_.reset(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_) return false;
        LARGE_INTEGER size{};
        fileBytes_ = ::GetFileSizeEx(file_.get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
        return true;
    }

    void Roll()
    {
        file_.reset();
        for (const TRollStep& step : OutputRollSteps(args_.Path, args_.Keep)) {
            if (step.To.empty())
                ::DeleteFileW(step.From.c_str());
            else
                ::MoveFileExW(step.From.c_str(), step.To.c_str(), MOVEFILE_REPLACE_EXISTING);
        }
        // A file that could not move (held without delete sharing) takes the lines on.
    }

    void Failed(unsigned long error)
    {
        if (error == 0) error = ERROR_WRITE_FAULT;
        if (!failing_) {
            failing_ = true;
            failingSince_ = RelayClockMs();
        }
        stretchError_ = error;
        lastError_ = error;
    }

    const TRelayArgs& args_;
    TLineSplitter out_;
    TLineSplitter err_;
    TOutputBacklog backlog_;
    std::string line_;  // the line being made, its room kept
    UniqueFileHandle file_;
    std::uint64_t fileBytes_ = 0;
    bool failing_ = false;
    double failingSince_ = 0;
    unsigned long stretchError_ = 0;
    unsigned long lastError_ = 0;
    bool lastNewline_ = true;
};

// One pipe, read overlapped: both are waited on by the one thread, which also writes the file, so
// the relay needs no lock and no stack but its own.
class TRelayReader {
public:
    TRelayReader(HANDLE pipe, TOutputStream stream)
        : pipe_(pipe), stream_(stream), event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          buffer_(std::make_unique<char[]>(kOutputLineBytes))
    {
        overlapped_.hEvent = event_.get();
        open_ = pipe_ && event_;
    }
    ~TRelayReader()
    {
        // The buffer and the OVERLAPPED must outlive a read under way.
        if (pending_ && ::CancelIo(pipe_)) {
            DWORD ignored = 0;
            ::GetOverlappedResult(pipe_, &overlapped_, &ignored, TRUE);
        }
    }
    TRelayReader(const TRelayReader&) = delete;
    TRelayReader& operator=(const TRelayReader&) = delete;

    bool Open() const { return open_; }
    HANDLE Event() const { return event_.get(); }

    // Reads what is there into `file` until a read must wait or the pipe has closed.
    void Read(TRelayFile& file)
    {
        while (open_ && !pending_) {
            ::ResetEvent(event_.get());
            if (::ReadFile(pipe_, buffer_.get(), static_cast<DWORD>(kOutputLineBytes), nullptr, &overlapped_) ||
                ::GetLastError() == ERROR_IO_PENDING) {
                pending_ = true;
                Done(file);
            } else {
                open_ = false;  // ERROR_BROKEN_PIPE: every writer has closed its end
            }
        }
    }
    // Waiting for its read to be done (its event then set).
    bool Pending() const { return open_ && pending_; }

    // Its event is set: takes what the read brought and reads on.
    void Signalled(TRelayFile& file)
    {
        Done(file);
        Read(file);
    }

private:
    // A read that is done hands its bytes on; one still under way stays pending.
    void Done(TRelayFile& file)
    {
        // A read taken already (one done at once leaves its event set) is never taken twice.
        if (!pending_) return;
        DWORD read = 0;
        if (!::GetOverlappedResult(pipe_, &overlapped_, &read, FALSE)) {
            if (::GetLastError() == ERROR_IO_INCOMPLETE) return;
            pending_ = false;
            open_ = false;
            return;
        }
        pending_ = false;
        if (read == 0) return;
        try {
            file.Take(stream_, std::string_view(buffer_.get(), read));
        } catch (...) {
            // Out of memory: these bytes are lost, the program keeps running.
        }
    }

    HANDLE pipe_;
    TOutputStream stream_;
    UniqueHandle event_;
    std::unique_ptr<char[]> buffer_;  // one chunk, on the heap: the relay's memory stays small
    OVERLAPPED overlapped_{};
    bool open_ = false;
    bool pending_ = false;
};
}  // namespace

unsigned long RunOutputRelay(const TRelayArgs& args)
{
    const UniqueHandle outPipe(RelayHandle(args.OutPipe));
    const UniqueHandle errPipe(RelayHandle(args.ErrPipe));
    const UniqueHandle process(RelayHandle(args.Process));
    TRelayFile file(args);
    file.Own(OutputStartedText(args.ProcessId));

    TRelayReader readers[] = {{outPipe.get(), TOutputStream::Out}, {errPipe.get(), TOutputStream::Err}};
    for (TRelayReader& reader : readers) reader.Read(file);
    // Until both pipes have closed: woken by either, or to write a waiting part of a line, or to
    // try the file again. A silent program costs nothing: the wait has no end then.
    for (;;) {
        HANDLE events[2];
        TRelayReader* waiting[2];
        DWORD count = 0;
        for (TRelayReader& reader : readers)
            if (reader.Pending()) {
                events[count] = reader.Event();
                waiting[count++] = &reader;
            }
        if (count == 0) break;
        const DWORD woken = ::WaitForMultipleObjects(count, events, FALSE, file.Tend(false));
        if (woken < WAIT_OBJECT_0 + count) {
            waiting[woken - WAIT_OBJECT_0]->Signalled(file);
        } else if (woken == WAIT_FAILED) {
            break;
        }
    }
    file.Tend(true);
    // The output may close before the program ends; the end line waits for its exit code.
    std::optional<unsigned long> exitCode;
    DWORD code = 0;
    if (::WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process.get(), &code))
        exitCode = code;
    file.Own(OutputEndedText(exitCode));
    const double giveUpAt = RelayClockMs() + kRelayFinalRetryMs;
    while (file.Failing() && RelayClockMs() < giveUpAt) {
        ::Sleep(kRelayRetryMs);
        file.Tend(true);
    }
    return file.LastError();
}
