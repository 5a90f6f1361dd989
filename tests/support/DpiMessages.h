#pragma once
// Display scaling as a test sees it: the font a window really uses, and the message Windows
// sends when a window comes onto a monitor with another DPI.
#include <windows.h>
#include "ui/Form.h"

// The height of the font the window was given (WM_GETFONT), in pixels.
int FontHeightOnWindow(HWND hwnd);

// What Windows sends when the form's window has come onto a monitor with `dpi`, with the
// rectangle it suggests; the messages that follow are dispatched.
void SendDpiChanged(TForm& form, int dpi, const RECT& suggested);
// The same with the window's rectangle scaled from `fromDpi` about its top-left corner.
void SendDpiChanged(TForm& form, int dpi, int fromDpi);
