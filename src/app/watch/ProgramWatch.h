#pragma once
// One watched program: its settings, its life (one state, changed only by Apply with the steps
// of LifeRules), its checks on the shared timer, the start once after start-up, the check every
// Delay, the start at once when its process ends, the back-off, the hang check, the stop and the
// one restart, and what it shows (caption text, state, restarts). The main window binds its
// fields to one of these and draws what it reports; the decisions are in LifeRules and
// WatchRules, the processes in TWatch.
#include <windows.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "app/watch/HealthProbe.h"
#include "app/watch/HealthRules.h"
#include "app/watch/LifeRules.h"
#include "app/watch/NotifyRules.h"
#include "app/watch/ProgramSettings.h"
#include "app/watch/StartAfterRules.h"
#include "app/process/StopSequence.h"
#include "app/watch/Watch.h"
#include "app/watch/TickScheduler.h"
#include "ui/Timer.h"

// The file a program's captured output goes to: its Output file (quotes around it removed, a
// relative one within the data folder), or by default <data folder>\Output\<file name>.log.
std::wstring OutputFileOf(const TProgramSettings& settings);
// The folder of the default output files, with its trailing backslash.
std::wstring DefaultOutputFolder();

class TProgramWatch {
public:
    // `historyPath`: the start history file; empty keeps the records in the log alone.
    // `ticks`: the timer the programs share, which must outlive this; none: one of its own.
    explicit TProgramWatch(const std::wstring& historyPath, TTickScheduler* ticks = nullptr);
    TProgramWatch(const TProgramWatch&) = delete;
    TProgramWatch& operator=(const TProgramWatch&) = delete;

    const TProgramSettings& Settings() const { return settings_; }
    // Takes new settings. A change of path, arguments, folder or Delay, and ticking the restart
    // option, end the back-off; unticking the hang check forgets what it saw.
    void SetSettings(const TProgramSettings& settings);

    // The timer's work: the start after start-up, or the check and the start it may bring.
    void Tick();
    // "Run now": empty when it started (or an elevation prompt that is up answers it), else what
    // the user is told: "The program is already running!", "notepad.exe is being stopped".
    std::wstring RunNow();
    // "Stop", by the ladder of StopSequence: asked (Ctrl+C, WM_CLOSE), Ctrl+Break and its
    // console closed at half the Stop wait, then it and everything it started are ended; it is
    // then held. A program this Vivorin did not start: the processes running from its path. False
    // when nothing of that name runs, or when the stop could not begin (nothing is held then, and
    // the log says why).
    bool Stop();
    // One restart, whatever the reason: stopped as by Stop, then started once, whatever the
    // back-off says, unless the program runs again, the stop failed, the session is ending, the
    // user held it meanwhile or the reason went. Notified once, as the reason. False when the
    // program is not running or a stop is under way.
    bool Restart(TRestartReason reason);
    bool Stopping() const { return life_ == TLife::Stopping; }
    // Between the question whether the session may end and the answer that it goes on, no start
    // comes: a program that ends at log-off stays ended.
    void SetSessionEnding(bool ending);
    bool SessionEnding() const { return sessionEnding_; }
    // A held program is started by nothing but "Run now" or ticking the restart option again:
    // it was stopped, or closed normally with the option to leave it closed.
    bool Held() const { return life_ == TLife::Held; }
    TLife Life() const { return life_; }
    // What a menu offers: "Run now" while nothing runs or is on its way, "Stop" while it runs.
    bool CanRunNow() const { return life_ == TLife::NotRunning || life_ == TLife::Held; }
    bool CanStop() const { return life_ == TLife::Running; }

    // What the window shows: the caption's text for the last start or back-off (empty before
    // either), whether the program runs, the state of the tray tip, the restarts in this run.
    const std::wstring& CaptionText() const { return caption_; }
    bool Running() const { return life_ == TLife::Running || life_ == TLife::Stopping; }
    // Looks again whether the program runs (a process walk when none of ours lives), for a
    // menu that is about to show what may be done with it.
    bool RefreshRunning();
    std::wstring StateText() const;
    int Restarts() const { return restarts_; }
    // The list's row: "running since 14:03", "not running", "next start in 32 s", "not watched"
    // (neither option ticked), "start failed"; and the last end, "exit code 3 at 14:02:11".
    std::wstring RowStateText() const;
    // The kind of state the row shows, which its image follows.
    TRowKind RowKind() const;
    const std::wstring& LastEndText() const { return lastEnd_; }
    // The exit code of the last end of a process it started; none before one, or when unknown.
    std::optional<unsigned long> LastExitCode() const { return lastExitCode_; }

    // Called whenever what the window shows may have changed.
    std::function<void()> OnChanged;
    // Called when a start failed, before the tones: the window comes to the front.
    std::function<void()> OnStartFailed;
    // The window an elevation prompt belongs to, so it comes up in front of it.
    std::function<HWND()> OwnerWindow;
    // With "Notify me": shows a notification's text (the tray icon's balloon), and tells whether
    // the shell takes notifications now (not while the session is locked or a program runs full
    // screen).
    std::function<void(const std::wstring& text)> OnNotify;
    std::function<bool()> NotificationsWelcome;

    // What is held back for the next notification; a test may shorten its span.
    TNoticeState& Notices() { return notices_; }
    TWatch& Watch() { return watch_; }
    // Its checks: on while a check has something to do (not for a running process of ours that
    // is waited on, unless the hang check or the memory limit reads it at each check).
    TTickSlot& Timer() { return *timer_; }
    // The start-after-boot step has been done in this run.
    bool BootStarted = false;
    // How long a part of a line waits for its end before its relay writes it; a test shortens it.
    unsigned OutputPartialMs = kOutputPartialMs;

