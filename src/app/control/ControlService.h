#pragma once
// What vivorinctl asks of Vivorin, done on the GUI thread: the control pipe's requests read and
// answered against the watched programs (list, status, start, stop, restart, add, remove,
// history, output, metrics), the answers of the verbs that wait given when the program's life
// reaches the outcome, and the metrics file kept. A client of the supervisor, as the main window
// is: the list is asked of it and changed through it; the programs themselves are acted on through
// their watches, as the window's buttons act on them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "app/control/ControlPipe.h"
#include "app/control/ControlProtocol.h"
#include "app/control/MetricsFile.h"
#include "app/control/ProgramReport.h"
#include "app/supervisor/Supervisor.h"
#include "app/watch/ProgramWatch.h"
#include "ui/Timer.h"

class TControlService {
public:
    // Serves the pipe `pipeName` (empty: none, for a window without one) for the programs of
    // `supervisor`, which outlives it.
    TControlService(TSupervisor& supervisor, const std::wstring& pipeName);
    ~TControlService();
    TControlService(const TControlService&) = delete;
    TControlService& operator=(const TControlService&) = delete;

    // Answers one request line: at once, or through `reply` when its outcome comes.
    void Handle(const std::string& requestLine, const TControlPipe::TClientLevel& clientLevel, TControlPipe::TReply reply);

    // The metrics folder (empty: off); the file is written at once and then kept.
    void SetMetricsFolder(const std::wstring& folder);
    const std::wstring& MetricsFolder() const { return metrics_.Folder(); }
    // Writes the metrics file now when its text changed (the timer does so every period).
    void UpdateMetrics();

    // What list and the metrics tell of each program now.
    std::vector<TProgramInfo> Report();

    TControlPipe* Pipe() { return pipe_.get(); }
    // Vivorin's own integrity level; a test may set it above the client's.
    unsigned long OwnLevel = 0;
    // The metrics file's period, and the waiting verbs' look at the life; a test may shorten them.
    unsigned MetricsMilliseconds = 5000;
    unsigned PollMilliseconds = 100;

private:
    struct TWaiting {
        TProgramWatch* Program = nullptr;
        TVerb Verb = TVerb::Start;
        std::wstring Name;
        bool SawStop = false;  // restart: the stop has begun
        bool StopAfterStart = false;  // stop: asked while an elevation prompt was up
        unsigned long long Deadline = 0;
        TControlPipe::TReply Reply;
    };

    TAnswer Answer(const TRequest& request, const TControlPipe::TReply& reply, bool& later);
    TAnswer Act(const TRequest& request, TProgramWatch& program, const std::wstring& name,
                const TControlPipe::TReply& reply, bool& later);
    // A stop asked while the program's elevation prompt is up: done once the prompt is answered.
    TAnswer StopAfterStart(const TRequest& request, TProgramWatch& program, const std::wstring& name,
                           const TControlPipe::TReply& reply, bool& later);
    TAnswer Add(const TRequest& request);
    TAnswer History(const TRequest& request);
    TAnswer Output(const TRequest& request, TProgramWatch& program, const std::wstring& name);
    TAnswer Metrics(const TRequest& request);
    TProgramInfo Info(TProgramWatch& program, int offsetMinutes);
    // The outcome of a waiting verb, when its program's life shows it.
    std::optional<TAnswer> Outcome(TWaiting& waiting);
    void Poll();
    bool Listed(const TProgramWatch* program) const;

    void LogError(const std::wstring& message) const;

    TSupervisor& supervisor_;
    // At most one per pipe instance, and one stop per program asked for without waiting.
    std::vector<TWaiting> waiting_;
    TMetricsFile metrics_;
    std::unique_ptr<TTimer> metricsTimer_;
    std::unique_ptr<TTimer> pollTimer_;
    std::unique_ptr<TControlPipe> pipe_;  // last: freed first, so no request comes to a half-gone service
};
