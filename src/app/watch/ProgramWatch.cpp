#include "app/watch/ProgramWatch.h"
#include <algorithm>
#include "app/watch/MemoryRules.h"
#include "app/process/ProcessMatch.h"
#include "app/process/ProcessMemory.h"
#include "app/process/ProcessExec.h"
#include "frame/AppData.h"
#include "io/SystemError.h"
#include "log/MessageBoxes.h"
#include "log/TextHelpers.h"
#include "ui/Exceptions.h"
#include "ui/LocalTime.h"

TProgramWatch::TProgramWatch(const std::wstring& historyPath) : watch_(historyPath), timer_(std::make_unique<TTimer>(nullptr))
{
    timer_->SetInterval(static_cast<unsigned>(settings_.Delay) * 1000);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { Tick(); };
    watch_.OnProcessEnded = [this](const TProcessEnd& end) { ProcessEnded(end); };
    watch_.OnStartDone = [this](bool started) { StartDone(started); };
    noticeTimer_ = std::make_unique<TTimer>(nullptr);
    noticeTimer_->SetEnabled(false);
    noticeTimer_->OnTimer = [this](TObject*) { NoticeTimerTimer(); };
}

void TProgramWatch::SetSettings(const TProgramSettings& settings)
{
    const TProgramSettings before = std::exchange(settings_, settings);
    if (settings.Path != before.Path || settings.Arguments != before.Arguments || settings.StartIn != before.StartIn ||
        settings.Delay != before.Delay || (settings.Restart && !before.Restart)) {
        watch_.EndBackoff();
        backoffText_.clear();
    }
    if (settings.Restart && !before.Restart) heldState_.clear();
    if (!settings.Hung) watch_.ForgetHung();
    if (!settings.Notify) {
        // What was held back for a notification is in the history; nothing more is shown.
        notices_.Held = {};
        noticeTimer_->SetEnabled(false);
    }
    if (settings.MemLimit != before.MemLimit) overLimitInRow_ = 0;
    const long long milliseconds = static_cast<long long>(settings.Delay) * 1000;
    if (milliseconds > 0x7FFFFFFFLL || milliseconds < 0) throw EIntOverflow();
    // A new period only when the Delay really changed: other settings leave the next check alone.
    timer_->SetInterval(static_cast<unsigned>(milliseconds));
    if (!watch_.StartPending()) UpdateTimer();
    if (settings != before) Changed();
}

void TProgramWatch::UpdateTimer()
{
    timer_->SetEnabled((settings_.StartAtBoot && !BootStarted) || settings_.Restart);
}

void TProgramWatch::Tick()
{
    // A start is on its way, the session is ending, or the program is held: nothing may start now.
    if (watch_.StartPending() || sessionEnding_) return;
    if (Held()) {
        running_ = watch_.IsRunning(settings_.Path);
        Changed();
        return;
    }
    const std::wstring& path = settings_.Path;
    if (!BootStarted && settings_.StartAtBoot) {
        // Done before the start, so the timer it leaves is the one for after the boot step.
        BootStarted = true;
        UpdateTimer();
        running_ = watch_.IsRunning(path);
        if (!running_) StartProgram(false);
    } else if (settings_.Restart) {
        if (settings_.Hung && watch_.CheckHung(path) > 0) Notice(TNoticeKind::FrozenEnded);
        running_ = watch_.IsRunning(path);
        if (running_ && settings_.MemLimit > 0) CheckMemory();
        if (!running_) {
            // Half a tick of slack: a timer never fires exactly on time.
            const double delay = settings_.Delay;
            const TNextStart next =
                DecideCheckStart(watch_.History(), TWatch::Clock(), delay, settings_.Backoff, delay / 2, watch_.Spans);
            if (next.Now)
                StartProgram(true);
            else
                ShowBackoff(next.WaitSeconds, false);
        }
    }
    if (!watch_.StartPending()) UpdateTimer();
    Changed();
}

bool TProgramWatch::RunNow()
{
    if (watch_.StartPending()) return true;  // the prompt that is up answers it
    watch_.EndBackoff();
    heldState_.clear();
    if (watch_.IsRunning(settings_.Path)) return false;
    StartProgram(false);
    return true;
}

bool TProgramWatch::Stop()
{
    if (Stopping()) return true;
    const std::wstring& path = settings_.Path;
    HANDLE process = nullptr;
    std::shared_ptr<TProcessJob> job;
    UniqueHandle opened;
    if (!watch_.LiveStart(path, process, job)) {
        // Not started by this Vivorin (it ran before, or was started by hand): its process alone.
        const std::vector<unsigned long> ids = ProcessIdsOf(path);
        if (ids.empty()) return false;
        opened.reset(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                   ids.front()));
        if (!opened) {
            const unsigned long error = ::GetLastError();
            watch_.Record(lvWarnings, L"Stopped", path, L"not ended: " + SystemErrorMessage(error));
            return false;
        }
        process = opened.get();
    }
    // Held from now on: its end, whatever its exit code, brings no start.
    Hold(L"stopped");
    watch_.MarkEndedByVivorin(path);
    if (!stop_) {
        stop_ = std::make_unique<TStopSequence>();
        stop_->OnDone = [this](const TStopOutcome& outcome) { StopDone(outcome); };
    }
    stop_->Start(process, job, settings_.StopWait);
    Changed();
    return true;
}

