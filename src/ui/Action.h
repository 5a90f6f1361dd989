#pragma once
// A command that menus and buttons can share: its caption, checked and enabled state, and
// what it does (OnExecute).
#include <string>
#include "ui/Component.h"

class TAction : public TComponent {
public:
    explicit TAction(TComponent* AOwner);

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption) { caption_ = caption; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    TNotifyEvent OnExecute;
    // Runs OnExecute; false when the action is disabled or has nothing to run.
    virtual bool Execute();

private:
    std::wstring caption_;
    bool checked_ = false;
    bool enabled_ = true;
};
