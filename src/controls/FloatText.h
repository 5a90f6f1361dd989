#pragma once
// The text forms of the float spin edit's numbers, with the user's decimal separator. Free of
// <windows.h>.
#include <string>

// `x` with at most `decimals` decimals and no trailing zeros: with 2 decimals 1.5 gives
// "1.5", 2 gives "2", 0.001 gives "0". With 0 decimals the integer nearest to x, halves to the
// even one. Fails the assertion "Float is NAN!" for a not-a-number, and "Decimal separator not
// found!" when the fixed form has no separator (an infinity).
std::wstring RealToStr(int decimals, double x);

// A character the number's field lets through: control characters (0 to 31), "+", "-", the
// digits and the low byte of the decimal separator.
bool IsValidFloatChar(wchar_t ch);

// The text as a number in the user's format, or 0 when it does not read as one.
double StrToFloatDef0(const std::wstring& text);
