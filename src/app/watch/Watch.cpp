#include "app/watch/Watch.h"
#include <objbase.h>
#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include "app/history/HistoryText.h"
#include "app/process/ProcessExec.h"
#include "app/process/ProcessMatch.h"
#include "app/process/ShellExec.h"
#include "frame/AppData.h"
#include "io/SystemError.h"
#include "ui/LocalTime.h"

namespace {
const wchar_t kWatchClass[] = L"VivorinWatch";
// Posted by a wait when its process has ended; the serial names the start.
constexpr UINT kProcessEnded = WM_APP + 1;
// Posted by the thread of an elevated start when the prompt has been answered.
constexpr UINT kStartDone = WM_APP + 2;
// Posted by the wait on a process found running when it has ended; the serial names the find.
constexpr UINT kFoundEnded = WM_APP + 3;
// Posted by the wait on a relay when it has ended; the serial names the relay.
constexpr UINT kRelayEnded = WM_APP + 4;

// How a command line reads in the records: the quoted path, then the arguments.
std::wstring CommandText(const TStartRequest& request)
{
    std::wstring text = L"\"" + request.Path + L"\"";
    if (!request.Arguments.empty()) text += L" " + request.Arguments;
    if (!request.Folder.empty()) text += L" in " + request.Folder;
    if (request.AsAdmin) text += L", as admin";
    if (request.Capture && !request.AsAdmin) text += L", output to " + request.Output.Path;
    return text;
}

// Processes among `ids` with a top-level window that does not answer: a visible one, or for a
// process in `seenHung` any. IsHungAppWindow only looks at when the window's thread last took a
// message: it never waits for that program.
std::set<unsigned long> ProcessesWithHungWindows(const std::vector<unsigned long>& ids,
                                                 const std::set<unsigned long>& seenHung)
{
    struct TQuery {
        const std::vector<unsigned long>* Ids;
        const std::set<unsigned long>* SeenHung;
        std::set<unsigned long> Hung;
    } query{&ids, &seenHung, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) {
            auto* q = reinterpret_cast<TQuery*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(hwnd, &pid);
            if (std::find(q->Ids->begin(), q->Ids->end(), pid) != q->Ids->end() &&
                (::IsWindowVisible(hwnd) || q->SeenHung->contains(pid)) && ::IsHungAppWindow(hwnd))
                q->Hung.insert(pid);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&query));
    return query.Hung;
}

// `path` as the system writes a process's image path: full, with its long names.
std::wstring ImagePathForm(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    std::wstring longer(MAX_PATH, L'\0');
    length = ::GetLongPathNameW(full.c_str(), longer.data(), static_cast<DWORD>(longer.size()));
    if (length == 0 || length >= longer.size()) return full;
    longer.resize(length);
    return longer;
}

// Whether `process` runs from `imagePath` (in ImagePathForm), case ignored as the file system does.
bool RunsFrom(HANDLE process, const std::wstring& imagePath)
{
    std::wstring image(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    if (!::QueryFullProcessImageNameW(process, 0, image.data(), &size)) return false;
    return ::CompareStringOrdinal(image.c_str(), static_cast<int>(size), imagePath.c_str(),
                                  static_cast<int>(imagePath.size()), TRUE) == CSTR_EQUAL;
}

bool HasEnded(const UniqueHandle& process)
{
    return process && ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}
}  // namespace

// One started process: its handle, the wait on it, and what the records need.
struct TWatch::TStarted {
    UniqueHandle Process;
    HANDLE Wait = nullptr;
    HWND Window = nullptr;  // where the wait posts the end
    unsigned Serial = 0;
    unsigned long Id = 0;
    std::wstring Path;
    double StartedAt = 0;
    TDateTime StartedTime = 0;
    long long StartedUtc = 0;  // the same moment in UTC seconds, for reports in its own offset
    bool EndedByVivorin = false;
    // The job it and everything it starts run in; none for an elevated start.
    std::shared_ptr<TProcessJob> Job;