void TProgramWatch::StopDone(const TStopOutcome& outcome)
{
    const std::wstring& path = settings_.Path;
    watch_.Record(outcome.Error ? lvWarnings : lvInfos, L"Stopped", path,
                  StopDetailText(outcome, outcome.Error ? SystemErrorMessage(outcome.Error) : std::wstring()));
    if (outcome.ProcessOnly && settings_.AsAdmin && !processOnlyNoted_ && AppData) {
        processOnlyNoted_ = true;
        AppData->LogWarn(std::wstring(ExeFileNamePart(path)) + L" - " + kStopProcessOnlyNote);
    }
    running_ = watch_.IsRunning(path);
    if (memoryRestart_) {
        // Over its memory limit: started again at once, whatever the back-off says.
        memoryRestart_ = false;
        heldState_.clear();
        StartProgram(true);
        return;
    }
    Changed();
}

void TProgramWatch::CheckMemory()
{
    if (Stopping()) return;
    HANDLE process = nullptr;
    std::shared_ptr<TProcessJob> job;
    std::optional<std::uint64_t> bytes;
    // One call for the process (or one per process of its job), never a walk of all processes.
    if (watch_.LiveStart(settings_.Path, process, job)) {
        std::uint64_t read = 0;
        // The usual case, a program that started nothing, is read through the handle held.
        if (job && job->ActiveProcesses() > 1) {
            const TJobMemory memory = job->Memory();
            if (memory.Processes > 0) bytes = memory.PrivateBytes;
        } else if (ReadPrivateBytes(process, read)) {
            bytes = read;
        }
    }
    if (bytes) lastMemory_ = *bytes;
    overLimitInRow_ = CountOverLimit(overLimitInRow_, bytes, settings_.MemLimit);
    if (!MemoryRestartDue(overLimitInRow_) || !lastMemory_) return;
    watch_.Record(lvWarnings, L"Memory limit", settings_.Path, MemoryLimitDetail(*lastMemory_, settings_.MemLimit));
    overLimitInRow_ = 0;
    Notice(TNoticeKind::MemoryRestarted);
    // A graceful stop, then a start as soon as it is over.
    memoryRestart_ = Stop();
}

void TProgramWatch::Notice(TNoticeKind kind)
{
    if (!settings_.Notify) return;
    const bool welcome = !NotificationsWelcome || NotificationsWelcome();
    if (const auto counts = AddNotice(notices_, kind, TWatch::Clock(), welcome)) ShowNotice(*counts);
    ScheduleNotice();
}

void TProgramWatch::ScheduleNotice()
{
    // What is held waits for its minute: a one-shot timer, no polling.
    const auto due = NextNoticeDue(notices_);
    if (!due) {
        noticeTimer_->SetEnabled(false);
        return;
    }
    noticeTimer_->SetInterval(static_cast<unsigned>(std::max(0.1, *due - TWatch::Clock()) * 1000));
    noticeTimer_->Restart();
}

void TProgramWatch::NoticeTimerTimer()
{
    noticeTimer_->SetEnabled(false);
    const bool welcome = !NotificationsWelcome || NotificationsWelcome();
    if (const auto counts = NoticeDue(notices_, TWatch::Clock(), welcome)) ShowNotice(*counts);
    ScheduleNotice();
}

void TProgramWatch::ShowNotice(const TNoticeCounts& counts)
{
    const std::wstring text = NoticeText(std::wstring(ExeFileNamePart(settings_.Path)), counts);
    if (OnNotify && !text.empty()) OnNotify(text);
}

bool TProgramWatch::RefreshRunning()
{
    const bool running = watch_.IsRunning(settings_.Path);
    if (running != running_) {
        running_ = running;
        Changed();
    }
    return running_;
}

void TProgramWatch::SetSessionEnding(bool ending)
{
    sessionEnding_ = ending;
}

void TProgramWatch::StartProgram(bool restart)
{
    caption_ = TimeToString(true, Now()) + L" - Starting program";
    backoffText_.clear();
    // A new process: its memory is counted afresh.
    overLimitInRow_ = 0;
    lastMemory_.reset();
    const TStartRequest request{settings_.Path, settings_.Arguments, settings_.StartIn, settings_.AsAdmin};
    // The elevation prompt may stay up for long: no tick until it is answered.
    const bool timerWasOn = timer_->Enabled();
    if (request.AsAdmin) timer_->SetEnabled(false);
    const TStartOutcome outcome = watch_.Start(request, OwnerWindow ? OwnerWindow() : nullptr);
    if (outcome == TStartOutcome::Pending) {
        restartPending_ = restart;
        timerWasOn_ = timerWasOn;
        Changed();
        return;
    }
    StartFinished(outcome == TStartOutcome::Started, restart, timerWasOn);
}

