/*
 * Makes zero-size windows that carry an object pointer for their window procedure, and passes
 * exceptions caught there to the application.
 */
#include "ui/UtilityWindow.h"
#include "ui/Application.h"
#include "ui/Exceptions.h"

HWND CreateUtilityWindow(const wchar_t* className, WNDPROC procedure, HWND parent, DWORD style, void* object)
{
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{sizeof(wc)};
    // A class name already registered keeps its first procedure; `procedure` is then ignored.
    if (!::GetClassInfoExW(instance, className, &wc)) {
        wc = WNDCLASSEXW{sizeof(wc)};
        wc.lpfnWndProc = procedure;
        wc.hInstance = instance;
        wc.hIcon = ::LoadIconW(instance, L"MAINICON");
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = className;
        if (!::RegisterClassExW(&wc)) throw Exception(std::wstring(L"Cannot register the window class ") + className);
    }
    // Messages sent during creation arrive before the object is stored below, so
    // UtilityWindowProcedure gives them to DefWindowProcW.
    HWND hwnd = ::CreateWindowExW(0, className, L"", style, 0, 0, 0, 0, parent, nullptr, instance, nullptr);
    if (!hwnd) throw Exception(std::wstring(L"Cannot create a window of class ") + className);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    return hwnd;
}

void HandleCallbackException(std::exception_ptr error)
{
    // Once this returns, UtilityWindowProcedure answers the message with 0.
    Application->HandleException(error);
}
