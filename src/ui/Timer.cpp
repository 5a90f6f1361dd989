#include "ui/Timer.h"
#include <exception>
#include "ui/Application.h"
#include "ui/Exceptions.h"

namespace {
const wchar_t kTimerClass[] = L"VivorinTimer";
constexpr UINT_PTR kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = &TTimer::TimerWndProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kTimerClass;
    ::RegisterClassExW(&wc);
    // A message-only window: it receives WM_TIMER and is never shown.
    window_ = ::CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (!window_) throw Exception(L"Not enough timers available");
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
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

LRESULT CALLBACK TTimer::TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == kTimerId) {
        auto* timer = reinterpret_cast<TTimer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (timer && timer->running_ && timer->OnTimer) {
            try {
                timer->OnTimer(timer);
            } catch (...) {
                Application->HandleException(std::current_exception());
            }
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}