void TProgramWatch::StartDone(bool started)
{
    StartFinished(started, restartPending_, timerWasOn_);
}

void TProgramWatch::StartFinished(bool started, bool restart, bool timerOn)
{
    if (started && restart) {
        ++restarts_;
        Notice(TNoticeKind::Restarted);
    }
    running_ = started;
    lastStartFailed_ = !started;
    if (!started) {
        Notice(TNoticeKind::StartFailed);
        if (OnStartFailed) OnStartFailed();
        ErrorBeep();
        // Every failure counts as a quick start: it may be the one that begins a back-off.
        if (settings_.Restart) RecordBackoffIfHeld();
    }
    // The timer as it was before the start (an elevation prompt holds it), with a full period
    // from now, so no check follows a start closely.
    timer_->SetEnabled(timerOn);
    if (timer_->Enabled()) timer_->Restart();
    Changed();
}

void TProgramWatch::ProcessEnded(const TProcessEnd& end)
{
    const std::wstring& path = settings_.Path;
    lastEnd_ = L"exit code " + (end.ExitCode ? std::to_wstring(*end.ExitCode) : std::wstring(L"unknown")) + L" at " +
               TimeToString(true, Now());
    // The user closed it on purpose (File > Exit): respected when so asked.
    if (settings_.CleanExit && end.Latest && !end.EndedByVivorin && end.ExitCode == 0u && end.Path == path && !Held()) {
        Hold(L"closed normally");
        watch_.Record(lvInfos, L"Held", path, L"closed normally with exit code 0: not started again until Run now");
    }
    if (settings_.Restart && end.Path == path && end.Latest && !sessionEnding_ && !watch_.StartPending() && !Held()) {
        const double sinceLastStart = TWatch::Clock() - watch_.History().LastStartAt;
        if (RestartAtOnce(watch_.History(), end.RanSeconds, sinceLastStart, settings_.Delay, settings_.Backoff)) {
            // Another process of that name may still run: then nothing happens, as at a check.
            if (!watch_.IsRunning(path)) StartProgram(true);
        } else {
            RecordBackoffIfHeld();
        }
    }
    running_ = watch_.IsRunning(path);
    Changed();
}

void TProgramWatch::RecordBackoffIfHeld()
{
    const TNextStart next = DecideCheckStart(watch_.History(), TWatch::Clock(), settings_.Delay, settings_.Backoff,
                                             0, watch_.Spans);
    // Only a start that is really held is shown as waiting.
    if (!next.BackingOff || next.Now) return;
    ShowBackoff(next.WaitSeconds, true);
    // The back-off begins with this quick start.
    if (watch_.History().QuickInRow == kQuickStartsBeforeBackoff) Notice(TNoticeKind::BackoffBegan);
}

void TProgramWatch::ShowBackoff(double waitSeconds, bool record)
{
    backoffText_ = L"Program keeps ending: next start in " + std::to_wstring(ShownWaitSeconds(waitSeconds)) + L" s";
    caption_ = TimeToString(true, Now()) + L" - " + backoffText_;
    if (record) watch_.RecordBackoff(settings_.Path, backoffText_);
}

std::wstring TProgramWatch::StateText() const
{
    std::wstring state;
    TDateTime since = 0;
    if (!backoffText_.empty() && !running_)
        state = backoffText_;
    else if (Held() && !running_)
        state = heldState_;
    else if (running_ && watch_.RunningSince(settings_.Path, since))
        state = L"running since " + TimeToString(false, since);
    else
        state = running_ ? L"running" : L"not running";
    if (restarts_ > 0) state += L", " + std::to_wstring(restarts_) + (restarts_ == 1 ? L" restart" : L" restarts");
    return state;
}

std::wstring TProgramWatch::RowStateText() const
{
    TDateTime since = 0;
    if (running_) {
        std::wstring state =
            watch_.RunningSince(settings_.Path, since) ? L"running since " + TimeToString(false, since) : L"running";
        if (lastMemory_ && settings_.MemLimit > 0) state += L", " + MemoryFigureText(*lastMemory_);
        return state;
    }
    if (Held()) return heldState_;
    if (!settings_.StartAtBoot && !settings_.Restart) return L"not watched";
    if (!backoffText_.empty()) return backoffText_.substr(backoffText_.find(L"next start"));
    if (lastStartFailed_) return L"start failed";
    return L"not running";
}

void TProgramWatch::Hold(const std::wstring& state)
{
    heldState_ = state;
    backoffText_.clear();
}

void TProgramWatch::Changed()
{
    if (OnChanged) OnChanged();
}
