#pragma once
// The system's hot-key field: the user presses a key combination and the field shows it.
#include "ui/WinControl.h"

// A shortcut word: the virtual key in the low byte, modifier flags in the high byte.
using TShortCut = unsigned short;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

class THotKey : public TWinControl {
public:
    explicit THotKey(TComponent* AOwner);

    // The combination shown, as a shortcut word; 0 for none.
    TShortCut HotKey() const;
    void SetHotKey(TShortCut hotKey);

    // Fired when the user enters another combination.
    TNotifyEvent OnChange;

    // Between the shortcut word and the control's word (virtual key in the low byte,
    // HOTKEYF_* flags in the high byte).
    static WORD ToControlWord(TShortCut shortCut);
    static TShortCut FromControlWord(WORD word);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CNCommand(WORD code) override;

private:
    TShortCut hotKey_ = 0;
};
