#pragma once
// The arithmetic of display scaling, without windows: every designed size is given for 96
// dots per inch and becomes pixels at the DPI of the monitor a window is on.

// The resolution the forms and controls are designed at.
constexpr int kDesignDpi = 96;

// value * toDpi / fromDpi, rounded to the nearest whole pixel with halves away from zero, as
// Windows' MulDiv rounds (font heights are negative, so the sign keeps its rounding).
int ScaleForDpi(int value, int toDpi, int fromDpi);

// A size designed at 96 dpi, in pixels at `dpi`.
inline int ScaleFromDesign(int value, int dpi) { return ScaleForDpi(value, dpi, kDesignDpi); }
