#include "controls/ZelmoSpinEditD.h"
#include "ui/Exceptions.h"

TZelmoSpinEditD::TZelmoSpinEditD(TComponent* AOwner) : TSpinEdit(AOwner)
{
    // Enabled from the start, as a new timer is: the first report comes one delay after
    // creation even without a change.
    Timer = new TTimer(this);
    Timer->OnTimer = [this](TObject* sender) { TimerTick(sender); };
    SetDelay(1200);
}

void TZelmoSpinEditD::SetDelay(int milliseconds)
{
    FDelay = milliseconds;
    if (milliseconds < 0) throw ERangeError();
    Timer->SetInterval(static_cast<unsigned>(milliseconds));
}

void TZelmoSpinEditD::StopTimer()
{
    Timer->SetEnabled(false);
}

void TZelmoSpinEditD::Change()
{
    if (Timer && FDelay > 0) Timer->Restart();
    TSpinEdit::Change();
}

void TZelmoSpinEditD::TimerTick(TObject*)
{
    Timer->SetEnabled(false);
    // A limit of 0 counts as no limit here. Clamping is a change of its own, which arms the
    // timer again: a value beyond a limit is reported twice.
    if (MaxValue() != 0 && TypedValue() > MaxValue()) SetValue(MaxValue());
    if (MinValue() != 0 && TypedValue() < MinValue()) SetValue(MinValue());
    if (OnChanged) OnChanged(this);
}
