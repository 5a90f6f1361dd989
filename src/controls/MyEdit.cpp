/*
 * Sorts the edit's messages around the base class: a refused character, or a key the owner has set
 * to 0, ends here, while focus changes reach the owner after the base class has processed them.
 */
#include "controls/MyEdit.h"
#include "controls/FloatText.h"
#include "ui/ModalHooks.h"

namespace {
TShiftState ShiftNow()
{
    TShiftState shift = 0;
    // GetKeyState gives a negative value, its high bit set, while the key is down.
    if (::GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (::GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (::GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    return shift;
}
}  // namespace

TMyEdit::TMyEdit(TComponent* AOwner) : TEdit(AOwner) {}

bool TMyEdit::KeyPress(wchar_t ch)
{
    if (IsValidFloatChar(ch)) return true;
    ModalHooks().MessageBeep(MB_ICONWARNING);
    return false;
}

void TMyEdit::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_CHAR:
        // Pasted text does not come this way and is not filtered.
        if (!KeyPress(static_cast<wchar_t>(msg.WParam))) {
            msg.Result = 0;
            return;
        }
        break;
    case WM_KEYDOWN:
        if (OnKeyDown) {
            // The handler gets a copy: only a 0 written to it counts, as the base class still
            // reads msg.
            WORD key = static_cast<WORD>(msg.WParam);
            OnKeyDown(this, key, ShiftNow());
            if (key == 0) {
                msg.Result = 0;
                return;
            }
        }
        break;
    case WM_SETFOCUS:
        TEdit::WndProc(msg);
        if (OnEnter) OnEnter(this);
        return;
    case WM_KILLFOCUS:
        TEdit::WndProc(msg);
        if (OnFocusLost) OnFocusLost(this, reinterpret_cast<HWND>(msg.WParam));
        return;
    default:
        break;
    }
    TEdit::WndProc(msg);
}
