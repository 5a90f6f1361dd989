#pragma once
// The processes of the watched program that this program started, and what is learnt from
// them: each keeps its handle and one wait on it, which reports its end to the GUI thread at
// once; every start, failed start and end is recorded in the log and the start history; the
// quick starts in a row are counted for the back-off; and processes whose windows stopped
// answering are found and ended. The decisions themselves are in WatchRules.
#include <windows.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "app/history/HistoryFile.h"
#include "app/process/ProcessJob.h"
#include "app/process/ProgramLaunch.h"
#include "app/watch/WatchRules.h"
#include "io/Executables.h"
#include "log/LogVerb.h"
#include "ui/DateTime.h"
#include "ui/Handles.h"
#include "ui/OwnedWindow.h"

struct TStartRequest {
    std::wstring Path;
    std::wstring Arguments;  // passed on as typed, after the quoted path
    std::wstring Folder;     // the program's current folder; empty: inherited
    bool AsAdmin = false;    // through the elevation prompt
    // Its window, priority, variables and captured output (see TLaunchOptions; the relay's path
    // and the output's handles come from the watch).
    TLaunchWindow Window = TLaunchWindow::Normal;
    TLaunchPriority Priority = TLaunchPriority::Normal;
    std::wstring Environment;
    bool Capture = false;
    TRelayArgs Output;
};

// A started process that has ended.
struct TProcessEnd {
    std::wstring Path;  // the path it was started from
    unsigned long Id = 0;
    std::optional<unsigned long> ExitCode;  // empty when Windows would not tell
    double RanSeconds = 0;
    // Its start was the latest start tried: only then does its end count for the back-off or
    // bring a start at once.
    bool Latest = false;
    // Vivorin ended it (a hung window, a Stop): its exit code says nothing of how it closed.
    bool EndedByVivorin = false;
};

enum class TStartOutcome { Started, Failed, Pending };

class TWatch {
public:
    // `historyPath`: the start history file, written through its one shared writer; empty keeps
    // the records in the log alone.
    explicit TWatch(const std::wstring& historyPath);
    ~TWatch();
    TWatch(const TWatch&) = delete;
    TWatch& operator=(const TWatch&) = delete;

    // Seconds on a monotonic clock, the one all of the watch's times are on.
    static double Clock();

    // Starts the program and records the start, or the failure with Windows' reason. A failure
    // counts as a quick start. A start through the elevation prompt runs on a thread of its own,
    // with the prompt owned by `owner`, so this thread keeps answering its windows: it returns
    // Pending, and OnStartDone reports how it went.
    TStartOutcome Start(const TStartRequest& request, HWND owner = nullptr);
    // An elevated start is waiting for its prompt.
    bool StartPending() const { return pending_ != nullptr; }
    std::function<void(bool started)> OnStartDone;

    // Whether a process with the file name of `path` runs. While a process that this watch
    // started from that very path, or the one it found running, is alive, that answers it
    // without a walk of all processes. A process the walk finds is kept from then on (its
    // handle and one wait), so its end is learnt at once: OnFoundEnded.
    bool IsRunning(const std::wstring& path);
    // Whether a live process this watch started from `path` is waited on: its end is learnt at
    // once, with no check.
    bool Waits(const std::wstring& path) const { return LiveStartFrom(path) != nullptr; }
    // The process of `path` found running that this watch did not start, while it lives.
    HANDLE FoundProcess(const std::wstring& path) const;
    // The processes running from exactly `path` (the whole path, case ignored; a path without a
    // folder names its file alone), each opened to be stopped: a stop of a program this watch did
    // not start ends these, never another program of the same file name. Those of the name that
    // run from elsewhere are counted in `elsewhere`; one of the path that cannot be opened is
    // named in `failure`.
    std::vector<UniqueHandle> OpenProcessesAt(const std::wstring& path, int& elsewhere, std::wstring& failure) const;
    // Called on the GUI thread when the process found running has ended.
    std::function<void()> OnFoundEnded;

    // The live process started last from `path`, if any: when it started (local time).
    bool RunningSince(const std::wstring& path, TDateTime& since) const;
    // The same start as a UTC moment (seconds since 1970).
    bool RunningSinceUtc(const std::wstring& path, long long& utcSeconds) const;

    const TStartHistory& History() const { return history_; }
    // Run now, a changed setting, the restart option ticked: the quick starts are forgotten.
    void EndBackoff() { history_.QuickInRow = 0; }
    // Records that the next start waits for the back-off.
    void RecordBackoff(const std::wstring& path, const std::wstring& text);

