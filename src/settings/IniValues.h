#pragma once
// How each kind of value is spelled after the "=" of an INI line, and read back. Free of
// <windows.h>: the regional settings come in as TFormatSettings.
#include <optional>
#include <string>
#include <string_view>
#include "ui/FormatSettings.h"
#include "ui/Color.h"
#include "ui/DateTime.h"

// Signed decimal ('-16777208').
std::wstring IntegerToIniText(int value);

// The run-time library's integer parser: optional blanks and sign, then decimal digits or "$"
// and hexadecimal digits (up to $FFFFFFFF, which wraps to a negative number). Nothing else may
// follow. Empty when the text is no 32-bit number.
std::optional<int> ParseInteger(std::wstring_view text);

// The INI integer form: a text longer than two characters that starts with "0x" or "0X" is
// hexadecimal; anything else goes through ParseInteger.
std::optional<int> ParseIniInteger(std::wstring_view text);

// "1" or "0".
std::wstring BoolToIniText(bool value);

// General form with 15 significant digits and the regional decimal separator: '2.5', '2,5',
// '0.333333333333333'; exponent form ('1E20', '1.5E-6') from 1E15 up and below 0.00001.
std::wstring FloatToIniText(double value, const TFormatSettings& settings);

// Blanks, sign, digits with the regional decimal separator, an optional exponent; empty when
// the text does not parse or the number is out of range.
std::optional<double> ParseIniFloat(std::wstring_view text, const TFormatSettings& settings);

// The date part in the short date format ('14.12.2024', '12/14/2024'); the time is dropped.
std::wstring DateToIniText(TDateTime value, const TFormatSettings& settings);

// Day, month and year in the order of the short date format, between its separators; a year of
// one or two digits lies in 1950-2049. Empty when the text is no valid date.
std::optional<TDateTime> ParseIniDate(std::wstring_view text, const TFormatSettings& settings);

// The colour's name from the colour-name table, else "$" and eight upper-case hex digits.
std::wstring ColorToIniText(TColor value);

// A name of the colour-name table in any case, or an integer as ParseInteger reads it.
// Throws EConvertError for anything else, the empty text included.
TColor IniTextToColor(std::wstring_view text);

// `text` without the blanks (spaces and tabs) around it, as the profile functions read names and values.
std::wstring_view TrimIniBlanks(std::wstring_view text);

// Sections and keys are equal without regard to case.
bool SameIniName(std::wstring_view a, std::wstring_view b);
