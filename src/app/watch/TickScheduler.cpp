#include "app/watch/TickScheduler.h"
#include <windows.h>
#include <algorithm>

namespace {
unsigned long long TickNow()
{
    return ::GetTickCount64();
}

// A Windows timer may come a clock step before its moment as GetTickCount64 counts it.
constexpr unsigned long long kEarlyMilliseconds = 20;
}  // namespace

TTickSlot::TTickSlot(TTickScheduler& scheduler) : scheduler_(scheduler)
{
    scheduler_.Add(this);
}

TTickSlot::~TTickSlot()
{
    scheduler_.Remove(this);
}

void TTickSlot::SetInterval(unsigned milliseconds)
{
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    if (enabled_) Restart();
}

void TTickSlot::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Off for a moment (a program's process ran and ended within a period): its moment stands.
    if (enabled_ && due_ <= TickNow()) due_ = TickNow() + interval_;
    scheduler_.Reschedule();
}

void TTickSlot::Restart()
{
    enabled_ = true;
    due_ = TickNow() + interval_;
    scheduler_.Reschedule();
}

TTickScheduler::TTickScheduler()
{
    timer_.SetEnabled(false);
    timer_.OnTimer = [this](TObject*) { Fire(); };
}

void TTickScheduler::Add(TTickSlot* slot)
{
    slots_.push_back(slot);
}

void TTickScheduler::Remove(TTickSlot* slot)
{
    std::erase(slots_, slot);
    Reschedule();
}

void TTickScheduler::Reschedule()
{
    if (firing_) return;  // set once when the slots due have ticked
    unsigned long long earliest = 0;
    for (const TTickSlot* slot : slots_)
        if (slot->enabled_ && (earliest == 0 || slot->due_ < earliest)) earliest = slot->due_;
    if (earliest == 0) {
        timer_.SetEnabled(false);
        return;
    }
    if (timer_.Enabled() && earliest == armedFor_) return;
    armedFor_ = earliest;
    const unsigned long long now = TickNow();
    const unsigned long long wait = earliest > now ? earliest - now : 0;
    timer_.SetEnabled(false);
    timer_.SetInterval(static_cast<unsigned>(std::clamp<unsigned long long>(wait, USER_TIMER_MINIMUM, 0x7FFFFFFF)));
    timer_.SetEnabled(true);
}

void TTickScheduler::Fire()
{
    timer_.SetEnabled(false);
    const unsigned long long now = TickNow();
    std::vector<TTickSlot*> due;
    for (TTickSlot* slot : slots_)
        if (slot->enabled_ && slot->due_ <= now + kEarlyMilliseconds) {
            slot->due_ = now + slot->interval_;
            due.push_back(slot);
        }
    firing_ = true;
    for (TTickSlot* slot : due) {
        // A tick before may have let go of a slot (a program removed): only those still here.
        if (std::find(slots_.begin(), slots_.end(), slot) == slots_.end() || !slot->OnTick) continue;
        try {
            slot->OnTick();
        } catch (...) {
            firing_ = false;
            Reschedule();
            throw;
        }
    }
    firing_ = false;
    Reschedule();
}
