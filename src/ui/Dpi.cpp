#include "ui/Dpi.h"
#include "ui/DpiScale.h"

int SystemDpi()
{
    const UINT dpi = ::GetDpiForSystem();
    return dpi ? static_cast<int>(dpi) : kDesignDpi;
}

int WindowDpi(HWND hwnd)
{
    const UINT dpi = hwnd ? ::GetDpiForWindow(hwnd) : 0;
    return dpi ? static_cast<int>(dpi) : kDesignDpi;
}

int SystemMetricForDpi(int index, int dpi)
{
    return ::GetSystemMetricsForDpi(index, static_cast<UINT>(dpi));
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
