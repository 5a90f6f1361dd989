#include "app/process/StopSequence.h"
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {
const wchar_t kStopClass[] = L"VivorinStop";
// Posted by the wait when the process has ended; the serial names the stop.
constexpr UINT kStopProcessEnded = WM_APP + 1;
constexpr UINT_PTR kWaitTimer = 1;
constexpr DWORD kEndedWaitMilliseconds = 100;

double Clock()
{
    return static_cast<double>(::GetTickCount64()) / 1000.0;
}

// While this process is joined to another's console for a moment, no event of that console is
// meant for it: the default handling would end Vivorin.
BOOL WINAPI IgnoreConsoleEvent(DWORD)
{
    return TRUE;
}

// The window of the console that process `id` uses, if any. Only a process without a console
// of its own can join another's to ask; Vivorin, a GUI program, has none. It leaves that console
// before anything is sent to it, so the close event never reaches Vivorin.
HWND ConsoleWindowOf(unsigned long id)
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetConsoleCtrlHandler(IgnoreConsoleEvent, TRUE);
    HWND window = nullptr;
    if (::AttachConsole(id)) {
        window = ::GetConsoleWindow();
        ::FreeConsole();
        // Joining may have set the standard handles to that console's.
        ::SetStdHandle(STD_INPUT_HANDLE, input);
        ::SetStdHandle(STD_OUTPUT_HANDLE, output);
        ::SetStdHandle(STD_ERROR_HANDLE, error);
    }
    ::SetConsoleCtrlHandler(IgnoreConsoleEvent, FALSE);
    return window;
}

// Posts WM_CLOSE to the visible top-level windows without owner of the processes `ids` (an owned
// window goes with its owner) and to the console window of process `consoleOf`. Posted, never
// sent: a program that does not answer must not hold up Vivorin. Returns how many were asked.
int AskToClose(const std::vector<unsigned long>& ids, unsigned long consoleOf)
{
    struct TQuery {
        const std::vector<unsigned long>* Ids;
        std::set<HWND> Windows;
    } query{&ids, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) {
            auto* q = reinterpret_cast<TQuery*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(hwnd, &pid);
            if (std::find(q->Ids->begin(), q->Ids->end(), pid) != q->Ids->end() && ::IsWindowVisible(hwnd) &&
                !::GetWindow(hwnd, GW_OWNER))
                q->Windows.insert(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&query));
    // Its console's window belongs to the console host, which may be in no job of ours (and
    // closing it is how a console program is told to close); in a job it is found above too.
    if (const HWND console = ConsoleWindowOf(consoleOf)) query.Windows.insert(console);
    int asked = 0;
    for (const HWND window : query.Windows)
        if (::PostMessageW(window, WM_CLOSE, 0, 0)) ++asked;
    return asked;
}
}  // namespace

TStopSequence::TStopSequence()
    : window_(TOwnedWindow::OwnClass, kStopClass, 0, 0, HWND_MESSAGE, [this](TMessage& msg) { return HandleMessage(msg); })
{
}

TStopSequence::~TStopSequence()
{
    Disarm();
}

bool TStopSequence::Start(HANDLE process, std::shared_ptr<TProcessJob> job, double waitSeconds)
{
    if (running_ || !window_.Handle()) return false;
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return false;
    process_.reset(copy);
    processId_ = ::GetProcessId(process_.get());
    job_ = job && job->Contains(process_.get()) ? std::move(job) : nullptr;
    waitSeconds_ = waitSeconds >= 0 ? std::min(waitSeconds, 24.0 * 3600) : 0;  // a NaN too
    startedAt_ = Clock();
    outcome_ = {};
    outcome_.ProcessOnly = !job_;

    if (::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT)
        outcome_.WindowsAsked = AskToClose(job_ ? job_->ProcessIds() : std::vector<unsigned long>{processId_}, processId_);

    // One wait, run once: it fires at once for a process that has already ended. Without it
    // the timer still comes, and finds out then.
    context_.Window = window_.Handle();
    ++context_.Serial;
    if (!::RegisterWaitForSingleObject(&wait_, process_.get(), &TStopSequence::Signalled, &context_, INFINITE,
                                       WT_EXECUTEONLYONCE))
        wait_ = nullptr;
    const double milliseconds = std::ceil(waitSeconds_ * 1000);
    ::SetTimer(window_.Handle(), kWaitTimer, std::max<UINT>(USER_TIMER_MINIMUM, static_cast<UINT>(milliseconds)), nullptr);
    running_ = true;
    return true;
}

void CALLBACK TStopSequence::Signalled(void* context, BOOLEAN)
{
    // A thread of the pool: it only posts, the GUI thread does the rest.
    const auto* wait = static_cast<const TWaitContext*>(context);
    ::PostMessageW(wait->Window, kStopProcessEnded, wait->Serial, 0);
}

bool TStopSequence::HandleMessage(TMessage& msg)
{
    if (msg.Msg == kStopProcessEnded) {
        // A stale post from an earlier stop is let go.
        if (running_ && static_cast<unsigned>(msg.WParam) == context_.Serial) Finish(true);
    } else if (msg.Msg == WM_TIMER && msg.WParam == kWaitTimer) {
        // It may have ended just now, its post still on the way.
        if (running_) Finish(::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0);
    } else {
        return false;
    }
    msg.Result = 0;
    return true;
}

void TStopSequence::Disarm()
{
    if (window_.Handle()) ::KillTimer(window_.Handle(), kWaitTimer);
    // Waits for a callback that is running, so none posts after this.
    if (wait_) ::UnregisterWaitEx(std::exchange(wait_, nullptr), INVALID_HANDLE_VALUE);
}

void TStopSequence::Finish(bool closed)
{
    Disarm();
    TStopOutcome outcome = outcome_;
    outcome.Closed = closed;
    outcome.Seconds = closed ? Clock() - startedAt_ : waitSeconds_;
    bool ok = true;
    if (job_ && closed) {
        // What it started and left running goes now.
        std::vector<unsigned long> left = job_->ProcessIds();
        std::erase(left, processId_);
        int ended = 0;
        if (!left.empty()) {
            ok = job_->TerminateAll(kStoppedExitCode, ended);
            outcome.ProcessesEnded = ok ? static_cast<int>(left.size()) : 0;
        }
    } else if (job_) {
        ok = job_->TerminateAll(kStoppedExitCode, outcome.ProcessesEnded);
    } else if (!closed) {
        ok = ::TerminateProcess(process_.get(), kStoppedExitCode) != FALSE;
        outcome.ProcessesEnded = ok ? 1 : 0;
    }
    if (!ok) {
        outcome.Error = ::GetLastError();
        if (outcome.Error == 0) outcome.Error = ERROR_GEN_FAILURE;
    } else if (!closed) {
        // Ending is asynchronous: a moment for it to be gone, so whoever looks next does not see
        // it still running; never long enough to hold up this window.
        ::WaitForSingleObject(process_.get(), kEndedWaitMilliseconds);
    }
    running_ = false;
    process_.reset();
    job_.reset();
    // A copy runs: the handler may free this sequence.
    if (const auto handler = OnDone) handler(outcome);
}
