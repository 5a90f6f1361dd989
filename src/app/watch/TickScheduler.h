#pragma once
// One Windows timer for the checks of every program: each program has a slot with its own
// period, and the timer is set to the earliest moment any slot is due, so ten programs wake the
// thread no more often than their checks ask, and a program that needs no check costs nothing.
#include <functional>
#include <vector>
#include "ui/Timer.h"

class TTickScheduler;

// A program's ticks, as a timer of its own would give them: switching it on, or a new period
// while it is on, starts a full period; switched off and on again before its moment, it keeps it.
class TTickSlot {
public:
    explicit TTickSlot(TTickScheduler& scheduler);
    ~TTickSlot();
    TTickSlot(const TTickSlot&) = delete;
    TTickSlot& operator=(const TTickSlot&) = delete;

    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // On, with a full period from now, also when it was on already.
    void Restart();

    std::function<void()> OnTick;

private:
    friend class TTickScheduler;
    TTickScheduler& scheduler_;
    unsigned interval_ = 1000;
    bool enabled_ = false;
    unsigned long long due_ = 0;  // milliseconds on GetTickCount64
};

class TTickScheduler {
public:
    TTickScheduler();
    // Every slot goes before its scheduler.
    ~TTickScheduler() = default;
    TTickScheduler(const TTickScheduler&) = delete;
    TTickScheduler& operator=(const TTickScheduler&) = delete;

    // Whether the Windows timer is set, and for how many milliseconds from when it was set.
    bool Armed() const { return timer_.Enabled(); }
    unsigned ArmedInterval() const { return timer_.Interval(); }

private:
    friend class TTickSlot;
    void Add(TTickSlot* slot);
    void Remove(TTickSlot* slot);
    // Sets the timer to the earliest due slot, or off when none is on.
    void Reschedule();
    void Fire();

    std::vector<TTickSlot*> slots_;
    TTimer timer_{nullptr};
    bool firing_ = false;
    unsigned long long armedFor_ = 0;  // the moment the timer is set to
};
