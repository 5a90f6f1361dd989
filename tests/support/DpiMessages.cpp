#include "support/DpiMessages.h"
#include "support/Pump.h"

int FontHeightOnWindow(HWND hwnd)
{
    LOGFONTW lf{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
    return lf.lfHeight;
}

void SendDpiChanged(TForm& form, int dpi, const RECT& suggested)
{
    ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    PumpFor(20);
}

void SendDpiChanged(TForm& form, int dpi, int fromDpi)
{
    RECT r{};
    ::GetWindowRect(form.Handle(), &r);
    const RECT suggested{r.left, r.top, r.left + ::MulDiv(r.right - r.left, dpi, fromDpi),
                         r.top + ::MulDiv(r.bottom - r.top, dpi, fromDpi)};
    SendDpiChanged(form, dpi, suggested);
}
