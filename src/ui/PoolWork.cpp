#include "ui/PoolWork.h"
#include <windows.h>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
const wchar_t kPoolWorkClass[] = L"VivorinPoolWork";
// Posted when an item's Run is over: the serial names the item, the lParam whether it ran.
constexpr UINT kPoolWorkDone = WM_APP + 1;
}  // namespace

// What an item shares with the pool's thread that runs it: either side may go first.
struct TPoolWork::TShared {
    std::mutex Lock;
    std::condition_variable Idle;
    HWND Reply = nullptr;  // cleared when the owner goes
    bool Running = false;
    unsigned Serial = 0;
    TRun Run;

    static void CALLBACK Work(PTP_CALLBACK_INSTANCE, void* context)
    {
        const std::unique_ptr<std::shared_ptr<TShared>> held(static_cast<std::shared_ptr<TShared>*>(context));
        TShared& shared = **held;
        TRun run;
        {
            const std::lock_guard lock(shared.Lock);
            run = std::move(shared.Run);
        }
        try {
            run();
        } catch (...) {
            // Nothing crosses the pool's callback; the Run leaves its result as it found it.
        }
        run = nullptr;  // what it captured goes before the owner hears of it
        const std::lock_guard lock(shared.Lock);
        shared.Running = false;
        if (shared.Reply) ::PostMessageW(shared.Reply, kPoolWorkDone, shared.Serial, 1);
        shared.Idle.notify_all();
    }
};

TPoolWork::TPoolWork()
    : shared_(std::make_shared<TShared>()),
      window_(TOwnedWindow::OwnClass, kPoolWorkClass, 0, 0, HWND_MESSAGE, [this](TMessage& msg) { return HandleMessage(msg); })
{
    shared_->Reply = window_.Handle();
}

TPoolWork::~TPoolWork()
{
    const std::lock_guard lock(shared_->Lock);
    shared_->Reply = nullptr;
}

bool TPoolWork::Start(TRun run, TDone done)
{
    // The Done is posted after the pool's side is over, so no Run can still be going here.
    if (Busy()) return false;
    const std::lock_guard lock(shared_->Lock);
    shared_->Run = std::move(run);
    shared_->Serial = ++serial_;
    shared_->Running = true;
    done_ = std::move(done);
    pending_ = true;
    auto* context = new std::shared_ptr<TShared>(shared_);
    if (!::TrySubmitThreadpoolCallback(&TShared::Work, context, nullptr)) {
        delete context;
        shared_->Running = false;
        shared_->Run = nullptr;
        // Answered through the queue all the same: never from within this call.
        ::PostMessageW(window_.Handle(), kPoolWorkDone, serial_, 0);
    }
    return true;
}

bool TPoolWork::Finish(unsigned milliseconds)
{
    std::unique_lock lock(shared_->Lock);
    return shared_->Idle.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return !shared_->Running; });
}

bool TPoolWork::HandleMessage(TMessage& msg)
{
    if (msg.Msg != kPoolWorkDone) return false;
    msg.Result = 0;
    if (!pending_ || msg.WParam != serial_) return true;
    pending_ = false;
    // Taken first: the Done may start the next item.
    const TDone done = std::exchange(done_, nullptr);
    if (done) done(msg.LParam != 0);
    return true;
}