    ~TStarted()
    {
        // Waits for a callback that is running, so nothing touches this record after it is gone.
        if (Wait) ::UnregisterWaitEx(Wait, INVALID_HANDLE_VALUE);
    }

    // Runs on a thread of the pool: only posts, the GUI thread does the rest.
    static void CALLBACK Signalled(void* context, BOOLEAN)
    {
        const auto* started = static_cast<const TStarted*>(context);
        ::PostMessageW(started->Window, kProcessEnded, started->Serial, 0);
    }
};

// A process followed by its handle and one wait of the pool, which posts `Message` with its
// serial to the watch's window when it ends; the handle also keeps its id from passing to another.
struct TWatch::TWaited {
    UniqueHandle Process;
    HANDLE Wait = nullptr;
    HWND Window = nullptr;
    UINT Message = 0;
    unsigned Serial = 0;
    std::wstring Path;  // the program's

    ~TWaited()
    {
        if (Wait) ::UnregisterWaitEx(Wait, INVALID_HANDLE_VALUE);
    }

    // False when the wait could not be registered (nothing will be posted then).
    bool Follow()
    {
        if (::RegisterWaitForSingleObject(&Wait, Process.get(), &Signalled, this, INFINITE, WT_EXECUTEONLYONCE))
            return true;
        Wait = nullptr;
        return false;
    }

    // Runs on a thread of the pool: only posts, the GUI thread does the rest.
    static void CALLBACK Signalled(void* context, BOOLEAN)
    {
        const auto* waited = static_cast<const TWaited*>(context);
        ::PostMessageW(waited->Window, waited->Message, waited->Serial, 0);
    }
};

// A process of the program found running that this watch did not start: no walk is needed to
// learn its end.
struct TWatch::TFound : TWaited {};

// A captured program's relay, until it ends.
struct TWatch::TRelay : TWaited {
    std::wstring Output;  // the file
};

// An elevated start under way on its own thread. Shared with that thread, so either side may
// go first: a watch that is gone leaves the result (and its process handle) to be freed here.
struct TWatch::TPendingStart {
    TStartRequest Request;
    HWND Owner = nullptr;
    unsigned Serial = 0;
    std::mutex Lock;
    HWND Reply = nullptr;  // cleared when the watch goes
    TExecutableStart Result;
    double DoneAt = 0;  // when the prompt was answered: the program's run counts from there
};

TWatch::TWatch(const std::wstring& historyPath)
    : RelayPath(ExecutablePath()),
      window_(TOwnedWindow::OwnClass, kWatchClass, 0, 0, HWND_MESSAGE, [this](TMessage& msg) { return HandleMessage(msg); })
{
    if (historyPath.empty()) return;
    historyFile_ = THistoryFile::Shared(historyPath);
    historyFile_->OnError = [](const std::wstring& message) {
        if (AppData) AppData->LogError(message);
    };
}

TWatch::~TWatch()
{
    if (pending_) {
        const std::lock_guard lock(pending_->Lock);
        pending_->Reply = nullptr;
    }
    // Every wait is gone before the window it posts to. The relays write on without us.
    started_.clear();
    found_.reset();
    relays_.clear();
}

double TWatch::Clock()
{
    return static_cast<double>(::GetTickCount64()) / 1000.0;
}

void TWatch::Record(TLogVerb level, const std::wstring& event, const std::wstring& program, const std::wstring& details)
{
    if (AppData) {
        // Several programs share the log: every row names its own.
        const std::wstring row = std::wstring(ExeFileNamePart(program)) + L" - " + event + L": " + details;
        if (level >= lvWarnings)
            AppData->LogWarn(row);
        else
            AppData->LogInfo(row);
    }
    if (historyFile_) historyFile_->Append(Now(), event, program, details);
}