    // "Start after": what the boot start learns of the program it waits for, by that program's
    // path (the main window looks it up in its list).
    std::function<TStartAfterFacts(const std::wstring& path)> StartAfterFacts;
    // The program this one starts after changed: a boot start that waits for it looks again.
    void StartAfterMayGo();
    // The boot start waits for the program it starts after.
    bool WaitingToStart() const { return bootWaitSince_.has_value(); }
    // The health check: whether it has one, and whether a check of this run has succeeded with
    // no failure since.
    bool HasHealthCheck() const;
    bool HealthyNow() const;
    // The clock was changed, or the computer woke: the schedule's next time is worked out again.
    void ClockChanged();
    // When the schedule restarts it next (seconds since 1970, UTC); nothing while none is set.
    std::optional<long long> ScheduledRestartAt() const { return scheduleDue_; }
    // The wall clock the schedule reads (seconds since 1970, UTC); a test may set it.
    std::function<long long()> WallClock;

private:
    // How a start came about: asked for, answering the program's end (counted, notified as a
    // restart), or the second half of a restart for a reason (counted, notified at the stop).
    enum class TStartKind { Asked, Restart, ReasonRestart };
    // The one place the life changes: takes the step, begins what it asks (`kind`: of a start;
    // `heldAs`: the row's text when it becomes held), and gives back its refusal.
    std::wstring Apply(const TStep& step, TStartKind kind = TStartKind::Asked, const wchar_t* heldAs = L"stopped");
    void StartProgram(TStartKind kind);
    void StartDone(bool started);
    // What follows a start that was tried, at once or after its prompt: the counts, the failure's
    // tones and back-off, the timer with a full period.
    void StartFinished(bool started, TStartKind kind);
    void ProcessEnded(const TProcessEnd& end);
    // After a failed start or a quick end: shows and records the back-off when it now holds.
    void RecordBackoffIfHeld();
    void ShowBackoff(double waitSeconds, bool record);
    // The timer on exactly while a check has something to do.
    void UpdateTimer();
    bool ChecksNeeded();
    void Changed();
    // Begins the stop sequence the step asks for; the life stays as it was when nothing began.
    bool BeginStop(const TStep& step);
    // A step of a stop sequence, recorded as it is taken.
    void StopStepTaken(const TStopStepRecord& record);
    // One stop sequence is over; the stop is, once every one of them is.
    void StopDone(TStopSequence& sequence, const TStopOutcome& outcome);
    // Whether the reason of the restart under way still applies.
    bool RestartReasonStands() const;
    // At a check of a running program with a memory limit: reads its memory, and after
    // kMemoryChecksInRow readings over the limit stops it and starts it again.
    void CheckMemory();
    // A new run is followed from its start (its health count and schedule), an ended one no more.
    void FollowRun();
    void ProbeTick();
    void ProbeAnswered(const TProbeResult& result);
    // The schedule's one-shot timer, set to its next time while the program runs.
    void ArmSchedule();
    void ScheduleTimerTimer();
    long long WallNow() const;
    // Something the user would want to know happened: shown now or summed into the next.
    void Notice(TNoticeKind kind);
    void ShowNotice(const TNoticeCounts& counts);
    void NoticeTimerTimer();
    // The one-shot timer set for what is held, or off when nothing is.
    void ScheduleNotice();

    TProgramSettings settings_;
    TWatch watch_;
    std::unique_ptr<TTickScheduler> ownTicks_;  // made before and freed after the slot on it
    std::unique_ptr<TTickSlot> timer_;
    bool sessionEnding_ = false;
    // The life, and what its states carry: what follows a stop, why a restart stops, how the
    // start on its way came about, the row's text while held ("stopped", "closed normally").
    TLife life_ = TLife::NotRunning;
    TAfterStop after_ = TAfterStop::Hold;
    TRestartReason restartReason_ = TRestartReason::MemoryLimit;
    TStartKind startingAs_ = TStartKind::Asked;
    std::wstring heldAs_;
    int restarts_ = 0;             // starts that answered the program's end, in this run
    bool lastStartFailed_ = false;
    // The stop under way: one sequence for a program this Vivorin started (its job), one per
    // process for a program found running; and whether any part of it failed.
    std::vector<std::unique_ptr<TStopSequence>> stops_;
    bool stopFailed_ = false;
    int overLimitInRow_ = 0;
    std::optional<unsigned long long> lastMemory_;  // the last figure read, for the row
    TNoticeState notices_;
    std::unique_ptr<TTimer> noticeTimer_;  // one shot, when a held notification is due
    bool processOnlyNoted_ = false;  // the log was told once that an elevated tree cannot be ended
    // The health check of the run followed: its probe and slot, its target, the count.
    bool runFollowed_ = false;
    std::unique_ptr<THealthProbe> probe_;
    std::unique_ptr<TTickSlot> probeSlot_;
    TProbeTarget probeTarget_;
    THealthCount health_;
    // The schedule: the run's start on the wall clock, the next time, the last one met.
    long long runStartUtc_ = 0;
    std::optional<long long> scheduleDue_;
    long long lastScheduleDue_ = 0;
    std::unique_ptr<TTimer> scheduleTimer_;
    // The boot start waits for the program it starts after since then; the wait's limit.
    std::optional<double> bootWaitSince_;
    std::unique_ptr<TTickSlot> waitSlot_;
    std::wstring caption_;
    std::wstring backoffText_;
    std::wstring lastEnd_;
    std::optional<unsigned long> lastExitCode_;
};
