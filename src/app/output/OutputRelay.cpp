#include "app/output/OutputRelay.h"
#include <windows.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include "app/output/OutputQueue.h"
#include "io/Folders.h"
#include "io/SystemError.h"
#include "ui/Handles.h"
#include "ui/Unicode.h"

namespace {
using TRelayClock = std::chrono::steady_clock;
// How often a file that cannot be written, or a roll that cannot move the live file, is tried
// again; and for how long after the program's output has ended the writer keeps trying.
constexpr auto kRelayRetry = std::chrono::seconds(1);
constexpr auto kRelayFinalRetry = std::chrono::seconds(30);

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

std::string RelayReason(unsigned long error)
{
    return Utf8FromUtf16(SystemErrorMessage(error));
}

// What the reading thread hands the writer: the queue, under one lock, and the end of the output.
struct TRelayShared {
    std::mutex Lock;
    std::condition_variable Changed;
    TOutputQueue Queue;
    bool Closing = false;  // the end line is queued: nothing more comes
};

// The writer's thread: takes what waits, oldest first, and writes it to the file, rolling it
// over; it alone touches the file, so the reading never waits for the disk. Holds the file's
// mutex from before its first write to its end: one relay at a time writes a file.
class TRelayWriter {
public:
    TRelayWriter(const TRelayArgs& args, TRelayShared& shared) : args_(args), shared_(shared) {}

    void Run()
    {
        try {
            Prepare();
            Loop();
        } catch (...) {
            // Out of memory: what still waits is lost; the reading goes on into the bounded queue.
            lastError_ = ERROR_NOT_ENOUGH_MEMORY;
        }
        file_.reset();
        if (lockHeld_) ::ReleaseMutex(lock_.get());
    }

    // 0 when every write landed at last, else Windows' error code of the last that failed.
    unsigned long LastError() const { return lastError_; }

private:
    void Prepare()
    {
        if (args_.StallSeam) stall_.reset(::OpenEventW(SYNCHRONIZE, FALSE, OutputStallEventName(args_.StallSeam).c_str()));
        wchar_t full[MAX_PATH * 2];
        const DWORD length = ::GetFullPathNameW(args_.Path.c_str(), MAX_PATH * 2, full, nullptr);
        const std::wstring path = length > 0 && length < MAX_PATH * 2 ? std::wstring(full, length) : args_.Path;
        lock_.reset(::CreateMutexW(nullptr, FALSE, OutputFileLockName(path).c_str()));
        // A relay of an earlier run whose children still write keeps the file until they let go;
        // this run's lines wait in the queue meanwhile. A relay that died leaves it abandoned.
        if (lock_) {
            const DWORD waited = ::WaitForSingleObject(lock_.get(), INFINITE);
            lockHeld_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        }
    }

    void Loop()
    {
        std::unique_lock lock(shared_.Lock);
        for (;;) {
            if (failing_) {
                // Tried again once a second, whatever comes meanwhile.
                while (TRelayClock::now() < nextTry_) shared_.Changed.wait_until(lock, nextTry_);
            } else {
                shared_.Changed.wait(lock, [&] { return !shared_.Queue.Empty() || shared_.Closing || pendingLost_ > 0; });
            }
            if (shared_.Closing) {
                if (!closedAt_) closedAt_ = TRelayClock::now();
                if (shared_.Queue.Empty() && pendingLost_ == 0 && !failing_) return;
                if (failing_ && TRelayClock::now() >= *closedAt_ + kRelayFinalRetry) return;
            }
            TOutputBlock block;
            std::uint64_t lost = 0;
            shared_.Queue.Take(block, lost);
            pendingLost_ += lost;
            lock.unlock();
            const bool wrote = WriteGap() && Write(block);
            lock.lock();
            if (wrote)
                shared_.Queue.Recycle(std::move(block));
            else
                shared_.Queue.PutBack(std::move(block));
        }
    }

    // Where lines went missing, or where writing resumed after a stretch of failures: one line.
    bool WriteGap()
    {
        if (!failing_ && pendingLost_ == 0) return true;
        if (!Open()) return Failed(::GetLastError());
        std::optional<double> failedSeconds;
        if (failing_) failedSeconds = std::chrono::duration<double>(TRelayClock::now() - failingSince_).count();
        TOutputBlock gap;
        AppendOutputLine(gap.Text, RelayStamp(), TOutputStream::Own,
                         OutputGapText(failedSeconds, RelayReason(stretchError_), pendingLost_));
        gap.Lengths.push_back(gap.Text.size());
        if (!Write(gap)) return false;
        failing_ = false;
        pendingLost_ = 0;
        return true;
    }

