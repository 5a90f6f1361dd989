#pragma once
// An on/off switch painted by us: a rounded track with a thumb at its left (off) or right (on)
// end, and the caption of the state beside it. A click or the space bar flips it; every change
// of State, by the user or the program, fires OnClick.
#include <string>
#include "ui/WinControl.h"

enum TToggleSwitchState { tssOff, tssOn };

class TToggleSwitch : public TWinControl {
public:
    explicit TToggleSwitch(TComponent* AOwner);

    TToggleSwitchState State() const { return state_; }
    void SetState(TToggleSwitchState state);
    bool IsOn() const { return state_ == tssOn; }
    void Toggle() { SetState(state_ == tssOn ? tssOff : tssOn); }

    // The texts beside the switch for each state; none while ShowStateCaption is off.
    const std::wstring& CaptionOn() const { return captionOn_; }
    void SetCaptionOn(const std::wstring& caption);
    const std::wstring& CaptionOff() const { return captionOff_; }
    void SetCaptionOff(const std::wstring& caption);
    bool ShowStateCaption() const { return showStateCaption_; }
    void SetShowStateCaption(bool on);

    // The size of the track at 96 dpi.
    static constexpr int kSwitchWidth = 50;
    static constexpr int kSwitchHeight = 20;

    void WndProc(TMessage& msg) override;

protected:
    void Paint(HDC dc) override;

private:
    TToggleSwitchState state_ = tssOff;
    std::wstring captionOn_ = L"On";
    std::wstring captionOff_ = L"Off";
    bool showStateCaption_ = true;
    bool pressed_ = false;  // the left button went down on the switch and is still down
};
