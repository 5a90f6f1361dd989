#pragma once
// The one window procedure of every window of ours: forms, controls, and the hidden windows of
// the application, the timers and the tray icon. It finds the window's target object, calls its
// WndProc, and lets no exception pass into Windows: those go to one sink that cannot throw.
#include <windows.h>
#include <exception>

// One window message as the window procedure hands it to its target.
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

// An object that receives the messages of one window.
class TWindowTarget {
public:
    virtual void WndProc(TMessage& msg) = 0;
    // The window's first message (WM_NCCREATE) is about to reach WndProc.
    virtual void WindowCreated(HWND hwnd) {}
    // The window is gone (after WM_NCDESTROY); its handle must not be used any more.
    virtual void WindowDestroyed(HWND hwnd) {}

protected:
    ~TWindowTarget() = default;
};

LRESULT CALLBACK CommonWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

// Registers a window class of ours once; its procedure is the common one. Throws Exception
// when Windows refuses.
void RegisterWindowClass(const wchar_t* className, UINT style, HBRUSH background);

// Creates a window of one of our classes for `target` (passed at WM_NCCREATE). Throws Exception
// when Windows refuses.
HWND CreateTargetWindow(TWindowTarget* target, const wchar_t* className, const wchar_t* text, DWORD style,
                        DWORD exStyle, int x, int y, int width, int height, HWND parent, HMENU menu);

// Routes a window of a system class (BUTTON, EDIT, ...) through the common procedure to
// `target`; the class's own procedure stays reachable through CallClassProcedure.
void SubclassWindow(HWND hwnd, TWindowTarget* target);
// The target lets go of the window before destroying it: no message of the window's
// destruction reaches an object that is being destroyed. The class procedure stays.
void ReleaseWindow(HWND hwnd);
TWindowTarget* WindowTarget(HWND hwnd);
// The default handling: the system class's procedure of a subclassed window, else DefWindowProc.
LRESULT CallClassProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Where exceptions caught in a window procedure go; the application installs its handler.
using TExceptionSink = void (*)(std::exception_ptr error);
void SetCallbackExceptionSink(TExceptionSink sink);
// Hands an exception to the sink. Whatever the sink throws is recorded with
// OutputDebugString and dropped, so this never throws.
void HandleCallbackException(std::exception_ptr error) noexcept;
