#include "app/watch/ProgramWatch.h"
#include <algorithm>
#include <cstdio>
#include "app/watch/MemoryRules.h"
#include "app/watch/ScheduleRules.h"
#include "app/process/ProcessMatch.h"
#include "app/process/ProcessMemory.h"
#include "frame/AppData.h"
#include "frame/AppState.h"
#include "io/SystemError.h"
#include "log/MessageBoxes.h"
#include "log/TextHelpers.h"
#include "ui/Exceptions.h"
#include "ui/LocalTime.h"

namespace {
// "03:00" for minutes after midnight.
std::wstring ClockText(int minuteOfDay)
{
    wchar_t text[8] = {};
    std::swprintf(text, 8, L"%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    return text;
}
}  // namespace

std::wstring DefaultOutputFolder()
{
    return AppDataFolder() + L"Output\\";
}

std::wstring OutputFileOf(const TProgramSettings& settings)
{
    // Quoted as Explorer copies a path, or relative to the data folder, never the current folder.
    const std::wstring text = OutputFileText(settings.OutputPath);
    if (!text.empty()) return IsFullOutputPath(text) ? text : OutputFilePath(text, AppDataFolder());
    return DefaultOutputFolder() + OutputFileName(settings.Path, 1);
}

TProgramWatch::TProgramWatch(const std::wstring& historyPath, TTickScheduler* ticks)
    : watch_(historyPath), ownTicks_(ticks ? nullptr : std::make_unique<TTickScheduler>()),
      timer_(std::make_unique<TTickSlot>(ticks ? *ticks : *ownTicks_))
{
    timer_->SetInterval(static_cast<unsigned>(settings_.Delay) * 1000);
    timer_->SetEnabled(false);
    timer_->OnTick = [this] { Tick(); };
    watch_.OnProcessEnded = [this](const TProcessEnd& end) { ProcessEnded(end); };
    watch_.OnStartDone = [this](bool started) { StartDone(started); };
    // A process found running ended: another copy may run, else it is not running. Its memory
    // readings were its own.
    watch_.OnFoundEnded = [this] {
        overLimitInRow_ = 0;
        RefreshRunning();
    };
    noticeTimer_ = std::make_unique<TTimer>(nullptr);
    noticeTimer_->SetEnabled(false);
    noticeTimer_->OnTimer = [this](TObject*) { NoticeTimerTimer(); };
    TTickScheduler& scheduler = ticks ? *ticks : *ownTicks_;
    probeSlot_ = std::make_unique<TTickSlot>(scheduler);
    probeSlot_->OnTick = [this] { ProbeTick(); };
    waitSlot_ = std::make_unique<TTickSlot>(scheduler);
    waitSlot_->OnTick = [this] {
        waitSlot_->SetEnabled(false);
        StartAfterMayGo();
    };
    scheduleTimer_ = std::make_unique<TTimer>(nullptr);
    scheduleTimer_->SetEnabled(false);
    scheduleTimer_->OnTimer = [this](TObject*) { ScheduleTimerTimer(); };
}

void TProgramWatch::SetSettings(const TProgramSettings& settings)
{
    const TProgramSettings before = std::exchange(settings_, settings);
    if (settings.Path != before.Path || settings.Arguments != before.Arguments || settings.StartIn != before.StartIn ||
        settings.Delay != before.Delay || (settings.Restart && !before.Restart)) {
        watch_.EndBackoff();
        backoffText_.clear();
    }
    if (settings.Restart && !before.Restart) Apply(OnRestartTicked(life_));
    if (!settings.Hung) watch_.ForgetHung();
    if (!settings.Notify) {
        // What was held back for a notification is in the history; nothing more is shown.
        notices_.Held = {};
        noticeTimer_->SetEnabled(false);
    }
    if (settings.MemLimit != before.MemLimit) overLimitInRow_ = 0;
    if (settings.Probe != before.Probe || settings.ProbeTarget != before.ProbeTarget ||
        settings.ProbeEvery != before.ProbeEvery || settings.ProbeTimeout != before.ProbeTimeout) {
        // Another check: its count starts anew, as after a start (the run's schedule stays).
        health_ = NewHealthRun(TWatch::Clock());
        if (probe_) probe_->Abandon();
    }
    if (settings.RestartAt != before.RestartAt || settings.RestartEvery != before.RestartEvery) {
        scheduleDue_.reset();
        scheduleTimer_->SetEnabled(false);
    }
    const long long milliseconds = static_cast<long long>(settings.Delay) * 1000;
    if (milliseconds > 0x7FFFFFFFLL || milliseconds < 0) throw EIntOverflow();
    // A new period only when the Delay really changed: other settings leave the next check alone.
    timer_->SetInterval(static_cast<unsigned>(milliseconds));
    UpdateTimer();
    if (settings != before) Changed();
}

void TProgramWatch::UpdateTimer()
{
    timer_->SetEnabled(ChecksNeeded());
}

bool TProgramWatch::ChecksNeeded()
{
    // No tick while the prompt is up (it may stay for long) or a stop is under way.
    if (life_ == TLife::Starting || life_ == TLife::Stopping) return false;
    if (settings_.StartAtBoot && !BootStarted) return true;
    if (!settings_.Restart) return false;
    // Checks that look at a running program need their tick.
    if (settings_.Hung || settings_.MemLimit > 0) return true;
    // Its end comes through the wait on its process: nothing for a check to learn meanwhile.
    return !(life_ == TLife::Running && watch_.Waits(settings_.Path));
}

void TProgramWatch::Tick()
{
    // An end whose wait has fired but whose message is still queued is handled as the end it is:
    // otherwise this check would take it for "not running" and start what the end may hold.
    watch_.HandleEndsNow();
    // A start is on its way or the session is ending: nothing may start now.
    if (life_ == TLife::Starting || sessionEnding_) return;
    const std::wstring& path = settings_.Path;
    TLifeFacts facts;
    facts.SessionEnding = sessionEnding_;
    TStartKind kind = TStartKind::Restart;
    if (!BootStarted && settings_.StartAtBoot) {
        if (!settings_.StartAfter.empty() && StartAfterFacts) {
            // The start waits for the program it comes after, at most its limit. Nothing is said
            // while it waits: the program it waits for tells when it changes.
            if (!bootWaitSince_) bootWaitSince_ = TWatch::Clock();
            TStartAfterFacts after = StartAfterFacts(settings_.StartAfter);
            after.WaitedSeconds = TWatch::Clock() - *bootWaitSince_;
            after.WaitLimit = settings_.StartAfterWait;
            const TStartAfterStep wait = DecideStartAfter(after);
            if (wait == TStartAfterStep::Wait) {
                const double left = after.WaitLimit - after.WaitedSeconds;
                if (!waitSlot_->Enabled()) {
                    waitSlot_->SetInterval(static_cast<unsigned>(std::max(0.05, left) * 1000));
                    waitSlot_->Restart();
                }
                return;
            }
            if (wait == TStartAfterStep::StartAnyway && AppData)
                AppData->LogWarn(std::wstring(ExeFileNamePart(path)) + L" - Start after: " +
                                 std::wstring(ExeFileNamePart(settings_.StartAfter)) +
                                 (after.Runs ? L" not healthy" : L" not running") + L" after " +
                                 std::to_wstring(settings_.StartAfterWait) + L" s; started anyway");
        }
        // The wait is over, whatever ended it (the other program, its limit, a changed setting).
        bootWaitSince_.reset();
        waitSlot_->SetEnabled(false);
        // Done before the start, so the timer it leaves is the one for after the boot step.
        BootStarted = true;
        UpdateTimer();
        facts.Watched = true;
        kind = TStartKind::Asked;
        facts.Runs = watch_.IsRunning(path);
    } else if (settings_.Restart) {
        facts.Watched = true;
        const bool mayAct = life_ == TLife::Running || life_ == TLife::NotRunning;
        if (mayAct && settings_.Hung && watch_.CheckHung(path) > 0) Notice(TNoticeKind::FrozenEnded);
        // An end the hang check brought is handled before the look.
        watch_.HandleEndsNow();
        facts.Runs = watch_.IsRunning(path);
        // Found running (started by hand, or left by an earlier Vivorin): running from now on,
        // so its memory is read at this check already.
        if (facts.Runs) Apply(OnLooked(life_, true));
        if (facts.Runs && life_ == TLife::Running && settings_.MemLimit > 0) CheckMemory();
        if (!facts.Runs && (life_ == TLife::Running || life_ == TLife::NotRunning)) {
            // Half a tick of slack: a timer never fires exactly on time.
            const double delay = settings_.Delay;
            const TNextStart next =
                DecideCheckStart(watch_.History(), TWatch::Clock(), delay, settings_.Backoff, delay / 2, watch_.Spans);
            facts.StartAllowed = next.Now;
            if (!next.Now) ShowBackoff(next.WaitSeconds, false);
        }
    } else {
        facts.Runs = watch_.IsRunning(path);
    }
    Apply(OnTick(life_, facts), kind);
    if (life_ != TLife::Starting) UpdateTimer();
    Changed();
}

std::wstring TProgramWatch::Apply(const TStep& step, TStartKind kind, const wchar_t* heldAs)
{
    const TLife before = std::exchange(life_, step.Next);
    if (step.After) after_ = *step.After;
    if (life_ == TLife::Held && before != TLife::Held) {
        heldAs_ = heldAs;
        backoffText_.clear();
    }
    if (step.Start) StartProgram(kind);
    return step.Refusal;
}

std::wstring TProgramWatch::RunNow()
{
    // An end still queued is an end: the look below must not count that process.
    watch_.HandleEndsNow();
    TLifeFacts facts;
    if (life_ != TLife::Starting && life_ != TLife::Stopping) facts.Runs = watch_.IsRunning(settings_.Path);
    const TStep step = OnRunNow(life_, facts, std::wstring(ExeFileNamePart(settings_.Path)));
    if (step.Start || step.Next != life_) {
        // The user asked: the back-off and a hold are over.
        watch_.EndBackoff();
        backoffText_.clear();
    }
    const TLife before = life_;
    const std::wstring refusal = Apply(step);
    if (life_ != before) Changed();
    return refusal;
}

bool TProgramWatch::Stop()
{
    const std::wstring& path = settings_.Path;
    // A stop under way is the answer already; a running program is known to run.
    const bool runs = life_ == TLife::Stopping || watch_.IsRunning(path);
    const TStep step = OnStopAsked(life_, runs, std::wstring(ExeFileNamePart(path)));
    if (step.Stop) return BeginStop(step);
    const TLife before = life_;
    Apply(step);
    if (life_ != before) Changed();
    return life_ == TLife::Stopping;
}

bool TProgramWatch::Restart(TRestartReason reason)
{
    const TStep step = OnRestartAsked(life_);
    if (!step.Stop) return false;
    restartReason_ = reason;
    if (!BeginStop(step)) return false;
    // Said once, as what brought it: the start that follows is not notified again. A planned
    // restart is what the user asked for: nothing to tell.
    switch (reason) {
    case TRestartReason::MemoryLimit:
        Notice(TNoticeKind::MemoryRestarted);
        break;
    case TRestartReason::NotHealthy:
        Notice(TNoticeKind::Restarted);
        break;
    case TRestartReason::Scheduled:
        // Planned by the user, who needs no word of it.
    case TRestartReason::Command:
        // Asked for by the user at the command line, who learns the outcome there.
        break;
    }
    return true;
}

bool TProgramWatch::RestartReasonStands() const
{
    switch (restartReason_) {
    case TRestartReason::MemoryLimit:
        // The memory limit is read only at the restart option's checks.
        return settings_.Restart && settings_.MemLimit > 0;
    case TRestartReason::Command:
        return true;
    case TRestartReason::NotHealthy:
        return HasHealthCheck();
    case TRestartReason::Scheduled:
        return ParseRestartAt(settings_.RestartAt).has_value() || settings_.RestartEvery > 0;
    }
    return false;
}

bool TProgramWatch::BeginStop(const TStep& step)
{
    const std::wstring& path = settings_.Path;
    HANDLE process = nullptr;
    std::shared_ptr<TProcessJob> job;
    std::vector<UniqueHandle> opened;
    std::wstring reason;
    if (watch_.LiveStart(path, process, job)) {
        opened.emplace_back();  // ours: the watch holds its handle
    } else {
        // Not started by this Vivorin (it ran before, or was started by hand): each process
        // running from its path, each by its own handle. Another program of the same file name
        // (another python.exe) is none of its business.
        int elsewhere = 0;
        opened = watch_.OpenProcessesAt(path, elsewhere, reason);
        if (opened.empty() && reason.empty())
            reason = L"nothing runs from " + path + L"; " + std::to_wstring(elsewhere) +
                     (elsewhere == 1 ? L" process" : L" processes") + L" of that name elsewhere left running";
    }
    stops_.clear();
    for (UniqueHandle& handle : opened) {
        auto stop = std::make_unique<TStopSequence>();
        TStopSequence* sequence = stop.get();
        stop->OnStep = [this](const TStopStepRecord& record) { StopStepTaken(record); };
        stop->OnDone = [this, sequence](const TStopOutcome& outcome) { StopDone(*sequence, outcome); };
        if (stop->Start(handle ? handle.get() : process, handle ? nullptr : job, settings_.StopWait))
            stops_.push_back(std::move(stop));
        else
            reason = L"not stopped: " + SystemErrorMessage(::GetLastError());
    }
    if (!reason.empty()) watch_.Record(lvWarnings, L"Stopped", path, reason);
    // Nothing was done, so nothing is held: the program stays as it was.
    if (stops_.empty()) return false;
    // A process that could not be asked counts as a failed stop.
    stopFailed_ = !reason.empty();
    // From now on its end, whatever its exit code, brings no start but the stop's own.
    Apply(step);
    watch_.MarkEndedByVivorin(path);
    Changed();
    return true;
}

void TProgramWatch::StopStepTaken(const TStopStepRecord& record)
{
    const bool failed = record.Console && record.HelperExit != kConsoleSignalSent;
    const std::wstring text = StopStepText(record, failed ? SystemErrorMessage(record.HelperExit) : std::wstring());
    if (!text.empty()) watch_.Record(failed ? lvWarnings : lvInfos, L"Stopping", settings_.Path, text);
}

void TProgramWatch::StopDone(TStopSequence& sequence, const TStopOutcome& outcome)
{
    const std::wstring& path = settings_.Path;
    watch_.Record(outcome.Error ? lvWarnings : lvInfos, L"Stopped", path,
                  StopDetailText(outcome, outcome.Error ? SystemErrorMessage(outcome.Error) : std::wstring()));
    if (outcome.ProcessOnly && settings_.AsAdmin && !processOnlyNoted_ && AppData) {
        processOnlyNoted_ = true;
        AppData->LogWarn(std::wstring(ExeFileNamePart(path)) + L" - " + kStopProcessOnlyNote);
    }
    if (outcome.Error) stopFailed_ = true;
    // Freed later, outside its own handler; the stop is over when every sequence is.
    const bool anyRunning =
        std::any_of(stops_.begin(), stops_.end(), [&](const auto& s) { return s.get() != &sequence && s->Running(); });
    if (anyRunning || life_ != TLife::Stopping) {
        Changed();
        return;
    }
    // The end of what was stopped is handled first, so the look below counts only other copies.
    watch_.HandleEndsNow();
    TStopFacts facts;
    facts.Failed = stopFailed_;
    facts.Runs = watch_.IsRunning(path);
    facts.SessionEnding = sessionEnding_;
    facts.ReasonStands = RestartReasonStands();
    // A restart starts at once, whatever the back-off says.
    Apply(OnStopDone(after_, facts), TStartKind::ReasonRestart);
    Changed();
}

void TProgramWatch::CheckMemory()
{
    HANDLE process = nullptr;
    std::shared_ptr<TProcessJob> job;
    std::optional<std::uint64_t> bytes;
    // One call for the process (or one per process of its job), never a walk of all processes:
    // a program found running is read through the handle kept since it was found.
    if (!watch_.LiveStart(settings_.Path, process, job)) process = watch_.FoundProcess(settings_.Path);
    if (process) {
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
    // A graceful stop, then a start as soon as it is over.
    Restart(TRestartReason::MemoryLimit);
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
    const TLife before = life_;
    Apply(OnLooked(life_, watch_.IsRunning(settings_.Path)));
    if (life_ != before) Changed();
    return Running();
}

void TProgramWatch::SetSessionEnding(bool ending)
{
    sessionEnding_ = ending;
}

void TProgramWatch::StartProgram(TStartKind kind)
{
    caption_ = TimeToString(true, Now()) + L" - Starting program";
    backoffText_.clear();
    // A new process: its memory is counted afresh.
    overLimitInRow_ = 0;
    lastMemory_.reset();
    TStartRequest request{settings_.Path, settings_.Arguments, settings_.StartIn, settings_.AsAdmin};
    request.Window = static_cast<TLaunchWindow>(settings_.Window);
    request.Priority = static_cast<TLaunchPriority>(settings_.Priority);
    request.Environment = settings_.Environment;
    request.Capture = settings_.Capture;
    if (settings_.Capture) {
        request.Output.Path = OutputFileOf(settings_);
        request.Output.Stamp = settings_.Stamp;
        request.Output.RollBytes = static_cast<std::uint64_t>(settings_.OutputMB) * 1024 * 1024;
        request.Output.Keep = settings_.OutputKeep;
        request.Output.PartialMs = OutputPartialMs;
    }
    // The elevation prompt may stay up for long: no tick until it is answered.
    UpdateTimer();
    const TStartOutcome outcome = watch_.Start(request, OwnerWindow ? OwnerWindow() : nullptr);
    if (outcome == TStartOutcome::Pending) {
        startingAs_ = kind;
        Changed();
        return;
    }
    StartFinished(outcome == TStartOutcome::Started, kind);
}

void TProgramWatch::StartDone(bool started)
{
    StartFinished(started, startingAs_);
}

void TProgramWatch::StartFinished(bool started, TStartKind kind)
{
    Apply(OnStartDone(started));
    // A new run: its health count and schedule start from now.
    if (started) runFollowed_ = false;
    if (started && kind != TStartKind::Asked) ++restarts_;
    if (started && kind == TStartKind::Restart) Notice(TNoticeKind::Restarted);
    lastStartFailed_ = !started;
    if (!started) {
        Notice(TNoticeKind::StartFailed);
        if (OnStartFailed) OnStartFailed();
        ErrorBeep();
        // Every failure counts as a quick start: it may be the one that begins a back-off.
        if (settings_.Restart) RecordBackoffIfHeld();
    }
    // A full period from now, so no check follows a start closely (also when the checks wait
    // for the end of what started).
    timer_->Restart();
    UpdateTimer();
    Changed();
}

void TProgramWatch::ProcessEnded(const TProcessEnd& end)
{
    const std::wstring& path = settings_.Path;
    lastExitCode_ = end.ExitCode;
    lastEnd_ = L"exit code " + (end.ExitCode ? std::to_wstring(*end.ExitCode) : std::wstring(L"unknown")) + L" at " +
               TimeToString(true, Now());
    TEndFacts facts;
    facts.Latest = end.Latest;
    facts.SamePath = end.Path == path;
    facts.EndedByVivorin = end.EndedByVivorin;
    facts.ExitCodeZero = end.ExitCode == 0u;
    facts.CleanExitHolds = settings_.CleanExit;
    facts.SessionEnding = sessionEnding_;
    facts.OthersRun = watch_.IsRunning(path);
    const bool answers = (life_ == TLife::Running || life_ == TLife::NotRunning) && settings_.Restart &&
                         facts.Latest && facts.SamePath && !sessionEnding_;
    if (answers) {
        const double sinceLastStart = TWatch::Clock() - watch_.History().LastStartAt;
        facts.RestartAtOnce =
            RestartAtOnce(watch_.History(), end.RanSeconds, sinceLastStart, settings_.Delay, settings_.Backoff);
    }
    const TStep step = OnEnded(life_, facts);
    if (step.Next == TLife::Held && life_ != TLife::Held) {
        // The user closed it on purpose (File > Exit): respected when so asked.
        watch_.Record(lvInfos, L"Held", path, L"closed normally with exit code 0: not started again until Run now");
    } else if (answers && !facts.RestartAtOnce) {
        RecordBackoffIfHeld();
    }
    Apply(step, TStartKind::Restart, L"closed normally");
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
    const bool running = Running();
    if (!backoffText_.empty() && !running)
        state = backoffText_;
    else if (Held())
        state = heldAs_;
    else if (running && watch_.RunningSince(settings_.Path, since))
        state = L"running since " + TimeToString(false, since);
    else
        state = running ? L"running" : L"not running";
    if (restarts_ > 0) state += L", " + std::to_wstring(restarts_) + (restarts_ == 1 ? L" restart" : L" restarts");
    return state;
}

TRowKind TProgramWatch::RowKind() const
{
    if (Running()) return TRowKind::Running;
    if (Held()) return TRowKind::Held;
    if (!settings_.StartAtBoot && !settings_.Restart) return TRowKind::NotWatched;
    if (!backoffText_.empty()) return TRowKind::BackingOff;
    if (lastStartFailed_) return TRowKind::StartFailed;
    return TRowKind::NotRunning;
}

std::wstring TProgramWatch::RowStateText() const
{
    TDateTime since = 0;
    switch (RowKind()) {
    case TRowKind::Running: {
        std::wstring state =
            watch_.RunningSince(settings_.Path, since) ? L"running since " + TimeToString(false, since) : L"running";
        if (HasHealthCheck()) state += HealthRowText(health_, settings_.ProbeFails);
        if (lastMemory_ && settings_.MemLimit > 0) state += L", " + MemoryFigureText(*lastMemory_);
        return state;
    }
    case TRowKind::Held:
        return heldAs_;
    case TRowKind::NotWatched:
        return L"not watched";
    case TRowKind::BackingOff:
        return backoffText_.substr(backoffText_.find(L"next start"));
    case TRowKind::StartFailed:
        return L"start failed";
    case TRowKind::NotRunning:
        break;
    }
    return L"not running";
}

void TProgramWatch::Changed()
{
    UpdateTimer();
    FollowRun();
    if (OnChanged) OnChanged();
}

bool TProgramWatch::HasHealthCheck() const
{
    return ProbeConfigured(settings_.Probe, settings_.ProbeTarget);
}

bool TProgramWatch::HealthyNow() const
{
    return life_ == TLife::Running && runFollowed_ && ::HealthyNow(health_);
}

void TProgramWatch::FollowRun()
{
    const bool runs = life_ == TLife::Running;
    if (runs && !runFollowed_) {
        runFollowed_ = true;
        health_ = NewHealthRun(TWatch::Clock());
        runStartUtc_ = WallNow();
        scheduleDue_.reset();
        if (probe_) probe_->Abandon();
    } else if (!runs && runFollowed_) {
        // A failure before a restart never counts after it.
        runFollowed_ = false;
        if (probe_) probe_->Abandon();
    }
    const bool checks = runs && HasHealthCheck();
    if (checks) {
        probeTarget_ = ProgramProbeTarget(settings_);
        if (!probe_) {
            probe_ = std::make_unique<THealthProbe>();
            probe_->OnResult = [this](const TProbeResult& result) { ProbeAnswered(result); };
        }
        const unsigned every = static_cast<unsigned>(settings_.ProbeEvery) * 1000;
        if (probeSlot_->Interval() != every) probeSlot_->SetInterval(every);
    }
    probeSlot_->SetEnabled(checks);
    if (!runs) {
        scheduleDue_.reset();
        scheduleTimer_->SetEnabled(false);
    } else if (!scheduleDue_) {
        ArmSchedule();
    }
}

void TProgramWatch::ProbeTick()
{
    if (life_ != TLife::Running || !probe_) return;
    // The check before is still awaited (a timeout longer than the period): it answers first.
    if (probe_->Busy()) return;
    if (probe_->Begin(probeTarget_, settings_.ProbeTimeout)) return;
    // An abandoned check has not come back: this one has no answer either.
    ProbeAnswered(TProbeResult{});
}

void TProgramWatch::ProbeAnswered(const TProbeResult& result)
{
    if (life_ != TLife::Running) return;
    const THealthStep step =
        CountProbe(health_, result.Healthy(), TWatch::Clock(), settings_.ProbeGrace, settings_.ProbeFails);
    const std::wstring& path = settings_.Path;
    if (step.Counted && AppData)
        AppData->LogWarn(std::wstring(ExeFileNamePart(path)) + L" - Check failed: " +
                         ProbeFailureText(result, probeTarget_, settings_.ProbeTimeout) + L" (" +
                         std::to_wstring(health_.FailsInRow) + L" of " + std::to_wstring(settings_.ProbeFails) + L")");
    if (step.RestartDue) {
        watch_.Record(lvWarnings, L"Not healthy", path,
                      NotHealthyText(result, probeTarget_, settings_.ProbeTimeout, health_.FailsInRow));
        Restart(TRestartReason::NotHealthy);
    }
    Changed();
}

void TProgramWatch::StartAfterMayGo()
{
    if (bootWaitSince_) Tick();
}

long long TProgramWatch::WallNow() const
{
    return WallClock ? WallClock() : UtcSecondsNow();
}

void TProgramWatch::ClockChanged()
{
    // The time that passed meanwhile is not made up: the next one is worked out from now.
    scheduleDue_.reset();
    scheduleTimer_->SetEnabled(false);
    if (life_ == TLife::Running) ArmSchedule();
}

void TProgramWatch::ArmSchedule()
{
    scheduleTimer_->SetEnabled(false);
    scheduleDue_.reset();
    const long long now = WallNow();
    // Never the time just met again, when the timer came a moment early.
    scheduleDue_ = NextScheduledRestart(std::max(now, lastScheduleDue_), runStartUtc_, settings_.RestartAt,
                                        settings_.RestartEvery, LocalOffsetSecondsAt);
    if (!scheduleDue_) return;
    // At most a day at a time: a timer's span is bounded, and the time is looked at again then.
    const long long wait = std::clamp<long long>(*scheduleDue_ - now, 0, 86400);
    scheduleTimer_->SetInterval(static_cast<unsigned>(std::max<long long>(wait * 1000, 50)));
    scheduleTimer_->SetEnabled(true);
}

void TProgramWatch::ScheduleTimerTimer()
{
    scheduleTimer_->SetEnabled(false);
    if (!scheduleDue_ || life_ != TLife::Running) return;
    const long long due = *scheduleDue_;
    const TScheduleFire fire = OnScheduleFire(due, WallNow());
    if (fire != TScheduleFire::Early) lastScheduleDue_ = due;
    if (fire == TScheduleFire::Restart) {
        const auto daily = ParseRestartAt(settings_.RestartAt);
        const std::wstring why = daily && NextDailyRestart(due - 1, *daily, LocalOffsetSecondsAt) == due
                                     ? L"daily at " + ClockText(*daily)
                                     : L"every " + std::to_wstring(settings_.RestartEvery) + L" h";
        watch_.Record(lvInfos, L"Scheduled restart", settings_.Path, why);
        if (Restart(TRestartReason::Scheduled)) return;
    }
    ArmSchedule();
}
