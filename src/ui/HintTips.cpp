#include "ui/HintTips.h"
#include <commctrl.h>

void THintTips::Add(HWND control, const std::wstring& hint)
{
    if (!window_ || !window_->Handle()) {
        window_ = std::make_unique<TOwnedWindow>(TOwnedWindow::SystemClass, TOOLTIPS_CLASSW,
                                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, WS_EX_TOPMOST, topLevel_);
        // Hints with line breaks need a width limit to be shown on several lines.
        ::SendMessageW(window_->Handle(), TTM_SETMAXTIPWIDTH, 0, 400);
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
