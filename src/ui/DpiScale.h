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

// A size as it was given: its pixels and the DPI they were given at (96 for a designed size).
// Its pixels at any DPI come from that, never from an earlier scaling, whose rounding would
// add up: whatever road leads back to a DPI, the size there is what it was.
struct TDpiSize {
    int Value = 0;
    int Dpi = kDesignDpi;
    int At(int dpi) const { return ScaleForDpi(Value, dpi, Dpi); }
};

// A size kept in plain pixels that others may set at any time (a form's limits, its client
// area as the user leaves it). Scaled, it starts from the size as given: pixels that differ
// from what the last scaling made of it were given anew, at the DPI they were set at.
class TScaledSize {
public:
    // The size at `toDpi`, given `pixels`, its value now, at `fromDpi`.
    int Scale(int pixels, int toDpi, int fromDpi);

private:
    TDpiSize given_;
    int scaled_ = 0;
    bool known_ = false;
};