TStartOutcome TWatch::Start(const TStartRequest& request, HWND owner)
{
    if (pending_) return TStartOutcome::Pending;  // one prompt at a time; its answer decides
    const unsigned serial = nextSerial_++;
    latestSerial_ = serial;
    if (!request.AsAdmin) {
        // A job of its own, so a Stop or the hang check can end whatever it started; the job
        // ends nothing when Vivorin closes.
        auto job = std::make_shared<TProcessJob>();
        const TLaunchOptions options{request.Path,     request.Arguments,   request.Folder,  request.Window,
                                     request.Priority, request.Environment, request.Capture, RelayPath,
                                     request.Output};
        TProgramStart start = LaunchProgramInJob(options, *job);
        if (start.Program.Process && job->Contains(start.Program.Process.get())) nextJob_ = std::move(job);
        const bool started = Tried(request, start.Program, serial, Clock(), start.Refusal);
        nextJob_.reset();
        if (start.Relay) FollowRelay(std::move(start.Relay), request);
        return started ? TStartOutcome::Started : TStartOutcome::Failed;
    }
    if (!elevatedNoted_ && (request.Capture || !request.Environment.empty() || request.Priority != TLaunchPriority::Normal ||
                            request.Window != TLaunchWindow::Normal)) {
        // The shell starts it for us and hands over no handle of ours: no pipes, no block.
        elevatedNoted_ = true;
        Record(lvWarnings, L"As admin", request.Path,
               L"an elevated start is shown normally at normal priority, with Vivorin's variables and without "
               L"captured output");
    }
    auto pending = std::make_shared<TPendingStart>();
    pending->Request = request;
    pending->Owner = owner;
    pending->Serial = serial;
    pending->Reply = window_.Handle();
    try {
        // The prompt may stay up for minutes: waiting for it here would freeze every window.
        std::thread([pending] {
            const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            TExecutableStart start = RunElevatedProcess(pending->Request.Path, pending->Request.Arguments,
                                                        pending->Request.Folder, pending->Owner);
            if (SUCCEEDED(com)) ::CoUninitialize();
            const std::lock_guard lock(pending->Lock);
            pending->Result = std::move(start);
            pending->DoneAt = Clock();
            if (pending->Reply) ::PostMessageW(pending->Reply, kStartDone, 0, 0);
        }).detach();
    } catch (const std::system_error& error) {
        TExecutableStart start;
        start.Error = static_cast<unsigned long>(error.code().value());
        if (start.Error == 0) start.Error = ERROR_NOT_ENOUGH_MEMORY;
        return Tried(request, start, serial, Clock()) ? TStartOutcome::Started : TStartOutcome::Failed;
    }
    pending_ = std::move(pending);
    return TStartOutcome::Pending;
}

bool TWatch::Tried(const TStartRequest& request, TExecutableStart& start, unsigned serial, double now,
                   const std::wstring& refusal)
{
    if (request.Path != lastPath_) history_.QuickInRow = 0;
    lastPath_ = request.Path;
    history_.AnyStart = true;
    history_.LastStartAt = now;
    if (!start.Started()) {
        history_.QuickInRow = CountQuickStarts(history_.QuickInRow, true, 0, Spans);
        Record(lvWarnings, L"Start failed", request.Path,
               CommandText(request) + L": " +
                   (refusal.empty() ? SystemErrorMessage(start.Error) + L" (error " + std::to_wstring(start.Error) + L")"
                                    : refusal));
        return false;
    }
    Record(lvInfos, L"Started", request.Path, CommandText(request) + L", process " + std::to_wstring(start.Id));
    if (!start.Process) return true;  // nothing to wait on: the checks find out about it

    auto started = std::make_unique<TStarted>();
    started->Process = std::move(start.Process);
    started->Window = window_.Handle();
    started->Serial = serial;
    started->Id = start.Id;
    started->Path = request.Path;
    started->StartedAt = now;
    started->StartedTime = Now();
    started->StartedUtc = UtcSecondsNow();
    started->Job = std::move(nextJob_);
    // One wait, run once by the pool: no polling and no wake-up while the program runs.
    if (!::RegisterWaitForSingleObject(&started->Wait, started->Process.get(), &TStarted::Signalled, started.get(),
                                       INFINITE, WT_EXECUTEONLYONCE)) {
        started->Wait = nullptr;
        return true;  // the checks still see it by its name
    }
    started_.push_back(std::move(started));
    return true;
}

