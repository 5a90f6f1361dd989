#pragma once
// One program's health check as it runs: a TCP connect, an HTTP request or a heartbeat file's
// time read on a thread of the system's pool (a file on a share that hangs would hold the window
// for the network's timeout); the answer comes back to the GUI thread through a message to a
// window of its own. At most one check is under way; one that outlives its
// timeout is abandoned and answers "no answer". The pool's side shares only a small record with
// this object, so a check still running when its program goes touches nothing freed.
#include <functional>
#include <memory>
#include "app/watch/HealthRules.h"
#include "ui/OwnedWindow.h"

class THealthProbe {
public:
    THealthProbe();
    ~THealthProbe();
    THealthProbe(const THealthProbe&) = delete;
    THealthProbe& operator=(const THealthProbe&) = delete;

    // Begins one check; its answer comes through OnResult, never from within this call. False
    // when an abandoned check has not come back yet (its thread is still waiting on its own
    // timeouts): the caller counts that as a check without an answer.
    bool Begin(const TProbeTarget& target, int timeoutSeconds);
    // A check is under way whose answer is still wanted.
    bool Busy() const;
    // The answer of the check under way is no longer wanted (the program stopped).
    void Abandon();

    // On the GUI thread: the answer of the check begun last.
    std::function<void(const TProbeResult& result)> OnResult;
    // The heartbeat file's read, on the pool's thread; a test may put a read that hangs in its
    // place. Taken at Begin, so the check under way keeps the one it began with.
    using THeartbeatRead = std::function<TProbeResult(const TProbeTarget& target, int timeoutSeconds)>;
    THeartbeatRead ReadHeartbeat;

private:
    struct TJob;
    bool HandleMessage(TMessage& msg);
    void Finish(const TProbeResult& result);

    std::shared_ptr<TJob> job_;  // the last check begun, shared with the pool while it runs
    bool wanted_ = false;        // its answer is awaited
    unsigned serial_ = 0;
    TOwnedWindow window_;
};
