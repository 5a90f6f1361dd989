/*
 * Ties a window's life to its owner object. Both kinds of window bring their messages to WndProc,
 * where the handler goes first and the class procedure takes what it declines.
 */
#include "ui/OwnedWindow.h"

TOwnedWindow::TOwnedWindow(bool systemClass, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                           THandler handler)
    : handler_(std::move(handler))
{
    if (systemClass) {
        hwnd_ = CreateTargetWindow(nullptr, className, nullptr, style, exStyle, 0, 0, 0, 0, parent, nullptr);
        SubclassWindow(hwnd_, this);
    } else {
        RegisterWindowClass(className, 0, nullptr);
        // The result is not needed here: WindowCreated stores the handle.
        CreateTargetWindow(this, className, L"", style, exStyle, 0, 0, 0, 0, parent, nullptr);
    }
}

TOwnedWindow::~TOwnedWindow()
{
    if (!hwnd_) return;
    HWND hwnd = hwnd_;
    // Cleared first, so DefaultHandler answers 0 from here on.
    hwnd_ = nullptr;
    ReleaseWindow(hwnd);
    ::DestroyWindow(hwnd);
}

LRESULT TOwnedWindow::DefaultHandler(const TMessage& msg) const
{
    return hwnd_ ? CallClassProcedure(hwnd_, msg.Msg, msg.WParam, msg.LParam) : 0;
}

void TOwnedWindow::WndProc(TMessage& msg)
{
    if (handler_ && handler_(msg)) return;
    msg.Result = DefaultHandler(msg);
}