bool TWatch::HandleMessage(TMessage& msg)
{
    if (msg.Msg == kProcessEnded) {
        Ended(static_cast<unsigned>(msg.WParam));
    } else if (msg.Msg == kStartDone) {
        PendingDone();
    } else if (msg.Msg == kRelayEnded) {
        RelayEnded(static_cast<unsigned>(msg.WParam));
    } else if (msg.Msg == kFoundEnded) {
        if (found_ && found_->Serial == static_cast<unsigned>(msg.WParam)) {
            found_.reset();
            if (OnFoundEnded) OnFoundEnded();
        }
    } else {
        return false;
    }
    msg.Result = 0;
    return true;
}

void TWatch::PendingDone()
{
    if (!pending_) return;
    const std::shared_ptr<TPendingStart> pending = std::move(pending_);
    TExecutableStart start;
    double doneAt = 0;
    {
        const std::lock_guard lock(pending->Lock);
        start = std::move(pending->Result);
        doneAt = pending->DoneAt;
    }
    const bool started = Tried(pending->Request, start, pending->Serial, doneAt);
    if (OnStartDone) OnStartDone(started);
}

void TWatch::Ended(unsigned serial)
{
    const auto it = std::find_if(started_.begin(), started_.end(), [&](const auto& s) { return s->Serial == serial; });
    if (it == started_.end()) return;
    // Out of the list before anything is called, so a handler may start the next one.
    const std::unique_ptr<TStarted> started = std::move(*it);
    started_.erase(it);

    TProcessEnd end;
    end.Path = started->Path;
    end.Id = started->Id;
    end.RanSeconds = Clock() - started->StartedAt;
    end.Latest = started->Serial == latestSerial_;
    end.EndedByVivorin = started->EndedByVivorin;
    DWORD code = 0;
    if (::GetExitCodeProcess(started->Process.get(), &code)) end.ExitCode = code;
    // The end of an earlier start says nothing about how the latest one fares.
    if (end.Latest && end.Path == lastPath_)
        history_.QuickInRow = CountQuickStarts(history_.QuickInRow, false, end.RanSeconds, Spans);
    hung_.erase(end.Id);
    cannotEnd_.erase(end.Id);
    Record(lvInfos, L"Ended", end.Path,
           L"process " + std::to_wstring(end.Id) + L", exit code " +
               (end.ExitCode ? ExitCodeText(*end.ExitCode) : std::wstring(L"unknown")) + L", ran " +
               DurationText(end.RanSeconds));
    if (OnProcessEnded) OnProcessEnded(end);
}

void TWatch::FollowRelay(UniqueHandle process, const TStartRequest& request)
{
    auto relay = std::make_unique<TRelay>();
    relay->Process = std::move(process);
    relay->Window = window_.Handle();
    relay->Message = kRelayEnded;
    relay->Serial = nextSerial_++;
    relay->Path = request.Path;
    relay->Output = request.Output.Path;
    // Not followed, it writes all the same; only a failure would go unsaid.
    if (!relay->Follow()) return;
    relays_.push_back(std::move(relay));
}

void TWatch::RelayEnded(unsigned serial)
{
    const auto it = std::find_if(relays_.begin(), relays_.end(), [&](const auto& r) { return r->Serial == serial; });
    if (it == relays_.end()) return;
    const std::unique_ptr<TRelay> relay = std::move(*it);
    relays_.erase(it);
    DWORD code = 0;
    // Its exit code is the error of the last write that failed; the file says what was lost.
    if (::GetExitCodeProcess(relay->Process.get(), &code) && code != 0)
        Record(lvWarnings, L"Output", relay->Path,
               L"could not always write " + relay->Output + L": " + SystemErrorMessage(code) + L" (error " +
                   std::to_wstring(code) + L")");
}

