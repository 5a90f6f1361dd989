#include "app/history/HistoryFile.h"
#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include "app/history/HistoryText.h"
#include "io/SystemError.h"
#include "ui/Unicode.h"

namespace {
// Far longer than another copy holds the mutex for one record.
constexpr DWORD kLockWaitMs = 1000;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool Transient(unsigned long error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Whether the file's last byte is a line feed. When it cannot be read (a reader that denies
// reading) nothing is added: a record glued to a broken line is rarer than a blank line made
// for nothing.
bool EndsWithLineBreak(const std::wstring& path, std::int64_t size)
{
    const UniqueFileHandle file(
        ::CreateFileW(path.c_str(), FILE_READ_DATA, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return true;
    LARGE_INTEGER last{};
    last.QuadPart = size - 1;
    char byte = 0;
    DWORD read = 0;
    if (!::SetFilePointerEx(file.get(), last, nullptr, FILE_BEGIN) ||
        !::ReadFile(file.get(), &byte, 1, &read, nullptr) || read != 1)
        return true;
    return byte == '\n';
}

class TMutexOwnership {
public:
    explicit TMutexOwnership(HANDLE mutex) : mutex_(mutex) {}
    ~TMutexOwnership() { ::ReleaseMutex(mutex_); }
    TMutexOwnership(const TMutexOwnership&) = delete;
    TMutexOwnership& operator=(const TMutexOwnership&) = delete;

private:
    HANDLE mutex_;
};
}  // namespace

THistoryFile::THistoryFile(std::wstring path)
    : path_(std::move(path)), lock_(::CreateMutexW(nullptr, FALSE, HistoryLockName(path_).c_str()))
{
}

THistoryFile::~THistoryFile()
{
    if (backlog_.empty()) return;
    unsigned long error = 0;
    if (WriteBacklog(error) == TStep::Written) return;
    const auto lines = std::count(backlog_.begin(), backlog_.end(), '\n');
    // Reported even within a stretch already reported: these records are lost, not delayed.
    // Nothing may leave a destructor; a report that fails has nowhere else to go.
    try {
        if (OnError)
            OnError(L"Cannot write the start history: " + path_ + L": " + SystemErrorMessage(error) + L" (" +
                    std::to_wstring(lines) + (lines == 1 ? L" record" : L" records") + L" lost)");
    } catch (...) {
    }
}

std::shared_ptr<THistoryFile> THistoryFile::Shared(const std::wstring& path)
{
    // Weak, so the writer goes (and flushes) with its last owner; the entries of writers gone
    // are dropped at each call, so the map holds no more than the files in use.
    static std::mutex guard;
    static std::map<std::wstring, std::weak_ptr<THistoryFile>> writers;
    const std::lock_guard lock(guard);
    std::erase_if(writers, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<THistoryFile>& entry = writers[FoldedHistoryPath(path)];
    std::shared_ptr<THistoryFile> writer = entry.lock();
    if (!writer) {
        writer = std::make_shared<THistoryFile>(path);
        entry = writer;
    }
    return writer;
}

void THistoryFile::Append(TDateTime when, const std::wstring& event, const std::wstring& program,
                          const std::wstring& details)
{
    backlog_ += Utf8FromUtf16(HistoryLine(when, event, program, details) + L"\r\n");
    TrimHistoryBacklog(backlog_);
    unsigned long error = 0;
    const TStep step = WriteBacklog(error);
    if (step == TStep::Written) {
        failing_ = false;
        return;
    }
    if (failing_) return;
    failing_ = true;
    const wchar_t* what =
        step == TStep::RollFailed ? L"Cannot roll over the start history: " : L"Cannot write the start history: ";
    if (OnError) OnError(what + path_ + L": " + SystemErrorMessage(error));
}

THistoryFile::TStep THistoryFile::WriteBacklog(unsigned long& error)
{
    TStep step = TryWrite(backlog_, error);
    // A viewer or a virus scanner holds the file for a moment: a few short waits, 150 ms in all,
    // and only while the file is held.
    for (DWORD wait = 10; step != TStep::Written && Transient(error) && wait <= 80; wait *= 2) {
        ::Sleep(wait);
        step = TryWrite(backlog_, error);
    }
    if (step == TStep::Written) backlog_.clear();
    return step;
}

THistoryFile::TStep THistoryFile::TryWrite(const std::string& bytes, unsigned long& error)
{
    // Without a mutex (its name taken by another kind of object) the roll-over goes ahead alone.
    if (!lock_) return WriteLocked(bytes, true, error);
    const DWORD wait = ::WaitForSingleObject(lock_.get(), kLockWaitMs);
    // Abandoned: a copy ended while writing; a line it left broken is mended below.
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        // Held far too long by another copy: append, which lands whole at the end by itself, and
        // leave the roll-over to that copy, so the file is never rolled twice.
        error = WAIT_TIMEOUT;
        return WriteLocked(bytes, false, error);
    }
    const TMutexOwnership owned(lock_.get());
    return WriteLocked(bytes, true, error);
}

THistoryFile::TStep THistoryFile::WriteLocked(const std::string& bytes, bool mayRoll, unsigned long& error)
{
    // Looked at under the mutex: a copy that rolled just before has left a small new file.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &data)) {
        const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (HistoryNeedsRoll(size, bytes.size())) {
            // The older history goes aside in one step, replacing the one before it. When it
            // cannot (a reader without delete sharing, a read-only older file), the records go on
            // into this file and the roll-over is tried again at the next one.
            const bool rolled =
                mayRoll && ::MoveFileExW(path_.c_str(), RolledHistoryPath(path_).c_str(), MOVEFILE_REPLACE_EXISTING);
            if (!rolled) {
                if (mayRoll) error = ::GetLastError();
                if (HistoryTooLarge(size, bytes.size())) return TStep::RollFailed;
            }
        }
    }
    // Append-only access: each record lands whole at the end. Every sharing, so a viewer, a
    // roll-over by another copy and that copy's own appends are never shut out.
    const UniqueFileHandle file(::CreateFileW(path_.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, kShareAll,
                                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = ::GetLastError();
        return TStep::WriteFailed;
    }
    // A short write or a copy that ended mid-record left a line without its end: the next
    // record begins on a line of its own. One write, so the line end and the records go together.
    LARGE_INTEGER size{};
    const bool mend =
        ::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 && !EndsWithLineBreak(path_, size.QuadPart);
    const std::string out = mend ? "\r\n" + bytes : bytes;
    DWORD written = 0;
    if (!::WriteFile(file.get(), out.data(), static_cast<DWORD>(out.size()), &written, nullptr)) {
        error = ::GetLastError();
        return TStep::WriteFailed;
    }
    if (written != out.size()) {
        error = ERROR_DISK_FULL;  // a short write sets no error of its own
        return TStep::WriteFailed;
    }
    return TStep::Written;
}
