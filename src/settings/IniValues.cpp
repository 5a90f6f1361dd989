/*
 * Converts integers, booleans, floats, dates and colours to INI text and back, and holds the blank
 * and name rules used to look up lines. The float and date functions take their separator and date
 * picture from the settings passed in, so a text reads back reliably only with the settings it was
 * written with. Parsers return nothing for text they cannot take in full, except IniTextToColor,
 * which throws. Apart from the constant colour table there is no shared state.
 */
#include "settings/IniValues.h"
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <iterator>
#include "ui/Exceptions.h"

namespace {
struct TColorName {
    const wchar_t* Name;
    TColor Value;
};

// Searched in this order; a colour is written by name only when its value is here.
constexpr TColorName ColorNames[] = {
    {L"clBlack", 0x000000},
    {L"clMaroon", 0x000080},
    {L"clGreen", 0x008000},
    {L"clOlive", 0x008080},
    {L"clNavy", 0x800000},
    {L"clPurple", 0x800080},
    {L"clTeal", 0x808000},
    {L"clGray", 0x808080},
    {L"clSilver", 0xC0C0C0},
    {L"clRed", 0x0000FF},
    {L"clLime", 0x00FF00},
    {L"clYellow", 0x00FFFF},
    {L"clBlue", 0xFF0000},
    {L"clFuchsia", 0xFF00FF},
    {L"clAqua", 0xFFFF00},
    {L"clWhite", 0xFFFFFF},
    {L"clMoneyGreen", 0xC0DCC0},
    {L"clSkyBlue", 0xF0CAA6},
    {L"clCream", 0xF0FBFF},
    {L"clMedGray", 0xA4A0A0},
    {L"clActiveBorder", SystemColor(10)},
    {L"clActiveCaption", SystemColor(2)},
    {L"clAppWorkSpace", SystemColor(12)},
    {L"clBackground", SystemColor(1)},
    {L"clBtnFace", SystemColor(15)},
    {L"clBtnHighlight", SystemColor(20)},
    {L"clBtnShadow", SystemColor(16)},
    {L"clBtnText", SystemColor(18)},
    {L"clCaptionText", SystemColor(9)},
    {L"clDefault", clDefault},
    {L"clGradientActiveCaption", SystemColor(27)},
    {L"clGradientInactiveCaption", SystemColor(28)},
    {L"clGrayText", SystemColor(17)},
    {L"clHighlight", SystemColor(13)},
    {L"clHighlightText", SystemColor(14)},
    {L"clHotLight", SystemColor(26)},
    {L"clInactiveBorder", SystemColor(11)},
    {L"clInactiveCaption", SystemColor(3)},
    {L"clInactiveCaptionText", SystemColor(19)},
    {L"clInfoBk", SystemColor(24)},
    {L"clInfoText", SystemColor(23)},
    {L"clMenu", SystemColor(4)},
    {L"clMenuBar", SystemColor(30)},
    {L"clMenuHighlight", SystemColor(29)},
    {L"clMenuText", SystemColor(7)},
    {L"clNone", clNone},
    {L"clScrollBar", SystemColor(0)},
    {L"cl3DDkShadow", SystemColor(21)},
    {L"cl3DLight", SystemColor(22)},
    {L"clWindow", SystemColor(5)},
    {L"clWindowFrame", SystemColor(6)},
    {L"clWindowText", SystemColor(8)},
};
// Stops the build when an entry is lost or added by accident; change the count together with the
// table.
static_assert(std::size(ColorNames) == 52);

// ASCII is folded by arithmetic and so does not depend on the C library's locale; only characters
// from 0x80 up go through towupper.
wchar_t FoldCase(wchar_t c)
{
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - L'a' + L'A');
    if (c < 0x80) return c;
    return static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

int HexDigit(wchar_t c)
{
    if (IsDigit(c)) return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The picture letter at `at` and how often it repeats.
size_t RunLength(std::wstring_view picture, size_t at)
{
    size_t end = at;
    while (end < picture.size() && picture[end] == picture[at]) ++end;
    return end - at;
}

// Fills up with zeros but never cuts: 5 at width 2 gives "05", 2024 stays "2024".
std::wstring Padded(int value, size_t width)
{
    std::wstring digits = std::to_wstring(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
    return digits;
}

// Order of day, month and year in a date picture, as "DMY", "MDY" or "YMD".
std::wstring FieldOrder(std::wstring_view picture)
{
    // Collects each field at its first letter, so repeats add nothing: "dd.MM.yyyy" gives "DMY".
    // Letters between apostrophes are literal text and do not count.
    std::wstring order;
    bool quoted = false;
    for (const wchar_t c : picture) {
        if (c == L'\'') quoted = !quoted;
        if (quoted) continue;
        const wchar_t field = c == L'd' || c == L'D' ? L'D' : c == L'M' ? L'M' : c == L'y' || c == L'Y' ? L'Y' : 0;
        if (field && order.find(field) == std::wstring::npos) order += field;
    }
    // The result has three letters in every case; ParseIniDate indexes it by field and relies on
    // that.
    return order.size() == 3 ? order : L"MDY";
}

// A blank separates under any picture; another sign only if the picture contains it. With
// "dd.MM.yyyy" a "." passes and a "/" does not.
bool IsDateSeparator(wchar_t c, std::wstring_view picture)
{
    if (c == L' ') return true;
    if (IsDigit(c) || c == L'\'' || std::iswalpha(static_cast<std::wint_t>(c))) return false;
    return picture.find(c) != std::wstring_view::npos;
}
}  // namespace

// Returns a view into the caller's characters, so it is valid only as long as they are. Only
// blanks and tabs are removed.
std::wstring_view TrimIniBlanks(std::wstring_view text)
{
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
    return text;
}

bool SameIniName(std::wstring_view a, std::wstring_view b)
{
    // Names are compared unit by unit, so different lengths can never match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

std::wstring IntegerToIniText(int value)
{
    return std::to_wstring(value);
}

// Takes leading blanks, an optional sign and then decimal digits, or hexadecimal ones after "$".
// Anything else, a trailing blank included, gives nothing.
std::optional<int> ParseInteger(std::wstring_view text)
{
    size_t at = 0;
    while (at < text.size() && text[at] == L' ') ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    const bool hex = at < text.size() && text[at] == L'$';
    if (hex) ++at;
    // Refuses an empty text, a lone sign and a lone "$".
    if (at == text.size()) return std::nullopt;

    unsigned long long magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = hex ? HexDigit(text[at]) : (IsDigit(text[at]) ? text[at] - L'0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Tested after each digit, so the 64-bit product cannot overflow, however many digits
        // follow.
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    if (hex) {
        // $FFFFFFFF is -1: the 32 bits as they stand.
        const auto bits = static_cast<unsigned>(magnitude);
        // The negation is done unsigned, where it wraps by definition: "-$1" gives the bits
        // FFFFFFFF, which is -1.
        return static_cast<int>(negative ? 0u - bits : bits);
    }
    // The negative range reaches one further: "-2147483648" is taken, "2147483648" is not. The
    // negation below runs in long long because 2147483648 does not fit an int.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
    return static_cast<int>(negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude));
}

std::optional<int> ParseIniInteger(std::wstring_view text)
{
    // Turns the C prefix into the "$" form: "0x1F" becomes "$1F" and gives 31. A bare "0x" is left
    // as it is and fails at the "x".
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        return ParseInteger(L"$" + std::wstring(text.substr(2)));
    return ParseInteger(text);
}

std::wstring BoolToIniText(bool value)
{
    return value ? L"1" : L"0";
}

std::wstring FloatToIniText(double value, const TFormatSettings& settings)
{
    // NaN and infinity leave first, because printf gives them no digits and exponent to take
    // apart.
    if (std::isnan(value)) return L"NAN";
    if (std::isinf(value)) return value < 0 ? L"-INF" : L"INF";
    // Also catches negative zero, which would otherwise come out as "-0".
    if (value == 0) return L"0";

    // 15 significant digits, rounded once by the C library: "-d.dddddddddddddde+XX".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const std::string scientific = buffer;
    const size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    // The number is now split into bare digits and an exponent, and trailing zeros go: 1234.5
    // becomes "12345" with exponent 3.
    std::wstring digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits += static_cast<wchar_t>(scientific[i]);
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == L'0') digits.pop_back();

    std::wstring text = negative ? L"-" : L"";
    // Plain notation from 0.00001 up to 15 whole digits, scientific outside that: 1e15 gives
    // "1E15".
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            // Digits before the separator: exponent 3 means 4, so "12345" is split after "1234",
            // and "12" is filled up to "1200".
            const size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) return text + digits + std::wstring(whole - digits.size(), L'0');
            return text + digits.substr(0, whole) + settings.DecimalSeparator + digits.substr(whole);
        }
        // One zero fewer than the exponent's size follows the separator: exponent -3 with digits
        // "5" gives "0", the separator and "005".
        return text + L'0' + settings.DecimalSeparator + std::wstring(static_cast<size_t>(-exponent - 1), L'0') + digits;
    }
    text += digits[0];
    if (digits.size() > 1) text += settings.DecimalSeparator + digits.substr(1);
    return text + L'E' + std::to_wstring(exponent);
}

