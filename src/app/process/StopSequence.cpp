#include "app/process/StopSequence.h"
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>
#include "app/process/ConsoleSignal.h"
#include "io/Executables.h"

namespace {
const wchar_t kStopClass[] = L"VivorinStop";
// Posted by the waits when the process, or a helper, has ended; the serial names the wait.
constexpr UINT kStopProcessEnded = WM_APP + 1;
constexpr UINT kStopHelperEnded = WM_APP + 2;
constexpr UINT_PTR kWaitTimer = 1;
constexpr UINT_PTR kBreakTimer = 2;
constexpr UINT_PTR kCloseTimer = 3;
constexpr DWORD kEndedWaitMilliseconds = 100;
// A program that ended as its Ctrl+C arrived races its helper's end: a moment for the helper's
// answer, so the record names the step. The helper ends right after sending.
constexpr DWORD kHelperAnswerMilliseconds = 200;

double Clock()
{
    return static_cast<double>(::GetTickCount64()) / 1000.0;
}

// Posts WM_CLOSE to the visible top-level windows without owner of the processes `ids` (an owned
// window goes with its owner). Posted, never sent: a program that does not answer must not hold
// up Vivorin. A console's window is not among them: its console is closed as a later step.
// Returns how many were asked.
int AskWindowsToClose(const std::vector<unsigned long>& ids)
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
    int asked = 0;
    for (const HWND window : query.Windows)
        if (::PostMessageW(window, WM_CLOSE, 0, 0)) ++asked;
    return asked;
}

void SetOneShot(HWND window, UINT_PTR timer, double seconds)
{
    const double milliseconds = std::ceil(seconds * 1000);
    ::SetTimer(window, timer, std::max<UINT>(USER_TIMER_MINIMUM, static_cast<UINT>(milliseconds)), nullptr);
}
}  // namespace

TStopSequence::TStopSequence()
    : HelperPath(ExecutablePath()),
      window_(TOwnedWindow::OwnClass, kStopClass, 0, 0, HWND_MESSAGE, [this](TMessage& msg) { return HandleMessage(msg); })
{
}

TStopSequence::~TStopSequence()
{
    Disarm();
    DropHelper();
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
    console_ = TConsoleReach::Unknown;
    nextConsoleStep_.reset();
    running_ = true;

    // One wait, run once: it fires at once for a process that has already ended. Without it
    // the timer still comes, and finds out then.
    context_ = TWaitContext{window_.Handle(), kStopProcessEnded, ++serial_};
    if (!::RegisterWaitForSingleObject(&wait_, process_.get(), &TStopSequence::Signalled, &context_, INFINITE,
                                       WT_EXECUTEONLYONCE))
        wait_ = nullptr;
    const TStopLadder ladder = StopLadderFor(waitSeconds_);
    if (::WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT) {
        console_ = TConsoleReach::No;
        SetOneShot(window_.Handle(), kWaitTimer, ladder.ForceAt);
        return true;
    }
    // The helper first: its process start is the longest part of the first step.
    SendConsoleStep(TStopStep::Ask);
    outcome_.WindowsAsked = AskWindowsToClose(job_ ? job_->ProcessIds() : std::vector<unsigned long>{processId_});
    if (outcome_.WindowsAsked > 0) {
        TStopStepRecord windows;
        windows.WindowsAsked = outcome_.WindowsAsked;
        Step(windows);
    }
    // The ladder counts from here: a helper's start that took long (a busy machine) never
    // shortens the program's wait.
    SetOneShot(window_.Handle(), kWaitTimer, ladder.ForceAt);
    if (console_ != TConsoleReach::No) {
        SetOneShot(window_.Handle(), kBreakTimer, ladder.BreakAt);
        SetOneShot(window_.Handle(), kCloseTimer, ladder.CloseAt);
    }
    return true;
}

void CALLBACK TStopSequence::Signalled(void* context, BOOLEAN)
{
    // A thread of the pool: it only posts, the GUI thread does the rest.
    const auto* wait = static_cast<const TWaitContext*>(context);
    ::PostMessageW(wait->Window, wait->Message, wait->Serial, 0);
}

