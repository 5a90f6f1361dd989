#include "ui/Timer.h"
#include "ui/Exceptions.h"
#include "ui/UtilityWindow.h"

namespace {
const wchar_t kTimerClass[] = L"VivorinTimer";
constexpr UINT_PTR kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    // A message-only window: it receives WM_TIMER and is never shown.
    window_ = CreateUtilityWindow(kTimerClass, &UtilityWindowProcedure<TTimer, &TTimer::HandleMessage>, HWND_MESSAGE,
                                  0, this);
    Update();
}

TTimer::~TTimer()
{
    if (running_) ::KillTimer(window_, kTimerId);
    ::DestroyWindow(window_);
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

void TTimer::Update()
{
    if (running_) ::KillTimer(window_, kTimerId);
    running_ = false;
    if (enabled_ && interval_ > 0) {
        if (!::SetTimer(window_, kTimerId, interval_, nullptr)) throw Exception(L"Not enough timers available");
        running_ = true;
    }
}

LRESULT TTimer::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == kTimerId) {
        if (running_ && OnTimer) OnTimer(this);
        return 0;
    }
    return ::DefWindowProcW(window_, msg, wParam, lParam);
}
