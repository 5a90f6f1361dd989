#pragma once
// A window timer that ticks on the GUI thread. Switching it on, or changing the interval
// while it is on, starts a full period.
#include <windows.h>
#include "ui/Component.h"
#include "ui/OwnedWindow.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Switches the timer on with a full period from now, also when it was on already.
    void Restart();

    TNotifyEvent OnTimer;

    // True while Windows has a timer running for it.
    bool Running() const { return running_; }

private:
    void Update();
    bool HandleMessage(TMessage& msg);

    unsigned interval_ = 1000;
    bool enabled_ = true;
    bool running_ = false;
    // A message-only window: it receives WM_TIMER and is never shown. Its timer dies with it.
    TOwnedWindow window_;
};
