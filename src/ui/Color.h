#pragma once
// The platform's colour value. Free of <windows.h>, so the INI text forms can use it.

// A colour as $00BBGGRR (red in the low byte), or $FF000000 plus a Windows system-colour index.
using TColor = int;

// The Windows system-colour index of a system colour: the value of COLOR_xxx.
constexpr TColor SystemColor(int index)
{
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index));
}

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clGray = 0x808080;
constexpr TColor clWindow = SystemColor(5);       // COLOR_WINDOW
constexpr TColor clWindowText = SystemColor(8);   // COLOR_WINDOWTEXT
constexpr TColor clBtnFace = SystemColor(15);     // COLOR_BTNFACE
