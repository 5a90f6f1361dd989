#pragma once
// Display scaling as a test sees it: the font a window really uses, the message Windows sends
// when a window comes onto a monitor with another DPI, and every size a scaling touches.
#include <windows.h>
#include <map>
#include <string>
#include "ui/Form.h"

// The height of the font the window was given (WM_GETFONT), in pixels.
int FontHeightOnWindow(HWND hwnd);

// The rectangle scaled from `fromDpi` to `dpi` about its top-left corner, as Windows suggests
// one for a window moving between monitors.
RECT ScaledRect(const RECT& r, int dpi, int fromDpi);

// What Windows sends when the form's window has come onto a monitor with `dpi`, with the
// rectangle it suggests; the messages that follow are dispatched.
void SendDpiChanged(TForm& form, int dpi, const RECT& suggested);
// The same with the window's rectangle scaled from `fromDpi` about its top-left corner.
void SendDpiChanged(TForm& form, int dpi, int fromDpi);

// Every size in pixels that a scaling touches in the window and the controls on it: a form's
// limits and client area, each control's bounds, margins and font height. Keyed by the path of
// names (or places among the siblings, for controls without a name) and the size's name.
std::map<std::string, int> ScaledSizes(TWinControl& window);
// Each size of `expected` is the same in `actual`; a failure names the sizes that differ.
void ExpectSameSizes(const std::map<std::string, int>& actual, const std::map<std::string, int>& expected);
