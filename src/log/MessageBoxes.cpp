#include "log/MessageBoxes.h"
#include <windows.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include "log/TextHelpers.h"
#include "ui/Application.h"
#include "ui/ModalHooks.h"

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    if (text.empty()) return 0;
    const std::wstring shownCaption = caption.empty() ? Application->Title() : caption;
    return Application->MessageBox(ConvertCRLFMarkers(text), shownCaption, flags);
}

int ShowInfo(const std::wstring& text, const std::wstring& caption)
{
    return ShowMessageBox(text, caption, MB_ICONINFORMATION);
}

void ShowWarning(const std::wstring& text)
{
    ShowMessageBox(text, Application->Title() + L" - Warning", MB_ICONWARNING);
}

void ShowError(const std::wstring& text)
{
    ShowMessageBox(text, Application->Title() + L" - Error", MB_ICONERROR);
}

void ShowErrorReport(const std::wstring& text, const std::wstring& where)
{
    ShowMessageBox(text + L"\r\n\r\n" +
                       L"Please report this error to us and the exact steps to reproduce it and we will fix it." +
                       L"\r\n" + L"Hint: press Control+C to copy this message to clipboard.",
                   L"Error in " + where, MB_ICONERROR);
}

namespace {
// The pair of tones under way, if any, and when the last began.
struct TErrorBeeps {
    std::mutex Lock;
    std::condition_variable Done;
    bool Playing = false;
    ULONGLONG LastAt = 0;  // GetTickCount64; 0: none yet
};

TErrorBeeps& ErrorBeeps()
{
    // Never freed: a pool thread may still be playing while the program's statics go.
    static TErrorBeeps* const beeps = new TErrorBeeps;
    return *beeps;
}

// The hooks as they were when the tones were asked for: a hook changed meanwhile is not called.
struct TBeepWork {
    std::function<void(DWORD, DWORD)> Beep;
    std::function<void(DWORD)> Sleep;
};

void CALLBACK PlayErrorBeep(PTP_CALLBACK_INSTANCE, void* context)
{
    const std::unique_ptr<TBeepWork> work(static_cast<TBeepWork*>(context));
    // Nothing may leave a thread of the pool; a tone that cannot play is no loss.
    try {
        work->Beep(700, 70);
        work->Sleep(50);
        work->Beep(300, 300);
    } catch (...) {
    }
    TErrorBeeps& beeps = ErrorBeeps();
    const std::lock_guard lock(beeps.Lock);
    beeps.Playing = false;
    beeps.Done.notify_all();
}
}  // namespace

void ErrorBeep()
{
    constexpr ULONGLONG kLeastApartMs = 1000;
    TErrorBeeps& beeps = ErrorBeeps();
    const std::lock_guard lock(beeps.Lock);
    const ULONGLONG now = ::GetTickCount64();
    // One pair at a time and one a second: a burst of failures would only make a din.
    if (beeps.Playing || (beeps.LastAt != 0 && now - beeps.LastAt < kLeastApartMs)) return;
    const TModalHooks& hooks = ModalHooks();
    auto work = std::make_unique<TBeepWork>(TBeepWork{hooks.Beep, hooks.Sleep});
    if (!::TrySubmitThreadpoolCallback(PlayErrorBeep, work.get(), nullptr)) return;
    work.release();  // the callback owns it now
    beeps.Playing = true;
    beeps.LastAt = now;
}

bool SettleErrorBeeps(unsigned long milliseconds)
{
    TErrorBeeps& beeps = ErrorBeeps();
    std::unique_lock lock(beeps.Lock);
    if (!beeps.Done.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return !beeps.Playing; }))
        return false;
    beeps.LastAt = 0;
    return true;
}