    // Writes the block's entries in order, as many as fit before the next roll in one write.
    bool Write(TOutputBlock& block)
    {
        while (block.Waiting() > 0) {
            if (!Open()) return Failed(::GetLastError());
            if (OutputNeedsRoll(fileBytes_, block.Lengths.front(), RollBytes())) {
                Roll();
                if (!Open()) return Failed(::GetLastError());
            }
            size_t bytes = 0;
            for (const size_t length : block.Lengths) {
                if (bytes > 0 && OutputNeedsRoll(fileBytes_ + bytes, length, RollBytes())) break;
                bytes += length;
            }
            if (stall_) ::WaitForSingleObject(stall_.get(), INFINITE);
            DWORD written = 0;
            const bool wrote = ::WriteFile(file_.get(), block.Text.data() + block.Begin, static_cast<DWORD>(bytes),
                                           &written, nullptr) &&
                               written == bytes;
            const DWORD error = wrote ? 0 : ::GetLastError();
            fileBytes_ += written;
            // What landed is not written again, an entry cut short from where it was cut.
            block.Consume(written);
            if (!wrote) {
                // The handle is opened anew next time.
                file_.reset();
                return Failed(error);
            }
        }
        return true;
    }

    // While a roll waits for its next try the file grows past its size: no write is cut for it.
    std::uint64_t RollBytes() const
    {
        return rollFailing_ && TRelayClock::now() < nextRoll_ ? UINT64_MAX : args_.RollBytes;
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
        // Shared for every use: an editor or a tail tool may read it, and move it.
        file_.reset(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_) return false;
        LARGE_INTEGER size{};
        fileBytes_ = ::GetFileSizeEx(file_.get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
        return true;
    }

    // Moves the live file away first; only once it has moved do the kept files move up and the
    // oldest go. A live file that cannot move keeps taking lines, and the roll is tried again.
    void Roll()
    {
        file_.reset();
        const std::vector<TRollStep> steps = OutputRollSteps(args_.Path, args_.Keep);
        if (!::MoveFileExW(steps[0].From.c_str(), steps[0].To.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            const unsigned long error = ::GetLastError();
            nextRoll_ = TRelayClock::now() + kRelayRetry;
            if (rollFailing_) return;
            rollFailing_ = true;
            TOutputBlock line;
            AppendOutputLine(line.Text, RelayStamp(), TOutputStream::Own, OutputNoRollText(RelayReason(error)));
            line.Lengths.push_back(line.Text.size());
            // A failure here shows at the next write.
            if (Open()) Write(line);
            return;
        }
        rollFailing_ = false;
        for (size_t i = 1; i < steps.size(); ++i) {
            if (steps[i].To.empty())
                ::DeleteFileW(steps[i].From.c_str());
            else
                ::MoveFileExW(steps[i].From.c_str(), steps[i].To.c_str(), MOVEFILE_REPLACE_EXISTING);
        }
    }

    bool Failed(unsigned long error)
    {
        if (error == 0) error = ERROR_WRITE_FAULT;
        // The stretch counts from its first failure, not from the latest try.
        if (!failing_) {
            failing_ = true;
            failingSince_ = TRelayClock::now();
        }
        stretchError_ = error;
        lastError_ = error;
        nextTry_ = TRelayClock::now() + kRelayRetry;
        return false;
    }

    const TRelayArgs& args_;
    TRelayShared& shared_;
    UniqueHandle lock_;
    bool lockHeld_ = false;
    UniqueHandle stall_;
    UniqueFileHandle file_;
    std::uint64_t fileBytes_ = 0;
    std::uint64_t pendingLost_ = 0;  // lines dropped before what is written next
    bool failing_ = false;
    TRelayClock::time_point failingSince_;
    TRelayClock::time_point nextTry_;
    std::optional<TRelayClock::time_point> closedAt_;
    bool rollFailing_ = false;
    TRelayClock::time_point nextRoll_;
    unsigned long stretchError_ = 0;
    unsigned long lastError_ = 0;
};

// The reading thread's side: cuts what it reads into stamped lines (or passes the bytes on as
// they came) and queues them for the writer.
class TRelayFile {
public:
    TRelayFile(const TRelayArgs& args, TRelayShared& shared) : args_(args), shared_(shared) {}

    // Bytes of one stream as they came.
    void Take(TOutputStream stream, std::string_view bytes)
    {
        {
            const std::lock_guard lock(shared_.Lock);
            if (!args_.Stamp) {
                shared_.Queue.Add(bytes);
                lastNewline_ = bytes.back() == '\n';
            } else {
                // One stamp for the lines of one read: they came at once.
                const std::string stamp = RelayStamp();
                Splitter(stream).Feed(bytes, RelayClockMs(), [&](std::string_view text) { Queue(stamp, stream, text); });
            }
        }
        shared_.Changed.notify_one();
    }

    // Vivorin's own line: always stamped, and on a line of its own.
    void Own(const std::string& text, bool last = false)
    {
        {
            const std::lock_guard lock(shared_.Lock);
            if (!args_.Stamp && !lastNewline_) shared_.Queue.Add("\r\n");
            Queue(RelayStamp(), TOutputStream::Own, text);
            lastNewline_ = true;
            shared_.Closing = last;
        }
        shared_.Changed.notify_one();
    }

    // Queues the parts of lines that waited long enough (all of them with `force`, at the end);
    // gives how long the reading may wait for its pipes before the next call.
    DWORD Tend(bool force)
    {
        const double now = RelayClockMs();
        std::string text;
        double wait = INFINITE;
        {
            const std::lock_guard lock(shared_.Lock);
            for (const TOutputStream stream : {TOutputStream::Out, TOutputStream::Err}) {
                if (Splitter(stream).TakePartial(now, args_.PartialMs, force, text)) Queue(RelayStamp(), stream, text);
                if (const auto due = Splitter(stream).PartialDueAt(args_.PartialMs))
                    wait = std::min(wait, std::max(0.0, *due - now) + 1);
            }
        }
        shared_.Changed.notify_one();
        return wait < INFINITE ? static_cast<DWORD>(wait) : INFINITE;
    }

private:
    TLineSplitter& Splitter(TOutputStream stream) { return stream == TOutputStream::Err ? err_ : out_; }

    void Queue(std::string_view stamp, TOutputStream stream, std::string_view text)
    {
        line_.clear();
        AppendOutputLine(line_, stamp, stream, text);
        shared_.Queue.Add(line_);
    }

    const TRelayArgs& args_;
    TRelayShared& shared_;
    TLineSplitter out_;
    TLineSplitter err_;
    std::string line_;  // the line being made, its room kept
    bool lastNewline_ = true;
};

// One pipe, read overlapped: both are waited on by the one reading thread.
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
                open_ = false;  // ERROR_BROKEN_PIPE: every process holding its write end has let go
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

// Reads both pipes to their very end: until every process holding them has let go.
void ReadToTheEnd(HANDLE outPipe, HANDLE errPipe, TRelayFile& file)
{
    TRelayReader readers[] = {{outPipe, TOutputStream::Out}, {errPipe, TOutputStream::Err}};
    for (TRelayReader& reader : readers) reader.Read(file);
    // Woken by either pipe, or to queue a waiting part of a line. A silent program costs nothing:
    // the wait has no end then.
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
    // The last part of a line, printed without its end just before the program ended.
    file.Tend(true);
}
}  // namespace

unsigned long RunOutputRelay(const TRelayArgs& args)
{
    const UniqueHandle outPipe(RelayHandle(args.OutPipe));
    const UniqueHandle errPipe(RelayHandle(args.ErrPipe));
    const UniqueHandle process(RelayHandle(args.Process));
    TRelayShared shared;
    TRelayWriter writer(args, shared);
    std::thread writing([&writer] { writer.Run(); });
    TRelayFile file(args, shared);
    try {
        file.Own(OutputStartedText(args.ProcessId));
        ReadToTheEnd(outPipe.get(), errPipe.get(), file);
        // The output may close before the program ends; the end line waits for its exit code.
        std::optional<unsigned long> exitCode;
        DWORD code = 0;
        if (::WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process.get(), &code))
            exitCode = code;
        file.Own(OutputEndedText(exitCode), true);
    } catch (...) {
        // Out of memory: the writer still writes what waits, then ends; the thread is never left.
        const std::lock_guard lock(shared.Lock);
        shared.Closing = true;
    }
    shared.Changed.notify_one();
    writing.join();
    return writer.LastError();
}
