#include "ui/WindowProcedure.h"
#include <string>
#include "ui/Exceptions.h"

namespace {
const wchar_t kTargetProp[] = L"Vivorin.Target";
// The system class's procedure of a subclassed window. It stays with the window after the
// target lets go, because other subclasses (the common controls') may sit above ours and must
// see the window's last messages.
const wchar_t kClassProcProp[] = L"Vivorin.ClassProc";

// Constant-initialised: a window may exist before the application's constructor has run.
TExceptionSink exceptionSink = nullptr;
}  // namespace

void SetCallbackExceptionSink(TExceptionSink sink)
{
    exceptionSink = sink;
}

void HandleCallbackException(std::exception_ptr error) noexcept
{
    try {
        if (exceptionSink) {
            exceptionSink(error);
            return;
        }
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        ::OutputDebugStringW(e.Message().c_str());
    } catch (...) {
        ::OutputDebugStringW(L"An exception was raised while handling an exception");
    }
}

void RegisterWindowClass(const wchar_t* className, UINT style, HBRUSH background)
{
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{sizeof(wc)};
    if (::GetClassInfoExW(instance, className, &wc)) return;
    wc = WNDCLASSEXW{sizeof(wc)};
    wc.style = style;
    wc.lpfnWndProc = &CommonWindowProcedure;
    wc.hInstance = instance;
    wc.hIcon = ::LoadIconW(instance, L"MAINICON");
    // LoadIconW gives the large size only; the small one of the system's DPI is the image drawn
    // for that size, not the large one shrunk. Forms set both for their own DPI.
    wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Exception(std::wstring(L"Cannot register the window class ") + className);
}

HWND CreateTargetWindow(TWindowTarget* target, const wchar_t* className, const wchar_t* text, DWORD style,
                        DWORD exStyle, int x, int y, int width, int height, HWND parent, HMENU menu)
{
    HWND hwnd = ::CreateWindowExW(exStyle, className, text, style, x, y, width, height, parent, menu,
                                  ::GetModuleHandleW(nullptr), target);
    if (!hwnd) throw Exception(std::wstring(L"Cannot create a window of class ") + className);
    return hwnd;
}

void SubclassWindow(HWND hwnd, TWindowTarget* target)
{
    ::SetPropW(hwnd, kTargetProp, target);
    if (!::GetPropW(hwnd, kClassProcProp)) {
        const auto classProc = ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CommonWindowProcedure));
        ::SetPropW(hwnd, kClassProcProp, reinterpret_cast<HANDLE>(classProc));
    }
}

void ReleaseWindow(HWND hwnd)
{
    ::RemovePropW(hwnd, kTargetProp);
}

TWindowTarget* WindowTarget(HWND hwnd)
{
    return hwnd ? static_cast<TWindowTarget*>(::GetPropW(hwnd, kTargetProp)) : nullptr;
}

LRESULT CallClassProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto classProc = reinterpret_cast<WNDPROC>(::GetPropW(hwnd, kClassProcProp));
    return classProc ? ::CallWindowProcW(classProc, hwnd, msg, wParam, lParam)
                     : ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK CommonWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    TWindowTarget* target = nullptr;
    if (message == WM_NCCREATE) {
        target = static_cast<TWindowTarget*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (target) {
            ::SetPropW(hwnd, kTargetProp, target);
            target->WindowCreated(hwnd);
        }
    } else {
        target = WindowTarget(hwnd);
    }
    if (!target) {
        // A window whose target has let go: the class procedure handles the rest.
        const LRESULT result = CallClassProcedure(hwnd, message, wParam, lParam);
        if (message == WM_NCDESTROY) ::RemovePropW(hwnd, kClassProcProp);
        return result;
    }

    TMessage msg{message, wParam, lParam, 0};
    try {
        target->WndProc(msg);
    } catch (...) {
        HandleCallbackException(std::current_exception());
    }
    if (message == WM_NCDESTROY) {
        ::RemovePropW(hwnd, kTargetProp);
        ::RemovePropW(hwnd, kClassProcProp);
        target->WindowDestroyed(hwnd);
    }
    return msg.Result;
}