std::optional<double> ParseIniFloat(std::wstring_view text, const TFormatSettings& settings)
{
    text = TrimIniBlanks(text);
    // Rebuilt in the C form, so that parsing depends on no locale of the C library.
    std::string c;
    size_t at = 0;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        // A "+" is dropped, since from_chars accepts no leading plus.
        if (text[at] == L'-') c += '-';
        ++at;
    }
    size_t mantissaDigits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at, ++mantissaDigits) c += static_cast<char>(text[at]);
    if (at < text.size() && text[at] == settings.DecimalSeparator) {
        c += '.';
        for (++at; at < text.size() && IsDigit(text[at]); ++at, ++mantissaDigits) c += static_cast<char>(text[at]);
    }
    // Digits on one side of the separator are enough, but a sign or separator alone is no number.
    if (mantissaDigits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == L'e' || text[at] == L'E')) {
        c += 'e';
        ++at;
        if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) c += static_cast<char>(text[at++]);
        size_t exponentDigits = 0;
        for (; at < text.size() && IsDigit(text[at]); ++at, ++exponentDigits) c += static_cast<char>(text[at]);
        // An "e" must be followed by digits, so "1e" is refused.
        if (exponentDigits == 0) return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;

    double value = 0;
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    // A number too large for a double, such as "1E999", is refused here, not turned into infinity.
    if (error != std::errc() || end != c.data() + c.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Follows the short date picture run by run: 5 March 2024 is "2024-03-05" for "yyyy-MM-dd" and
// "5/3/24" for "d/M/yy". The time of day is not written.
std::wstring DateToIniText(TDateTime value, const TFormatSettings& settings)
{
    const TDate date = DecodeDate(value);
    const std::wstring_view picture = settings.ShortDateFormat;
    std::wstring text;
    for (size_t at = 0; at < picture.size();) {
        const wchar_t c = picture[at];
        if (c == L'\'') {
            const size_t close = picture.find(L'\'', at + 1);
            // An apostrophe without a partner makes the rest of the picture literal. `at` may then
            // pass the end by one, which the loop condition allows for.
            const size_t end = close == std::wstring_view::npos ? picture.size() : close;
            text += picture.substr(at + 1, end - at - 1);
            at = end + 1;
            continue;
        }
        const size_t run = RunLength(picture, at);
        // Runs of three or more "d" or "M" still give two-digit numbers, not names.
        if (c == L'd')
            text += Padded(date.Day, run >= 2 ? 2 : 1);
        else if (c == L'M')
            text += Padded(date.Month, run >= 2 ? 2 : 1);
        else if (c == L'y')
            text += run >= 3 ? Padded(date.Year, 4) : Padded(date.Year % 100, run);
        else
            text += picture.substr(at, run);
        at += run;
    }
    return text;
}

// Reads three numbers in the order they stand and only then assigns them to day, month and year by
// the picture. "03/05/2024" is 5 March for a month-first picture and 3 May for a day-first one.
std::optional<TDateTime> ParseIniDate(std::wstring_view text, const TFormatSettings& settings)
{
    const std::wstring_view picture = settings.ShortDateFormat;
    int fields[3] = {};
    size_t fieldDigits[3] = {};
    size_t at = 0;
    while (at < text.size() && text[at] == L' ') ++at;
    for (int field = 0; field < 3; ++field) {
        if (field > 0) {
            const size_t before = at;
            while (at < text.size() && IsDateSeparator(text[at], picture)) ++at;
            // Fields must be set apart by at least one separator; digits run together are not
            // divided by guess.
            if (at == before) return std::nullopt;
        }
        // At most four digits a field, which keeps the int small; a fifth digit is no separator
        // and so makes the date fail.
        for (; at < text.size() && IsDigit(text[at]) && fieldDigits[field] < 4; ++at, ++fieldDigits[field])
            fields[field] = fields[field] * 10 + (text[at] - L'0');
        if (fieldDigits[field] == 0) return std::nullopt;
    }
    while (at < text.size() && IsDateSeparator(text[at], picture)) ++at;
    if (at != text.size()) return std::nullopt;

    const std::wstring order = FieldOrder(picture);
    int day = 0, month = 0, year = 0;
    size_t yearDigits = 0;
    for (int field = 0; field < 3; ++field) {
        if (order[field] == L'D') day = fields[field];
        if (order[field] == L'M') month = fields[field];
        if (order[field] == L'Y') {
            year = fields[field];
            yearDigits = fieldDigits[field];
        }
    }
    // Decided by the digits written, not by the value: "49" is 2049, "50" is 1950, and "0050"
    // stays the year 50.
    if (yearDigits <= 2) year += year < 50 ? 2000 : 1900;
    try {
        // A day, month or year that EncodeDateTime refuses becomes an empty result, so ReadDate
        // can use its default.
        return EncodeDateTime(year, month, day, 0, 0, 0, 0);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

std::wstring ColorToIniText(TColor value)
{
    for (const TColorName& entry : ColorNames)
        if (entry.Value == value) return entry.Name;
    wchar_t buffer[16];
    // Eight hexadecimal digits hold all 32 bits, and IniTextToColor reads them back through the
    // "$" form: 0x123456 is written as "$00123456".
    std::swprintf(buffer, 16, L"$%08X", static_cast<unsigned>(value));
    return buffer;
}

TColor IniTextToColor(std::wstring_view text)
{
    // Names are tried before numbers and compare without case, so "CLRED" is found as well.
    for (const TColorName& entry : ColorNames)
        if (SameIniName(entry.Name, text)) return entry.Value;
    if (const auto value = ParseIniInteger(text)) return *value;
    throw EConvertError(L"'" + std::wstring(text) + L"' is not a valid integer value");
}
