#pragma once
// What vivorinctl asks of Vivorin, done on the GUI thread: the control pipe's requests read and
// answered against the watched programs (list, status, start, stop, restart, add, remove,
// history, output, metrics), the answers of the verbs that wait given when the program's life
// reaches the outcome, and the metrics file kept. Files are read and written on the system's
// pool (`history`, `output`, the metrics), their answers coming back to this thread, so a disk
// or share that hangs never holds the window or the other requests. The main window owns one
// and hands it what it needs of the program list (TControlHost); the programs themselves are
// acted on through their watches, as the window's buttons act on them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "app/control/ControlPipe.h"
#include "app/control/ControlProtocol.h"
#include "app/control/MetricsFile.h"
#include "app/control/ProgramReport.h"
#include "app/watch/ProgramWatch.h"
#include "ui/PoolWork.h"
#include "ui/Timer.h"

// What the service needs of the window that holds the programs.
struct TControlHost {
    // The watched programs in list order.
    std::function<std::vector<TProgramWatch*>()> Programs;
    // Adds a program as "Add" does, with these settings; saved soon.
    std::function<void(const TProgramSettings& settings)> Add;
    // Removes the program at `index` as "Remove" does (its process keeps running); saved soon.
    std::function<void(size_t index)> Remove;
    // A setting changed (the metrics folder): saved soon.
    std::function<void()> SettingChanged;
    // The start history file.
    std::function<std::wstring()> HistoryPath;
    // Where errors go (the log).
    std::function<void(const std::wstring& message)> LogError;
};

class TControlService {
public:
    // Serves the pipe `pipeName` (empty: none, for a window without one).
    TControlService(TControlHost host, const std::wstring& pipeName);
    ~TControlService();
    TControlService(const TControlService&) = delete;
    TControlService& operator=(const TControlService&) = delete;

    // Answers one request line: at once, or through `reply` when its outcome comes.
    void Handle(const std::string& requestLine, const TControlPipe::TClientLevel& clientLevel, TControlPipe::TReply reply);

    // The metrics folder (empty: off); the file is written at once and then kept.
    void SetMetricsFolder(const std::wstring& folder);
    const std::wstring& MetricsFolder() const { return metrics_.Folder(); }
    // Writes the metrics file soon, off the GUI thread (the timer does so every period).
    void UpdateMetrics();
    // Removes the metrics file at Vivorin's normal end (the metrics file's own end, with the
    // service's, does so too); nothing is written after it.
    void EndMetrics();

    // What list and the metrics tell of each program now.
    std::vector<TProgramInfo> Report();

    TControlPipe* Pipe() { return pipe_.get(); }
    // Vivorin's own integrity level; a test may set it above the client's.
    unsigned long OwnLevel = 0;
    // The metrics file's period, and the waiting verbs' look at the life; a test may shorten them.
    unsigned MetricsMilliseconds = 5000;
    unsigned PollMilliseconds = 100;
    // How long `history`, `output` and `metrics FOLDER` wait for their file before they answer
    // that it gave no answer (the read or write goes on, alone); a test may shorten it.
    unsigned FileWaitMilliseconds = 5000;
    // The read of a file's end, on a thread of the pool; a test may put a read that hangs in its
    // place. Taken when a read begins.
    using TTailReader = std::function<bool(const std::wstring& path, std::uint64_t maxBytes, std::string& bytes,
                                           bool& cut, std::uint64_t& size)>;
    TTailReader ReadTail;

private:
    struct TWaiting {
        TProgramWatch* Program = nullptr;
        TVerb Verb = TVerb::Start;
        std::wstring Name;
        bool SawStop = false;  // restart: the stop has begun
        unsigned long long Deadline = 0;
        TControlPipe::TReply Reply;
    };

    TAnswer Answer(const TRequest& request, const TControlPipe::TReply& reply, bool& later);
    TAnswer Act(const TRequest& request, TProgramWatch& program, const std::wstring& name,
                const TControlPipe::TReply& reply, bool& later);
    TAnswer Add(const TRequest& request);
    TAnswer History(const TRequest& request, const TControlPipe::TReply& reply, bool& later);
    TAnswer Output(const TRequest& request, TProgramWatch& program, const std::wstring& name,
                   const TControlPipe::TReply& reply, bool& later);
    TAnswer Metrics(const TRequest& request, const TControlPipe::TReply& reply, bool& later);
    TProgramInfo Info(TProgramWatch& program, int offsetMinutes);
    // The outcome of a waiting verb, when its program's life shows it.
    std::optional<TAnswer> Outcome(TWaiting& waiting);
    void Poll();
    bool Listed(const TProgramWatch* program) const;

    // A file verb's answer, waiting for work on the pool, answered with `Late` at its deadline.
    struct TFileWait {
        unsigned Id = 0;
        unsigned long long Deadline = 0;
        std::wstring Late;
        TControlPipe::TReply Reply;
    };
    // The end of a file as one read found it.
    struct TTailRead {
        bool Read = false;
        std::string Bytes;
        bool Cut = false;
        std::uint64_t Size = 0;
    };
    using TTailAnswer = std::function<void(const TTailRead& read)>;
    // One file's reads: one at a time; the requests that come meanwhile share the next one.
    struct TFileReads {
        std::unique_ptr<TPoolWork> Work;
        std::uint64_t MaxBytes = 0;
        std::vector<TTailAnswer> Next;
    };
    unsigned AwaitFile(const TControlPipe::TReply& reply, std::wstring late);
    bool FileAwaited(unsigned id) const;
    void AnswerFile(unsigned id, const TAnswer& answer);
    void FileWaitsDue();
    void ReadTailSoon(const std::wstring& path, std::uint64_t maxBytes, TTailAnswer answer);
    void StartRead(const std::wstring& path, std::vector<TTailAnswer> answers);

    TControlHost host_;
    std::vector<TWaiting> waiting_;  // at most one per pipe instance
    TMetricsFile metrics_;
    std::unique_ptr<TTimer> metricsTimer_;
    std::unique_ptr<TTimer> pollTimer_;
    std::vector<TFileWait> fileWaits_;  // at most one per pipe instance
    unsigned fileWaitSerial_ = 0;
    std::unique_ptr<TTimer> fileWaitTimer_;
    std::map<std::wstring, TFileReads> reads_;  // idle ones swept at the next read
    std::unique_ptr<TControlPipe> pipe_;  // last: freed first, so no request comes to a half-gone service
};
