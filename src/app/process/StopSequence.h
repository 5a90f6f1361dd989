#pragma once
// Stopping one program without holding up the thread, step by step (StopRules' ladder): it is
// asked (Ctrl+C on its console, through the console-signal helper; WM_CLOSE to its windows); a
// console program that has not ended by half the wait gets Ctrl+Break, then its console is
// closed; at the wait it and every process it started are ended. A wait on its process, a wait
// on each helper and the ladder's timers report back on this thread through a message-only
// window. Vivorin itself never joins a console.
#include <windows.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "app/process/ProcessJob.h"
#include "app/process/StopRules.h"
#include "ui/Handles.h"
#include "ui/OwnedWindow.h"

class TStopSequence {
public:
    TStopSequence();
    // A stop under way is dropped: nothing more is asked or ended, OnDone never comes. A helper
    // still running finishes alone (it ends by itself within moments).
    ~TStopSequence();
    TStopSequence(const TStopSequence&) = delete;
    TStopSequence& operator=(const TStopSequence&) = delete;

    // Stops the program whose process is `process` (the handle is copied; it needs SYNCHRONIZE,
    // PROCESS_TERMINATE and PROCESS_QUERY_LIMITED_INFORMATION) and that was started in `job`.
    // Without a job, or with one that does not hold it, its own process alone can be ended, and
    // a console event is sent only when it is alone on its console (it may be the user's).
    // After a close, what it started and left running is ended at once; after `waitSeconds`,
    // everything is. False, with nothing done, while a stop runs or when the handle is no use.
    bool Start(HANDLE process, std::shared_ptr<TProcessJob> job, double waitSeconds);
    bool Running() const { return running_; }

    // The executable started in its console-signal mode: this one (a test names Vivorin.exe).
    std::wstring HelperPath;

    // Called on this thread for each step taken, as it is taken (the windows asked, from inside
    // Start) or as its helper answers. It must not free this.
    std::function<void(const TStopStepRecord& step)> OnStep;
    // Called on this thread when the stop is over, never from inside Start. It may free this.
    std::function<void(const TStopOutcome& outcome)> OnDone;

private:
    // What a wait's callback needs; unchanged while the wait is registered.
    struct TWaitContext {
        HWND Window = nullptr;
        UINT Message = 0;
        unsigned Serial = 0;
    };
    // Whether console events reach the program: unknown until the helper of the ask answers.
    enum class TConsoleReach { Unknown, Yes, No };

    static void CALLBACK Signalled(void* context, BOOLEAN);
    bool HandleMessage(TMessage& msg);
    void Disarm();
    // The helper for `step` starts, or its failure is the step's answer.
    void SendConsoleStep(TStopStep step);
    // A step of the ladder is due: sent now, after the helper under way, or not at all.
    void ConsoleStepDue(TStopStep step);
    // The helper has ended: its answer is the step's record.
    void HelperEnded();
    void DropHelper();
    void Step(const TStopStepRecord& record);
    // The program has ended by itself (`closed`), or the wait is over and it is to be ended.
    void Finish(bool closed);

    UniqueHandle process_;
    unsigned long processId_ = 0;
    std::shared_ptr<TProcessJob> job_;
    double waitSeconds_ = 0;
    double startedAt_ = 0;
    TStopOutcome outcome_;
    bool running_ = false;
    HANDLE wait_ = nullptr;
    TWaitContext context_;
    TConsoleReach console_ = TConsoleReach::Unknown;
    // One helper at a time: its process, the wait on it, its step; a step due meanwhile.
    UniqueHandle helper_;
    HANDLE helperWait_ = nullptr;
    TWaitContext helperContext_;
    TStopStep helperStep_ = TStopStep::Ask;
    double helperSentAt_ = 0;
    std::optional<TStopStep> nextConsoleStep_;
    unsigned serial_ = 0;
    // Declared last: made before and destroyed after everything that posts to it.
    TOwnedWindow window_;
};
