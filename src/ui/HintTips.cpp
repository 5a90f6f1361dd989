#include "ui/HintTips.h"
#include <commctrl.h>
#include <windowsx.h>
#include "ui/Dpi.h"
#include "ui/DpiScale.h"

namespace {
// The visible child of `parent` at `clientPoint` when it is disabled, else nullptr.
HWND DisabledChildAt(HWND parent, POINT clientPoint)
{
    HWND child = ::ChildWindowFromPointEx(parent, clientPoint, CWP_SKIPINVISIBLE);
    return child && child != parent && !::IsWindowEnabled(child) ? child : nullptr;
}
}  // namespace

void THintTips::Add(HWND control, const std::wstring& hint)
{
    if (!window_ || !window_->Handle()) {
        window_ = std::make_unique<TOwnedWindow>(TOwnedWindow::SystemClass, TOOLTIPS_CLASSW,
                                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, WS_EX_TOPMOST, topLevel_,
                                                 [this](TMessage& msg) { return HandleMessage(msg); });
        // Hints with line breaks need a width limit to be shown on several lines: 400 pixels
        // at 96 dpi, at the DPI of the window the hints are shown on.
        const int dpi = WindowDpi(topLevel_, SystemDpi());
        ::SendMessageW(window_->Handle(), TTM_SETMAXTIPWIDTH, 0, ScaleFromDesign(400, dpi));
    }
    TTTOOLINFOW info{sizeof(info)};
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = topLevel_;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    // Replaced whole, so a changed hint never leaves a second tool for the same control.
    ::SendMessageW(window_->Handle(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    std::wstring text = hint;  // the tool tip keeps its own copy
    info.lpszText = text.data();
    ::SendMessageW(window_->Handle(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void THintTips::Remove(HWND control)
{
    if (!Handle()) return;
    TTTOOLINFOW info{sizeof(info)};
    info.hwnd = topLevel_;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    ::SendMessageW(window_->Handle(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void THintTips::Cancel()
{
    if (Handle()) ::SendMessageW(Handle(), TTM_POP, 0, 0);
}

void THintTips::RelayFromParent(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Handle()) return;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND child = DisabledChildAt(parent, point);
    if (!child) return;
    // As if the child had got the message itself: its window, its client coordinates.
    ::MapWindowPoints(parent, child, &point, 1);
    MSG relayed{child, message, wParam, MAKELPARAM(point.x, point.y), static_cast<DWORD>(::GetMessageTime()), {}};
    ::GetCursorPos(&relayed.pt);
    ::SendMessageW(Handle(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

HWND THintTips::HintWindowFromPoint(POINT screen)
{
    HWND under = ::WindowFromPoint(screen);
    if (!under) return nullptr;
    POINT client = screen;
    ::ScreenToClient(under, &client);
    HWND disabled = DisabledChildAt(under, client);
    return disabled ? disabled : under;
}

bool THintTips::HandleMessage(TMessage& msg)
{
    // The tool tip asks which window is under the mouse before it shows a tip and while one is
    // up; Windows' own answer skips disabled windows, whose hints would then never show.
    if (msg.Msg != TTM_WINDOWFROMPOINT) return false;
    msg.Result = reinterpret_cast<LRESULT>(HintWindowFromPoint(*reinterpret_cast<const POINT*>(msg.LParam)));
    return true;
}
