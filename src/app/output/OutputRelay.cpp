#include "app/output/OutputRelay.h"
#include <windows.h>
#include <algorithm>
#include <memory>
#include <mutex>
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

// Everything the two readers and the main thread share; every member behind the one lock, so
// the lines reach the file in the order they were taken.
class TRelayFile {
public:
    explicit TRelayFile(const TRelayArgs& args) : args_(args), wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

    // Set when the main thread must look again: a part of a line waits, or the file failed.
    HANDLE Wake() const { return wake_.get(); }

    // Bytes of one stream as they came.
    void Take(TOutputStream stream, std::string_view bytes)
    {
        const std::lock_guard lock(lock_);
        if (!args_.Stamp) {
            Queue(std::string(bytes));
            lastNewline_ = bytes.back() == '\n';
        } else {
            lines_.clear();
            const std::string stamp = RelayStamp();
            Splitter(stream).Feed(bytes, RelayClockMs(), lines_);
            for (const std::string& line : lines_) Queue(OutputLine(stamp, stream, line));
        }
        Flush();
        if (failing_ || Splitter(stream).PartialDueAt(0)) ::SetEvent(wake_.get());
    }

    // Vivorin's own line: always stamped, and on a line of its own.
    void Own(const std::string& text)
    {
        const std::lock_guard lock(lock_);
        if (!args_.Stamp && !lastNewline_) Queue("\r\n");
        Queue(OutputLine(RelayStamp(), TOutputStream::Own, text));
        lastNewline_ = true;
        Flush();
    }

    // Writes the parts of lines that waited long enough (all of them with `force`) and tries the
    // file again; gives how long the main thread may sleep before the next call.
    DWORD Tend(bool force)
    {
        const std::lock_guard lock(lock_);
        const double now = RelayClockMs();
        std::string text;
        const TOutputStream streams[] = {TOutputStream::Out, TOutputStream::Err};
        for (const TOutputStream stream : streams)
            if (Splitter(stream).TakePartial(now, args_.PartialMs, force, text))
                Queue(OutputLine(RelayStamp(), stream, text));
        Flush();
        double wait = failing_ ? kRelayRetryMs : INFINITE;
        for (const TOutputStream stream : streams)
            if (const auto due = Splitter(stream).PartialDueAt(args_.PartialMs))
                wait = std::min(wait, std::max(0.0, *due - now) + 1);
        return wait >= INFINITE ? INFINITE : static_cast<DWORD>(wait);
    }

    bool Failing()
    {
        const std::lock_guard lock(lock_);
        return failing_;
    }
    unsigned long LastError() const { return lastError_; }

private:
    TLineSplitter& Splitter(TOutputStream stream) { return stream == TOutputStream::Err ? err_ : out_; }

    void Queue(std::string line)
    {
        AddToOutputBacklog(backlog_, std::move(line));
    }

    // Writes what waits, in order, rolling over where a line would take the file past its size.
    void Flush()
    {
        while (!backlog_.Lines.empty()) {
            if (!Open()) return Failed(::GetLastError());
            if (failing_) {
                // The first line that lands says what was lost meanwhile.
                failing_ = false;
                const std::string gap =
                    OutputLine(RelayStamp(), TOutputStream::Own,
                               OutputGapText((RelayClockMs() - failingSince_) / 1000,
                                             Utf8FromUtf16(SystemErrorMessage(stretchError_)), backlog_.Dropped));
                backlog_.Dropped = 0;
                backlog_.Lines.push_front(gap);
                backlog_.Bytes += gap.size();
            }
            const std::string& line = backlog_.Lines.front();
            if (OutputNeedsRoll(fileBytes_, line.size(), args_.RollBytes)) Roll();
            if (!file_ && !Open()) return Failed(::GetLastError());
            DWORD written = 0;
            if (!::WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
                written != line.size()) {
                const DWORD error = ::GetLastError();
                // A part that landed is not written again; the handle is tried anew next time.
                backlog_.Lines.front().erase(0, written);
                backlog_.Bytes -= written;
                fileBytes_ += written;
                file_.reset();
                return Failed(error ? error : ERROR_WRITE_FAULT);
            }
            fileBytes_ += written;
            backlog_.Bytes -= line.size();
            backlog_.Lines.pop_front();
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

    std::mutex lock_;
    const TRelayArgs& args_;
    TLineSplitter out_;
    TLineSplitter err_;
    std::vector<std::string> lines_;
    TOutputBacklog backlog_;
    UniqueFileHandle file_;
    std::uint64_t fileBytes_ = 0;
    bool failing_ = false;
    double failingSince_ = 0;
    unsigned long stretchError_ = 0;
    unsigned long lastError_ = 0;
    bool lastNewline_ = true;
    UniqueHandle wake_;
};

struct TRelayReader {
    TRelayFile* File;
    HANDLE Pipe;
    TOutputStream Stream;
};

DWORD WINAPI RelayRead(void* context)
{
    const auto* reader = static_cast<const TRelayReader*>(context);
    // One chunk at a time from the heap: the relay's memory stays small.
    const auto buffer = std::make_unique<char[]>(kOutputLineBytes);
    DWORD read = 0;
    // Ends when every writer has closed its end (ERROR_BROKEN_PIPE).
    while (::ReadFile(reader->Pipe, buffer.get(), static_cast<DWORD>(kOutputLineBytes), &read, nullptr)) {
        if (read == 0) continue;
        try {
            reader->File->Take(reader->Stream, std::string_view(buffer.get(), read));
        } catch (...) {
            // Out of memory: these bytes are lost, the program keeps running.
        }
    }
    return 0;
}
}  // namespace

unsigned long RunOutputRelay(const TRelayArgs& args)
{
    const UniqueHandle outPipe(RelayHandle(args.OutPipe));
    const UniqueHandle errPipe(RelayHandle(args.ErrPipe));
    const UniqueHandle process(RelayHandle(args.Process));
    TRelayFile file(args);
    file.Own(OutputStartedText(args.ProcessId));

    TRelayReader readers[] = {{&file, outPipe.get(), TOutputStream::Out}, {&file, errPipe.get(), TOutputStream::Err}};
    UniqueHandle threads[2];
    for (int i = 0; i < 2; ++i) {
        // A small stack: the reader holds its buffer on the heap.
        threads[i].reset(::CreateThread(nullptr, 64 * 1024, RelayRead, &readers[i], STACK_SIZE_PARAM_IS_A_RESERVATION,
                                        nullptr));
        // Without a thread this stream is read here, after the other.
        if (!threads[i]) RelayRead(&readers[i]);
    }
    // Until both readers are done: woken to write a waiting part of a line or to try the file again.
    HANDLE waits[3] = {file.Wake()};
    DWORD count = 1;
    for (const UniqueHandle& thread : threads)
        if (thread) waits[count++] = thread.get();
    while (count > 1) {
        const DWORD woken = ::WaitForMultipleObjects(count, waits, FALSE, file.Tend(false));
        if (woken == WAIT_FAILED) {
            // No waking then: the readers are simply waited for.
            ::WaitForMultipleObjects(count - 1, waits + 1, TRUE, INFINITE);
            break;
        }
        if (woken > WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count) {
            std::copy(waits + woken - WAIT_OBJECT_0 + 1, waits + count, waits + woken - WAIT_OBJECT_0);
            --count;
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
