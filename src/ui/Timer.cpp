/*
 * Runs one Windows timer on a message-only window: the setters and Restart change the wanted
 * state, Update makes Windows match it, and HandleMessage turns its ticks into OnTimer.
 */
#include "ui/Timer.h"
#include "ui/Exceptions.h"

namespace {
const wchar_t kTimerClass[] = L"VivorinTimer";
constexpr UINT_PTR kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner),
      window_(TOwnedWindow::OwnClass, kTimerClass, 0, 0, HWND_MESSAGE, [this](TMessage& msg) { return HandleMessage(msg); })
{
    Update();
}

TTimer::~TTimer()
{
    if (running_) ::KillTimer(window_.Handle(), kTimerId);
}

void TTimer::SetInterval(unsigned milliseconds)
{
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Update();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void TTimer::Restart()
{
    enabled_ = true;
    Update();
}

void TTimer::Update()
{
    if (running_) ::KillTimer(window_.Handle(), kTimerId);
    // Cleared before SetTimer, so running_ stays false if the exception is thrown.
    running_ = false;
    if (enabled_ && interval_ > 0) {
        if (!::SetTimer(window_.Handle(), kTimerId, interval_, nullptr)) throw Exception(L"Not enough timers available");
        running_ = true;
    }
}

bool TTimer::HandleMessage(TMessage& msg)
{
    if (msg.Msg != WM_TIMER || msg.WParam != kTimerId) return false;
    // A WM_TIMER already queued when the timer was killed can still arrive; running_ keeps it from
    // ticking.
    if (running_ && OnTimer) OnTimer(this);
    msg.Result = 0;
    return true;
}
