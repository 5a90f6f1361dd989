#pragma once
// What Windows says about display scaling: the DPI of the system and of a window, system
// metrics at a DPI, and the program's icons in the size that fits one.
#include <windows.h>
#include "ui/Handles.h"

// The DPI of the primary monitor at log-on, which a window starts with.
int SystemDpi();
// The DPI of the monitor the window is on, as Windows gives it for the window (Windows 10 1607
// and later) or else for the monitor; `otherwise` where Windows can give neither, and for no
// window.
int WindowDpi(HWND hwnd, int otherwise);
// The DPI Windows gives the monitor the window is on (Windows 8.1 and later); 0 where it cannot.
int MonitorDpi(HWND hwnd);
// GetSystemMetrics at the given DPI.
int SystemMetricForDpi(int index, int dpi);
// AdjustWindowRectEx with the frame Windows draws at the given DPI.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, bool hasMenu, DWORD exStyle, int dpi);
// The program's icon resource `name` as an icon of size x size pixels: the image of that size
// when the resource has one, else a larger one scaled down (never a smaller one stretched).
// Empty when the program has no such icon.
UniqueIcon LoadProgramIcon(const wchar_t* name, int size);
