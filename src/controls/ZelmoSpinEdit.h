#pragma once
// A spin edit that marks a value outside its limits in red and does not report it.
#include "ui/SpinEdit.h"

class TZelmoSpinEdit : public TSpinEdit {
public:
    explicit TZelmoSpinEdit(TComponent* AOwner);

    // Inside MinValue..MaxValue (both included): window colour and OnChange; outside: red and
    // no OnChange.
    void Change() override;
    // The typed number is inside the limits: the box is not red.
    bool InLimits() const;
    // Fired at every change of the text, inside the limits or not, after the colour was set.
    TNotifyEvent OnTyped;
};
