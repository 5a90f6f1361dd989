#pragma once
// The start history on disk: one UTF-8 line per record appended to a file that rolls over to
// "<name>.old.log" when it passes its limit, so it never grows without bound. Other readers and
// other copies of the program may hold the file meanwhile: it is opened with every sharing, and
// the copies roll over and append one at a time under a mutex named after the file. Within one
// copy every program records through the one writer of the file (Shared), so records that wait
// keep their order whichever program made them.
#include <functional>
#include <memory>
#include <string>
#include "ui/DateTime.h"
#include "ui/Handles.h"

class THistoryFile {
public:
    explicit THistoryFile(std::wstring path);
    // Records that still wait are tried once more, with the short waits for a held file; what
    // cannot be written even then is reported through OnError.
    ~THistoryFile();
    THistoryFile(const THistoryFile&) = delete;
    THistoryFile& operator=(const THistoryFile&) = delete;

    // The one writer of the file at `path` in this process (any spelling of it), made on first
    // use and shared by all who record there. When the last owner lets go it is flushed and
    // freed; the next call makes a new one.
    static std::shared_ptr<THistoryFile> Shared(const std::wstring& path);

    // Appends one record. A record that cannot be written waits (a bounded backlog) and goes out
    // before the next one that can. The first failure of a stretch is reported through OnError;
    // the next report comes only after a record has been written in between.
    void Append(TDateTime when, const std::wstring& event, const std::wstring& program, const std::wstring& details);

    // Whether the last record could not be written and is waiting.
    bool Failed() const { return failing_; }

    std::function<void(const std::wstring& message)> OnError;

private:
    enum class TStep { Written, WriteFailed, RollFailed };
    // Writes the backlog, trying again a few times while the file is held for a moment.
    TStep WriteBacklog(unsigned long& error);
    TStep TryWrite(const std::string& bytes, unsigned long& error);
    TStep WriteLocked(const std::string& bytes, bool mayRoll, unsigned long& error);

    std::wstring path_;
    UniqueHandle lock_;
    std::string backlog_;  // UTF-8 lines not written yet
    bool failing_ = false;
};
