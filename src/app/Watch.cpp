#include "app/Watch.h"
#include <algorithm>
#include "app/HistoryText.h"
#include "app/ProcessExec.h"
#include "app/ProcessMatch.h"
#include "app/ShellExec.h"
#include "frame/AppData.h"
#include "io/SystemError.h"
#include "ui/LocalTime.h"

namespace {
const wchar_t kWatchClass[] = L"VivorinWatch";
// Posted by a wait when its process has ended; the serial names the start.
constexpr UINT kProcessEnded = WM_APP + 1;

// How a command line reads in the records: the quoted path, then the arguments.
std::wstring CommandText(const TStartRequest& request)
{
    std::wstring text = L"\"" + request.Path + L"\"";
    if (!request.Arguments.empty()) text += L" " + request.Arguments;
    if (!request.Folder.empty()) text += L" in " + request.Folder;
    if (request.AsAdmin) text += L", as admin";
    return text;
}

// Processes whose visible top-level windows do not answer, among `ids`. IsHungAppWindow only
// looks at when the window's thread last took a message: it never waits for that program.
std::set<unsigned long> ProcessesWithHungWindows(const std::vector<unsigned long>& ids)
{
    struct TQuery {
        const std::vector<unsigned long>* Ids;
        std::set<unsigned long> Hung;
    } query{&ids, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) {
            auto* q = reinterpret_cast<TQuery*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(hwnd, &pid);
            if (std::find(q->Ids->begin(), q->Ids->end(), pid) != q->Ids->end() && ::IsWindowVisible(hwnd) &&
                ::IsHungAppWindow(hwnd))
                q->Hung.insert(pid);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&query));
    return query.Hung;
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

TWatch::TWatch(const std::wstring& historyPath)
    : window_(TOwnedWindow::OwnClass, kWatchClass, 0, 0, HWND_MESSAGE, [this](TMessage& msg) { return HandleMessage(msg); })
{
    if (historyPath.empty()) return;
    historyFile_ = std::make_unique<THistoryFile>(historyPath);
    historyFile_->OnError = [](const std::wstring& message) {
        if (AppData) AppData->LogError(message);
    };
}

TWatch::~TWatch()
{
    // Every wait is gone before the window it posts to.
    started_.clear();
}

double TWatch::Clock()
{
    return static_cast<double>(::GetTickCount64()) / 1000.0;
}

void TWatch::Record(TLogVerb level, const std::wstring& event, const std::wstring& details)
{
    if (AppData) {
        const std::wstring row = event + L": " + details;
        if (level >= lvWarnings)
            AppData->LogWarn(row);
        else
            AppData->LogInfo(row);
    }
    if (historyFile_) historyFile_->Append(Now(), event, details);
}

bool TWatch::Start(const TStartRequest& request)
{
    TExecutableStart start = request.AsAdmin
                                 ? RunElevatedProcess(request.Path, request.Arguments, request.Folder, nullptr)
                                 : LaunchProcess(request.Path, request.Arguments, request.Folder, SW_SHOWNORMAL);
    const double now = Clock();
    if (request.Path != lastPath_) history_.QuickInRow = 0;
    lastPath_ = request.Path;
    history_.AnyStart = true;
    history_.LastStartAt = now;
    if (!start.Started()) {
        history_.QuickInRow = CountQuickStarts(history_.QuickInRow, true, 0);
        Record(lvWarnings, L"Start failed",
               CommandText(request) + L": " + SystemErrorMessage(start.Error) + L" (error " +
                   std::to_wstring(start.Error) + L")");
        return false;
    }
    Record(lvInfos, L"Started", CommandText(request) + L", process " + std::to_wstring(start.Id));
    if (!start.Process) return true;  // nothing to wait on: the checks find out about it

    auto started = std::make_unique<TStarted>();
    started->Process = std::move(start.Process);
    started->Window = window_.Handle();
    started->Serial = nextSerial_++;
    started->Id = start.Id;
    started->Path = request.Path;
    started->StartedAt = now;
    started->StartedTime = Now();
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
    if (msg.Msg != kProcessEnded) return false;
    Ended(static_cast<unsigned>(msg.WParam));
    msg.Result = 0;
    return true;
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
    DWORD code = 0;
    if (::GetExitCodeProcess(started->Process.get(), &code)) end.ExitCode = code;
    if (end.Path == lastPath_) history_.QuickInRow = CountQuickStarts(history_.QuickInRow, false, end.RanSeconds);
    hungSince_.erase(end.Id);
    Record(lvInfos, L"Ended",
           L"process " + std::to_wstring(end.Id) + L", exit code " + ExitCodeText(end.ExitCode) + L", ran " +
               DurationText(end.RanSeconds));
    if (OnProcessEnded) OnProcessEnded(end);
}

const TWatch::TStarted* TWatch::LiveStartFrom(const std::wstring& path) const
{
    for (auto it = started_.rbegin(); it != started_.rend(); ++it)
        if ((*it)->Path == path && ::WaitForSingleObject((*it)->Process.get(), 0) == WAIT_TIMEOUT) return it->get();
    return nullptr;
}

bool TWatch::IsRunning(const std::wstring& path) const
{
    return LiveStartFrom(path) != nullptr || IsProcessRunning(path);
}

bool TWatch::RunningSince(const std::wstring& path, TDateTime& since) const
{
    const TStarted* started = LiveStartFrom(path);
    if (started) since = started->StartedTime;
    return started != nullptr;
}

void TWatch::RecordBackoff(const std::wstring& text)
{
    Record(lvWarnings, L"Back-off", text);
}

int TWatch::CheckHung(const std::wstring& path)
{
    const double now = Clock();
    const std::set<unsigned long> hung = ProcessesWithHungWindows(ProcessIdsOf(path));
    // Only an unbroken run of hung checks counts.
    std::erase_if(hungSince_, [&](const auto& entry) { return !hung.contains(entry.first); });
    int ended = 0;
    for (unsigned long id : hung) {
        const auto [it, first] = hungSince_.try_emplace(id, now);
        if (first || !HungLongEnough(it->second, now)) continue;
        const double hungSeconds = now - it->second;
        if (EndHungProcess(id, hungSeconds)) {
            hungSince_.erase(id);
            ++ended;
        }
    }
    return ended;
}

bool TWatch::EndHungProcess(unsigned long processId, double hungSeconds)
{
    const std::wstring process = L"process " + std::to_wstring(processId);
    const UniqueHandle handle(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    if (!handle || !::TerminateProcess(handle.get(), 1)) {
        const DWORD error = ::GetLastError();
        // An elevated program cannot be ended from here; saying so at every check would flood the log.
        if (cannotEnd_.insert(processId).second)
            Record(lvWarnings, L"Not responding",
                   process + L" does not respond and cannot be ended: " + SystemErrorMessage(error));
        return false;
    }
    // Briefly, so the check that follows sees it gone; never long enough to freeze this window.
    ::WaitForSingleObject(handle.get(), 50);
    Record(lvWarnings, L"Not responding",
           process + L" did not respond for " + DurationText(hungSeconds) + L" and was ended");
    return true;
}
