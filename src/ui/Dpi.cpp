#include "ui/Dpi.h"
#include <string>
#include "ui/DpiScale.h"

namespace {
// The DPI functions of Windows 10 1607 and later, found at run time: on Windows 8.1 and early
// Windows 10 (per-monitor awareness without version 2) the program still starts, and asks the
// monitor's DPI instead.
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

int MonitorDpi(HWND hwnd)
{
    // In shcore.dll, from the system folder by full path so no planted copy is taken; it stays
    // loaded for the life of the process, as a system library may.
    using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = []() -> TGetDpiForMonitor {
        wchar_t folder[MAX_PATH] = {};
        const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return nullptr;
        const std::wstring path = std::wstring(folder, length) + L"\\shcore.dll";
        HMODULE shcore = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        return shcore ? reinterpret_cast<TGetDpiForMonitor>(::GetProcAddress(shcore, "GetDpiForMonitor")) : nullptr;
    }();
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: what the user set for the monitor
    if (!hwnd || !getDpiForMonitor) return 0;
    UINT dpiX = 0, dpiY = 0;
    HMONITOR monitor = ::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    if (FAILED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY))) return 0;
    return static_cast<int>(dpiY);
}

int WindowDpi(HWND hwnd, int otherwise)
{
    static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (!hwnd) return otherwise;
    if (const UINT dpi = getDpiForWindow ? getDpiForWindow(hwnd) : 0) return static_cast<int>(dpi);
    // Windows 8.1 and early Windows 10: the monitor's DPI, which Windows keeps up to date for a
    // per-monitor aware program. The system's DPI would be wrong on any other monitor.
    if (const int dpi = MonitorDpi(hwnd)) return dpi;
    return otherwise;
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
