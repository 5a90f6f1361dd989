#pragma once
// Hidden windows that only receive messages for one object (the application, a timer, the
// tray icon): the class is registered once, the object is kept in GWLP_USERDATA, and its
// handler runs inside a try/catch, so nothing thrown passes through Windows.
#include <windows.h>
#include <exception>

// Creates a hidden window of `className`, registering the class with `procedure` when needed.
// Throws Exception when Windows refuses.
HWND CreateUtilityWindow(const wchar_t* className, WNDPROC procedure, HWND parent, DWORD style, void* object);

// Hands an exception caught in a window procedure to the application's handler.
void HandleCallbackException(std::exception_ptr error);

// The window procedure for objects of T: forwards every message to (object->*Handler).
template <class T, LRESULT (T::*Handler)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK UtilityWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* object = reinterpret_cast<T*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!object) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        return (object->*Handler)(msg, wParam, lParam);
    } catch (...) {
        HandleCallbackException(std::current_exception());
        return 0;
    }
}