void TWatch::HandleEndsNow()
{
    // Serials first: each end may change the list (a handler may start the next process).
    std::vector<unsigned> ended;
    for (const auto& started : started_)
        if (HasEnded(started->Process)) ended.push_back(started->Serial);
    // The message still queued for each finds no record later and is let go.
    for (const unsigned serial : ended) Ended(serial);
}

const TWatch::TStarted* TWatch::LiveStartFrom(const std::wstring& path) const
{
    for (auto it = started_.rbegin(); it != started_.rend(); ++it)
        if ((*it)->Path == path && ::WaitForSingleObject((*it)->Process.get(), 0) == WAIT_TIMEOUT) return it->get();
    return nullptr;
}

bool TWatch::IsRunning(const std::wstring& path)
{
    if (LiveStartFrom(path)) return true;
    if (found_ && found_->Path == path && !HasEnded(found_->Process)) return true;
    found_.reset();
    const std::vector<unsigned long> ids = ProcessIdsOf(path);
    if (!ids.empty()) Find(path, ids);
    return !ids.empty();
}

HANDLE TWatch::FoundProcess(const std::wstring& path) const
{
    return found_ && found_->Path == path && !HasEnded(found_->Process) ? found_->Process.get() : nullptr;
}

std::vector<UniqueHandle> TWatch::OpenProcessesAt(const std::wstring& path, int& elsewhere, std::wstring& failure) const
{
    std::vector<UniqueHandle> opened;
    elsewhere = 0;
    const bool named = ExeFileNamePart(path).size() != path.size();
    const std::wstring imagePath = named ? ImagePathForm(path) : std::wstring();
    for (const unsigned long id : ProcessIdsOf(path)) {
        UniqueHandle process(
            ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
        if (!process) {
            const unsigned long error = ::GetLastError();
            // Its path is still worth knowing: it may run from elsewhere.
            const UniqueHandle look(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
            if (named && look && !RunsFrom(look.get(), imagePath)) {
                ++elsewhere;
                continue;
            }
            failure = L"process " + std::to_wstring(id) + L" not ended: " + SystemErrorMessage(error);
            continue;
        }
        if (named && !RunsFrom(process.get(), imagePath)) {
            ++elsewhere;
            continue;
        }
        opened.push_back(std::move(process));
    }
    return opened;
}

bool TWatch::Find(const std::wstring& path, const std::vector<unsigned long>& ids)
{
    for (const unsigned long id : ids) {
        // Enough to read its memory and end it; an elevated process grants less, which still
        // lets its end be waited for.
        UniqueHandle process(::OpenProcess(
            SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, id));
        if (!process) process.reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
        if (!process || HasEnded(process)) continue;
        auto found = std::make_unique<TFound>();
        found->Process = std::move(process);
        found->Window = window_.Handle();
        found->Message = kFoundEnded;
        found->Serial = nextSerial_++;
        found->Path = path;
        if (!found->Follow()) continue;
        found_ = std::move(found);
        return true;
    }
    return false;
}

bool TWatch::RunningSince(const std::wstring& path, TDateTime& since) const
{
    const TStarted* started = LiveStartFrom(path);
    if (started) since = started->StartedTime;
    return started != nullptr;
}

bool TWatch::RunningSinceUtc(const std::wstring& path, long long& utcSeconds) const
{
    const TStarted* started = LiveStartFrom(path);
    if (started) utcSeconds = started->StartedUtc;
    return started != nullptr;
}

bool TWatch::LiveStart(const std::wstring& path, HANDLE& process, std::shared_ptr<TProcessJob>& job) const
{
    const TStarted* started = LiveStartFrom(path);
    if (!started) return false;
    process = started->Process.get();
    job = started->Job;
    return true;
}

void TWatch::MarkEndedByVivorin(const std::wstring& path)
{
    for (const auto& started : started_)
        if (started->Path == path) started->EndedByVivorin = true;
}

void TWatch::RecordBackoff(const std::wstring& path, const std::wstring& text)
{
    Record(lvWarnings, L"Back-off", path, text);
}

void TWatch::ForgetHung()
{
    hung_.clear();
}

void TWatch::DropGoneHung()
{
    std::erase_if(hung_, [](const auto& entry) { return HasEnded(entry.second.Process); });
    std::erase_if(cannotEnd_, [](const auto& entry) { return HasEnded(entry.second); });
}

int TWatch::CheckHung(const std::wstring& path)
{
    const double now = Clock();
    DropGoneHung();
    const std::vector<unsigned long> ids = ProcessIdsOf(path);
    // A process whose handle could not be had is known by its id alone: once its id is no longer
    // among the program's processes, it is gone.
    std::erase_if(cannotEnd_, [&](const auto& entry) {
        return !entry.second && std::find(ids.begin(), ids.end(), entry.first) == ids.end();
    });
    std::set<unsigned long> seen;
    for (const auto& entry : hung_) seen.insert(entry.first);
    const std::set<unsigned long> hung = ProcessesWithHungWindows(ids, seen);
    // Only an unbroken run of hung checks counts: a window that answered in between starts over.
    // (Records of another program's processes wait for that program's check.)
    std::erase_if(hung_, [&](const auto& entry) {
        const bool ours = std::find(ids.begin(), ids.end(), entry.first) != ids.end();
        return ours ? !hung.contains(entry.first) : !entry.second.Process;
    });
    int ended = 0;
    for (unsigned long id : hung) {
        if (cannotEnd_.contains(id)) continue;  // reported once, left alone while it lives
        const auto it = hung_.find(id);
        if (it == hung_.end()) {
            THung record;
            record.Process.reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
            record.FirstSeenAt = now;
            hung_.emplace(id, std::move(record));
            continue;
        }
        if (!HungLongEnough(it->second.FirstSeenAt, now, Spans)) continue;
        const double hungSeconds = now - it->second.FirstSeenAt;
        unsigned long error = 0;
        if (EndHungProcess(path, id, hungSeconds, error)) {
            ++ended;
        } else {
            // An elevated program cannot be ended from here; saying so at every check would
            // flood the log.
            Record(lvWarnings, L"Not responding", path,
                   L"process " + std::to_wstring(id) + L" does not respond and cannot be ended: " +
                       SystemErrorMessage(error));
            cannotEnd_.emplace(id, std::move(it->second.Process));
        }
        hung_.erase(it);
    }
    return ended;
}

bool TWatch::EndHungProcess(const std::wstring& path, unsigned long processId, double hungSeconds,
                            unsigned long& error)
{
    const UniqueHandle handle(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    std::shared_ptr<TProcessJob> job;
    for (const auto& started : started_)
        if (started->Id == processId) {
            started->EndedByVivorin = true;
            job = started->Job;
        }
    // Everything it started goes with it, so a restart leaves nothing behind.
    int jobEnded = 0;
    const bool ended = handle && ((job && job->TerminateAll(1, jobEnded)) || ::TerminateProcess(handle.get(), 1));
    if (!ended) {
        error = ::GetLastError();
        for (const auto& started : started_)
            if (started->Id == processId) started->EndedByVivorin = false;
        return false;
    }
    // Briefly, so the check that follows sees it gone; never long enough to freeze this window.
    ::WaitForSingleObject(handle.get(), 50);
    Record(lvWarnings, L"Not responding", path,
           L"process " + std::to_wstring(processId) + L" did not respond for " + DurationText(hungSeconds) +
               L" and was ended");
    return true;
}
