/*
 * Runs the calling thread's message queue for tests until a condition holds or time runs out. The
 * queue is emptied before each look at the condition.
 */
#include "support/Pump.h"
#include <windows.h>

namespace {
void DispatchPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
}  // namespace

bool PumpUntil(const std::function<bool()>& done, unsigned milliseconds)
{
    const ULONGLONG deadline = ::GetTickCount64() + milliseconds;
    for (;;) {
        DispatchPending();
        if (done && done()) return true;
        // The wait below lasts 20 ms at most, so a condition that changes without a message is
        // noticed too.
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) return done ? done() : false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 20)),
                                    QS_ALLINPUT);
    }
}

void PumpFor(unsigned milliseconds)
{
    PumpUntil(nullptr, milliseconds);
}
