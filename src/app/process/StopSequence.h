#pragma once
// Stopping one program without holding up the thread: its windows are asked to close (its
// console's window too, which sends a console program the console's close event), it is given
// a wait, and then it and every process it started are ended. A wait on its process and a
// timer report back on this thread through a message-only window.
#include <windows.h>
#include <functional>
#include <memory>
#include "app/process/ProcessJob.h"
#include "app/process/StopRules.h"
#include "ui/Handles.h"
#include "ui/OwnedWindow.h"

class TStopSequence {
public:
    TStopSequence();
    // A stop under way is dropped: nothing more is asked or ended, OnDone never comes.
    ~TStopSequence();
    TStopSequence(const TStopSequence&) = delete;
    TStopSequence& operator=(const TStopSequence&) = delete;

    // Stops the program whose process is `process` (the handle is copied; it needs SYNCHRONIZE,
    // PROCESS_TERMINATE and PROCESS_QUERY_LIMITED_INFORMATION) and that was started in `job`.
    // Without a job, or with one that does not hold it, its own process alone can be ended.
    // After a close, what it started and left running is ended at once; after `waitSeconds`,
    // everything is. False, with nothing done, while a stop runs or when the handle is no use.
    bool Start(HANDLE process, std::shared_ptr<TProcessJob> job, double waitSeconds);
    bool Running() const { return running_; }

    // Called on this thread when the stop is over, never from inside Start. It may free this.
    std::function<void(const TStopOutcome& outcome)> OnDone;

private:
    // What the wait's callback needs; unchanged while a wait is registered.
    struct TWaitContext {
        HWND Window = nullptr;
        unsigned Serial = 0;
    };

    static void CALLBACK Signalled(void* context, BOOLEAN);
    bool HandleMessage(TMessage& msg);
    void Disarm();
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
    // Declared last: made before and destroyed after everything that posts to it.
    TOwnedWindow window_;
};
