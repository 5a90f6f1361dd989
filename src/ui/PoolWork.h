#pragma once
// Work that may wait on a disk or the network (a file read or written, a share that hangs), run
// on a thread of the system's pool so the GUI thread never waits for it. One item at a time: the
// owner decides what waits for the next turn. The item's answer comes back as a message to a
// window of its own, and its Done runs there, on the GUI thread. The pool's side shares only a
// small record with this object, so an item still running when its owner goes finishes on its
// own and touches nothing freed; only what its Run captured lives on with it.
#include <functional>
#include <memory>
#include "ui/OwnedWindow.h"

class TPoolWork {
public:
    // On the pool's thread: must touch only what it captured (shared or copied), never its owner.
    using TRun = std::function<void()>;
    // On the GUI thread after the Run; `ran` is false when the pool would not take the item.
    using TDone = std::function<void(bool ran)>;

    TPoolWork();
    // What runs is abandoned: its Done never comes.
    ~TPoolWork();
    TPoolWork(const TPoolWork&) = delete;
    TPoolWork& operator=(const TPoolWork&) = delete;

    // Starts `run` on the pool; false (and nothing started) while an item is under way.
    bool Start(TRun run, TDone done);
    // An item was started whose Done has not come yet.
    bool Busy() const { return pending_; }
    // Waits on this thread until the pool's side has finished, at most `milliseconds`; true when
    // it has. Only for Vivorin's end, when the window no longer answers anyway. The Done still
    // comes through the queue, if the queue is pumped.
    bool Finish(unsigned milliseconds);

private:
    struct TShared;
    bool HandleMessage(TMessage& msg);

    std::shared_ptr<TShared> shared_;
    TDone done_;
    bool pending_ = false;  // started, its Done not yet come
    unsigned serial_ = 0;
    TOwnedWindow window_;
};
