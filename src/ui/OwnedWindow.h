#pragma once
// A window that one object owns besides its main one: the hidden windows of the application, a
// timer and the tray icon (of our own classes), or the extra system window of a control (a spin
// edit's arrows, a form's tool tips). It destroys the window with itself, and learns when
// Windows destroyed it first (with its parent or owner), so it never holds a dead handle.
#include <windows.h>
#include <functional>
#include "ui/WindowProcedure.h"

class TOwnedWindow final : public TWindowTarget {
public:
    // Handles a message; false passes it on to the default handling.
    using THandler = std::function<bool(TMessage& msg)>;

    // A window of our own class `className`, registered on first use.
    static constexpr bool OwnClass = false;
    // A window of the system class `className` (UPDOWN_CLASSW, TOOLTIPS_CLASSW, ...).
    static constexpr bool SystemClass = true;

    TOwnedWindow(bool systemClass, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                 THandler handler = {});
    ~TOwnedWindow();
    TOwnedWindow(const TOwnedWindow&) = delete;
    TOwnedWindow& operator=(const TOwnedWindow&) = delete;

    // Null once the window is gone.
    HWND Handle() const { return hwnd_; }
    // The default handling of a message, for a handler that still wants it.
    LRESULT DefaultHandler(const TMessage& msg) const;

    void WndProc(TMessage& msg) override;
    void WindowCreated(HWND hwnd) override { hwnd_ = hwnd; }
    void WindowDestroyed(HWND) override { hwnd_ = nullptr; }

private:
    HWND hwnd_ = nullptr;
    THandler handler_;
};
