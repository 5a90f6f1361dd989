#pragma once
// A spin edit that reports a change a second time, as OnChanged, once the user has stopped
// changing the value for Delay milliseconds; the value is then pulled inside its limits.
#include "ui/SpinEdit.h"
#include "ui/Timer.h"

class TZelmoSpinEditD : public TSpinEdit {
public:
    explicit TZelmoSpinEditD(TComponent* AOwner);

    // Milliseconds of quiet before OnChanged; 1200 at first. A negative delay is stored, then
    // refused with ERangeError; zero or less stops changes from arming the timer.
    int Delay() const { return FDelay; }
    void SetDelay(int milliseconds);

    // Drops a pending delayed report.
    void StopTimer();

    TNotifyEvent OnChanged;

    // Restarts the countdown, then fires OnChange at once.
    void Change() override;

private:
    void TimerTick(TObject* Sender);

    TTimer* Timer = nullptr;
    int FDelay = 1200;
};
