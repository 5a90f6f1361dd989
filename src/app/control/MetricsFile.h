#pragma once
// vivorin.prom in the metrics folder (a relative folder lies in Vivorin's data folder): replaced
// in one step (a temporary file beside it, then a rename) on a thread of the system's pool, so a
// folder on a share that hangs never holds the window. One write at a time; a text that waits for
// the write under way is replaced by a newer one, never queued. A folder that cannot be written
// is reported once until a write succeeds again or the folder changes. The file lives as long as
// this object and its folder: a folder left, or this object's end (Vivorin's normal end), removes
// it, so monitoring sees the series end.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "ui/PoolWork.h"

class TMetricsFile {
public:
    TMetricsFile();
    // Removes the file (RemoveFile with a short wait).
    ~TMetricsFile();
    TMetricsFile(const TMetricsFile&) = delete;
    TMetricsFile& operator=(const TMetricsFile&) = delete;

    // Empty: off. The file of the folder left is removed.
    void SetFolder(const std::wstring& folder);
    const std::wstring& Folder() const { return folder_; }
    // The file the folder holds, a relative folder placed in the data folder; empty when off.
    std::wstring FilePath() const;
    // Writes `text` soon: at once, or after the write under way.
    void Write(const std::string& text);
    // Writes `text` to the file of `folder` (not yet the metrics folder) as a trial, off the GUI
    // thread; `done` gets the reason it failed, empty when it was written. False, and nothing
    // tried, while an earlier trial is under way.
    bool Try(const std::wstring& folder, const std::string& text, std::function<void(const std::wstring& error)> done);
    // Removes the file now, waiting on this thread at most `milliseconds` for a write under way and
    // again for the removal; for Vivorin's end: no write follows. False when either did not end
    // in time (the file, if it stays, says by its written time that it is stale).
    bool RemoveFile(unsigned milliseconds);
    // A write or a removal is under way or waits.
    bool Busy() const { return work_.Busy() || pending_ || removal_; }

    // Called once per stretch of failures, with the text for the log.
    std::function<void(const std::wstring& message)> OnError;
    // One write, on the pool's thread: the reason it failed, empty when written. A test may put a
    // write that hangs in its place; taken when a write begins.
    using TWriter = std::function<std::wstring(const std::wstring& path, const std::string& text)>;
    TWriter Writer;

private:
    struct TPendingWrite {
        std::wstring Path;
        std::string Text;
    };
    void Next();
    void Written(const std::wstring& path, const std::wstring& error);

    std::wstring folder_;
    bool failing_ = false;
    bool ended_ = false;  // removed at Vivorin's end: nothing is written any more
    std::optional<TPendingWrite> pending_;  // the newest text not yet begun
    std::optional<std::wstring> removal_;   // the file of a folder left, removed before the next write
    TPoolWork work_;
    TPoolWork trial_;
    std::wstring trialPath_;  // the file of the trial under way
};