bool TStopSequence::HandleMessage(TMessage& msg)
{
    const auto serial = static_cast<unsigned>(msg.WParam);
    if (msg.Msg == kStopProcessEnded) {
        // A stale post from an earlier stop is let go.
        if (running_ && serial == context_.Serial) Finish(true);
    } else if (msg.Msg == kStopHelperEnded) {
        if (helper_ && serial == helperContext_.Serial) HelperEnded();
    } else if (msg.Msg == WM_TIMER && (msg.WParam == kBreakTimer || msg.WParam == kCloseTimer)) {
        ::KillTimer(window_.Handle(), msg.WParam);
        if (running_) ConsoleStepDue(msg.WParam == kBreakTimer ? TStopStep::CtrlBreak : TStopStep::CloseConsole);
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
    if (window_.Handle())
        for (const UINT_PTR timer : {kWaitTimer, kBreakTimer, kCloseTimer}) ::KillTimer(window_.Handle(), timer);
    // Waits for a callback that is running, so none posts after this.
    if (wait_) ::UnregisterWaitEx(std::exchange(wait_, nullptr), INVALID_HANDLE_VALUE);
}

void TStopSequence::DropHelper()
{
    if (helperWait_) ::UnregisterWaitEx(std::exchange(helperWait_, nullptr), INVALID_HANDLE_VALUE);
    helper_.reset();
}

void TStopSequence::Step(const TStopStepRecord& record)
{
    if (OnStep) OnStep(record);
}

void TStopSequence::SendConsoleStep(TStopStep step)
{
    TConsoleSignalArgs args;
    args.ProcessId = processId_;
    args.Event = StopStepEvent(step);
    args.Alone = !job_;
    unsigned long error = 0;
    helperStep_ = step;
    helperSentAt_ = Clock() - startedAt_;
    helper_ = StartConsoleSignal(HelperPath, args, error);
    if (helper_) {
        helperContext_ = TWaitContext{window_.Handle(), kStopHelperEnded, ++serial_};
        if (::RegisterWaitForSingleObject(&helperWait_, helper_.get(), &TStopSequence::Signalled, &helperContext_,
                                          INFINITE, WT_EXECUTEONLYONCE))
            return;
        helperWait_ = nullptr;
        error = ::GetLastError();
        helper_.reset();
    }
    // No helper, no event: the ladder goes on without the console's steps.
    if (step == TStopStep::Ask) console_ = TConsoleReach::No;
    TStopStepRecord record;
    record.Step = step;
    record.Seconds = helperSentAt_;
    record.Console = true;
    record.HelperExit = error ? error : ERROR_GEN_FAILURE;
    Step(record);
}

void TStopSequence::ConsoleStepDue(TStopStep step)
{
    if (console_ == TConsoleReach::No) return;
    // One helper at a time; a later step due meanwhile takes the place of an earlier one.
    if (helper_ || console_ == TConsoleReach::Unknown) {
        nextConsoleStep_ = step;
        return;
    }
    SendConsoleStep(step);
}

void TStopSequence::HelperEnded()
{
    DWORD code = 0;
    const bool read = ::GetExitCodeProcess(helper_.get(), &code) != FALSE;
    DropHelper();
    TStopStepRecord record;
    record.Step = helperStep_;
    record.Seconds = helperSentAt_;
    record.Console = true;
    record.HelperExit = read ? code : ERROR_GEN_FAILURE;
    const bool sent = record.HelperExit == kConsoleSignalSent;
    if (helperStep_ == TStopStep::Ask) {
        console_ = sent ? TConsoleReach::Yes : TConsoleReach::No;
        outcome_.CtrlC = sent;
    } else if (sent) {
        outcome_.Last = helperStep_;
    }
    Step(record);
    if (running_ && console_ == TConsoleReach::Yes && nextConsoleStep_)
        SendConsoleStep(*std::exchange(nextConsoleStep_, std::nullopt));
}

void TStopSequence::Finish(bool closed)
{
    Disarm();
    // The answer of a helper under way names the step that ended it; a helper that does not
    // answer within the moment is left to end alone.
    if (helper_ && ::WaitForSingleObject(helper_.get(), kHelperAnswerMilliseconds) == WAIT_OBJECT_0) {
        nextConsoleStep_.reset();
        HelperEnded();
    }
    DropHelper();
    nextConsoleStep_.reset();
    TStopOutcome outcome = outcome_;
    outcome.Closed = closed;
    outcome.Seconds = closed ? Clock() - startedAt_ : waitSeconds_;
    if (!closed) outcome.Last = TStopStep::Force;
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
