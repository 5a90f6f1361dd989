#include "ui/Dpi.h"
#include "ui/DpiScale.h"

namespace {
// The DPI functions of Windows 10 1607 and later, found at run time: on Windows 8.1 and early
// Windows 10 (per-monitor awareness without version 2) the program still starts, with the
// system's DPI for every window until Windows reports a change.
template <class TFunction>
TFunction User32Function(const char* name)
{
    return reinterpret_cast<TFunction>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name));
}
}  // namespace

int SystemDpi()
{
    static const auto getDpiForSystem = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
    UINT dpi = 0;
    if (getDpiForSystem) {
        dpi = getDpiForSystem();
    } else if (HDC dc = ::GetDC(nullptr)) {
        dpi = static_cast<UINT>(::GetDeviceCaps(dc, LOGPIXELSY));
        ::ReleaseDC(nullptr, dc);
    }
    return dpi ? static_cast<int>(dpi) : kDesignDpi;
}

int WindowDpi(HWND hwnd)
{
    static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (!hwnd) return kDesignDpi;
    const UINT dpi = getDpiForWindow ? getDpiForWindow(hwnd) : 0;
    return dpi ? static_cast<int>(dpi) : SystemDpi();
}

int SystemMetricForDpi(int index, int dpi)
{
    static const auto getMetricForDpi = User32Function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (getMetricForDpi) return getMetricForDpi(index, static_cast<UINT>(dpi));
    return ScaleForDpi(::GetSystemMetrics(index), dpi, SystemDpi());
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, bool hasMenu, DWORD exStyle, int dpi)
{
    static const auto adjustForDpi =
        User32Function<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (adjustForDpi) return adjustForDpi(&rect, style, hasMenu ? TRUE : FALSE, exStyle, static_cast<UINT>(dpi)) != FALSE;
    return ::AdjustWindowRectEx(&rect, style, hasMenu ? TRUE : FALSE, exStyle) != FALSE;
}

UniqueIcon LoadProgramIcon(const wchar_t* name, int size)
{
    // Found at run time: the common controls 6 export it (the manifest selects them), but the
    // cross compiler's import library does not list it.
    using TLoadIconWithScaleDown = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    static const auto loadScaledDown = reinterpret_cast<TLoadIconWithScaleDown>(
        ::GetProcAddress(::GetModuleHandleW(L"comctl32.dll"), "LoadIconWithScaleDown"));
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HICON icon = nullptr;
    if (loadScaledDown) {
        if (FAILED(loadScaledDown(instance, name, size, size, &icon))) icon = nullptr;
    } else {
        icon = static_cast<HICON>(::LoadImageW(instance, name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    }
    return UniqueIcon(icon);
}
