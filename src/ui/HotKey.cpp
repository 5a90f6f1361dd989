/*
 * Hosts the system's hot-key control and keeps a copy of its combination in hotKey_ for the time
 * when no window exists. CreateWnd hands the copy to each new window, SetHotKey writes both, and
 * CNCommand refreshes the copy from the window when the control reports a change.
 */
#include "ui/HotKey.h"
#include <commctrl.h>

THotKey::THotKey(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 19);
    SetTabStop(true);
}

WORD THotKey::ToControlWord(TShortCut shortCut)
{
    // The modifier bits differ between the two words, the key byte does not: Ctrl+S is 0x4053 here
    // and 0x0253 in the control.
    BYTE flags = 0;
    if (shortCut & scShift) flags |= HOTKEYF_SHIFT;
    if (shortCut & scCtrl) flags |= HOTKEYF_CONTROL;
    if (shortCut & scAlt) flags |= HOTKEYF_ALT;
    return MAKEWORD(LOBYTE(shortCut), flags);
}

TShortCut THotKey::FromControlWord(WORD word)
{
    const BYTE flags = HIBYTE(word);
    TShortCut shortCut = LOBYTE(word);
    if (flags & HOTKEYF_SHIFT) shortCut |= scShift;
    if (flags & HOTKEYF_CONTROL) shortCut |= scCtrl;
    if (flags & HOTKEYF_ALT) shortCut |= scAlt;
    return shortCut;
}

void THotKey::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = HOTKEY_CLASSW;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void THotKey::CreateWnd()
{
    TWinControl::CreateWnd();
    ::SendMessageW(handle_, HKM_SETHOTKEY, ToControlWord(hotKey_), 0);
}

TShortCut THotKey::HotKey() const
{
    if (!handle_) return hotKey_;
    return FromControlWord(LOWORD(::SendMessageW(handle_, HKM_GETHOTKEY, 0, 0)));
}

void THotKey::SetHotKey(TShortCut hotKey)
{
    hotKey_ = hotKey;
    if (handle_) ::SendMessageW(handle_, HKM_SETHOTKEY, ToControlWord(hotKey), 0);
}

void THotKey::CNCommand(WORD code)
{
    if (code != EN_CHANGE) return;
    // With a window present HotKey() asks the control, so this brings the copy up to date before
    // the handler runs.
    hotKey_ = HotKey();
    if (OnChange) OnChange(this);
}
