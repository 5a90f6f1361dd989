#include "controls/FloatText.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include "ui/Exceptions.h"
#include "ui/FormatSettings.h"

namespace {
constexpr int kSignificantDigits = 16;

std::wstring Printed(const wchar_t* format, int precision, double x)
{
    wchar_t buffer[512] = {};
    std::swprintf(buffer, 512, format, precision, x);
    return buffer;
}

// The fixed form of a finite x with `decimals` digits after a full stop. As the number is
// first cut to 16 significant decimal digits, the rounding to the decimals works on those
// digits (halves away from zero), not on the binary value: 2.675 gives 2.68. A number with more
// than 16 digits before the separator comes out in the exponent form.
std::wstring FixedForm(int decimals, double x)
{
    if (std::fabs(x) >= 1e16) return Printed(L"%.*E", kSignificantDigits - 1, x);
    // "d.ddddddddddddddde+XX": the 16 digits and the power of ten of the first.
    const std::wstring scientific = Printed(L"%.*e", kSignificantDigits - 1, std::fabs(x));
    std::wstring digits = scientific.substr(0, 1) + scientific.substr(2, kSignificantDigits - 1);
    int exponent = std::stoi(scientific.substr(scientific.find(L'e') + 1));
    const int keep = exponent + 1 + decimals;  // digits left of the cut
    if (keep < 0) {
        digits.clear();
    } else if (keep < kSignificantDigits) {
        const bool up = digits[static_cast<size_t>(keep)] >= L'5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int at = keep - 1;
            for (; at >= 0 && digits[static_cast<size_t>(at)] == L'9'; --at) digits[static_cast<size_t>(at)] = L'0';
            if (at >= 0) {
                ++digits[static_cast<size_t>(at)];
            } else {
                digits.insert(digits.begin(), L'1');
                ++exponent;
            }
        }
    }
    // Lay the digits out around the point: exponent + 1 of them stand before it.
    const int before = exponent + 1;
    std::wstring integer, fraction;
    for (int i = 0; i < before; ++i) integer += i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : L'0';
    for (int i = 0; i < decimals; ++i) {
        const int at = before + i;
        fraction += at >= 0 && at < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(at)] : L'0';
    }
    if (integer.empty()) integer = L"0";
    const bool zero = integer.find_first_not_of(L'0') == std::wstring::npos &&
                      fraction.find_first_not_of(L'0') == std::wstring::npos;
    return (x < 0 && !zero ? L"-" : L"") + integer + L"." + fraction;
}
}  // namespace

std::wstring RealToStr(int decimals, double x)
{
    Assert(!std::isnan(x), L"Float is NAN!");
    const wchar_t separator = FormatSettings().DecimalSeparator;
    if (decimals == 0) {
        // nearbyint rounds halves to the even neighbour in the default rounding mode.
        // + 0.0 turns a negative zero into zero.
        return Printed(L"%.*f", 0, std::nearbyint(x) + 0.0);
    }
    std::wstring text = std::isfinite(x) ? FixedForm(decimals, x) : Printed(L"%.*f", decimals, x);
    // The C library writes a full stop; the user reads the separator of the region.
    const size_t point = text.find(L'.');
    if (point != std::wstring::npos) text[point] = separator;
    Assert(point != std::wstring::npos && point != 0, L"Decimal separator not found!");
    text.resize(std::min(text.size(), point + 1 + static_cast<size_t>(decimals)));
    while (text.back() == L'0') text.pop_back();
    if (text.back() == separator) text.pop_back();
    return text;
}

bool IsValidFloatChar(wchar_t ch)
{
    if (ch > 255) return false;
    if (ch < 32) return true;
    const wchar_t separator = static_cast<wchar_t>(FormatSettings().DecimalSeparator & 0xFF);
    return ch == L'+' || ch == L'-' || (ch >= L'0' && ch <= L'9') || ch == separator;
}

double StrToFloatDef0(const std::wstring& text)
{
    const wchar_t separator = FormatSettings().DecimalSeparator;
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return 0;
    std::wstring plain = text.substr(first, text.find_last_not_of(L' ') - first + 1);
    // Only signs, digits, one separator and an exponent make a number here (no hexadecimal
    // form, no words such as "inf").
    size_t separators = 0;
    for (wchar_t& c : plain) {
        if (c == separator) {
            c = L'.';
            ++separators;
        } else if (!(c == L'+' || c == L'-' || c == L'e' || c == L'E' || (c >= L'0' && c <= L'9'))) {
            return 0;
        }
    }
    if (separators > 1) return 0;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(plain.c_str(), &end);
    if (end == plain.c_str() || *end != L'\0' || errno == ERANGE || !std::isfinite(value)) return 0;
    return value;
}