    // Looks at the top-level windows of every process with the file name of `path`: a process
    // whose visible window has not answered over checks Spans.HungSeconds apart is ended and
    // recorded; one that cannot be ended is recorded once as a warning and left alone. A window
    // already seen hung still counts once hidden (Windows hides a frozen window behind a ghost
    // copy when the user clicks it). Asks nothing that waits for the other program. Returns how
    // many were ended.
    int CheckHung(const std::wstring& path);
    // The check is off: nothing seen so far counts towards the next time.
    void ForgetHung();
    // Hung processes being followed (each with a handle, so its id cannot pass to another).
    size_t HungRecordCount() const { return hung_.size() + cannotEnd_.size(); }

    // Called on the GUI thread as soon as a started process has ended, after it was recorded
    // and counted.
    std::function<void(const TProcessEnd& end)> OnProcessEnded;

    // Handles now the end of every started process that has ended but whose reported end has
    // not come yet (its wait fired, its message still queued): a check that follows sees it as
    // an end, never as a program that is merely not running.
    void HandleEndsNow();

    // How many started processes are still watched (each with its handle and wait).
    size_t WatchedCount() const { return started_.size(); }

    // The processes started from `path` are about to be ended by Vivorin itself.
    void MarkEndedByVivorin(const std::wstring& path);
    // The live process started last from `path` and the job it and all it started run in (none
    // for an elevated start): what a Stop ends. False when no process of ours runs.
    bool LiveStart(const std::wstring& path, HANDLE& process, std::shared_ptr<TProcessJob>& job) const;
    // One record in the log and the start history, naming the program by its path.
    void Record(TLogVerb level, const std::wstring& event, const std::wstring& program, const std::wstring& details);

    TWatchSpans Spans;
    // The relay a captured program's output goes through: this executable in its relay mode
    // (a test names Vivorin.exe). The watch follows each relay it started with its handle and one
    // wait until it ends: one that could not write says so then, once, in the log.
    std::wstring RelayPath;

private:
    struct TStarted;
    struct TWaited;
    struct TRelay;
    struct TPendingStart;
    struct TFound;
    struct THung {
        UniqueHandle Process;  // held, so the id is not given to another process meanwhile
        double FirstSeenAt = 0;
    };

    // The last started process from `path` that is still alive, if any.
    const TStarted* LiveStartFrom(const std::wstring& path) const;
    bool HandleMessage(TMessage& msg);
    // Keeps the first process of `ids` that can be opened; false when none can.
    bool Find(const std::wstring& path, const std::vector<unsigned long>& ids);
    // Records and follows a start that has been tried, at `now` on Clock(); true when it started.
    // A failed start's record gives `refusal` when there is one, else Windows' error message.
    bool Tried(const TStartRequest& request, TExecutableStart& start, unsigned serial, double now,
               const std::wstring& refusal = {});
    void PendingDone();
    void Ended(unsigned serial);
    // Follows a captured program's relay until it ends.
    void FollowRelay(UniqueHandle relay, const TStartRequest& request);
    void RelayEnded(unsigned serial);
    // Ends a hung process; false when it may not be ended.
    bool EndHungProcess(const std::wstring& path, unsigned long processId, double hungSeconds, unsigned long& error);
    // Drops the records of processes that are gone.
    void DropGoneHung();

    // Shared with every other watch of this history file.
    std::shared_ptr<THistoryFile> historyFile_;
    TStartHistory history_;
    std::wstring lastPath_;  // the path of the last start: the back-off counts its ends
    unsigned nextSerial_ = 1;
    unsigned latestSerial_ = 0;  // the last start tried, failed ones included
    std::vector<std::unique_ptr<TStarted>> started_;
    std::shared_ptr<TPendingStart> pending_;
    std::unique_ptr<TFound> found_;  // the program's process found running, not started here
    std::vector<std::unique_ptr<TRelay>> relays_;
    bool elevatedNoted_ = false;  // the log was told once what an elevated start leaves out
    std::shared_ptr<TProcessJob> nextJob_;  // the job of the start being recorded
    std::map<unsigned long, THung> hung_;               // process id -> first check that saw it hung
    std::map<unsigned long, UniqueHandle> cannotEnd_;  // hung processes already reported as such
    // A message-only window: the waits post the ends to it, so they are handled on this thread.
    TOwnedWindow window_;
};
