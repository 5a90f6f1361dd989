/*
 * Text helpers for the log and the message boxes: they replace markers and characters, split text
 * into rows, cut out parts, and put levels and times into words. They share no state, and all but
 * ReplaceCharInPlace leave their argument alone and return a new string. CopyTo and LastPos count
 * characters from 1, so a position found by one fits the other.
 */
#include "log/TextHelpers.h"
#include <algorithm>
#include <string_view>
#include "ui/Exceptions.h"

namespace {
// Replaces every occurrence left to right; replaced text is not searched again.
std::wstring ReplaceAll(const std::wstring& text, std::wstring_view find, std::wstring_view replaceWith)
{
    std::wstring out;
    out.reserve(text.size());
    size_t from = 0;
    // `find` must not be empty: `from` would then never advance and the loop would not end.
    for (size_t at = text.find(find); at != std::wstring::npos; at = text.find(find, from)) {
        out.append(text, from, at - from);
        out.append(replaceWith);
        from = at + find.size();
    }
    out.append(text, from, std::wstring::npos);
    return out;
}

std::wstring TwoDigits(int value)
{
    return value < 10 ? L"0" + std::to_wstring(value) : std::to_wstring(value);
}
}  // namespace

std::wstring ConvertCRLFMarkers(const std::wstring& text)
{
    // Order matters: the blanks go first, so "a CRLF b" leaves no blank at either line end.
    std::wstring result = ReplaceAll(text, L"CRLF ", L"CRLF");
    // One blank goes on each side of a marker; of two blanks before it, one stays at the line end.
    result = ReplaceAll(result, L" CRLF", L"CRLF");
    return ReplaceAll(result, L"CRLF", L"\r\n");
}

// Goes by the string's length, so a null character inside the text can be replaced too, as the log
// does.
std::wstring ReplaceChar(const std::wstring& text, wchar_t find, wchar_t replaceWith)
{
    std::wstring result = text;
    ReplaceCharInPlace(result, find, replaceWith);
    return result;
}

void ReplaceCharInPlace(std::wstring& text, wchar_t find, wchar_t replaceWith)
{
    for (wchar_t& c : text)
        if (c == find) c = replaceWith;
}

// CR and LF each count, so a CR LF pair yields the replacement twice.
std::wstring ReplaceEnters(const std::wstring& text, const std::wstring& replaceWith)
{
    // One pass, so a replacement that itself holds a CR is not replaced again.
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\n' || c == L'\r')
            out += replaceWith;
        else
            out += c;
    }
    return out;
}

// Empty rows in the middle are kept, but a break at the very end adds none: "a\r\n\r\nb\n" gives
// "a", "" and "b". Empty text gives no rows.
std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is one break and is skipped whole; a lone CR or LF is one too. The length is
        // checked before the character after the CR is read.
        start = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
    }
    return lines;
}

// Only A to Z change, whatever the user's locale; accented letters stay as they are.
wchar_t LowerAsciiLetter(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring LowerAsciiLetters(std::wstring_view text)
{
    std::wstring lowered(text);
    for (wchar_t& c : lowered) c = LowerAsciiLetter(c);
    return lowered;
}

std::wstring ReplaceUnicodeChars(const std::wstring& text, wchar_t replaceWith)
{
    std::wstring result = text;
    // A character outside the 16-bit range is two wchar_t on Windows and becomes two replacements.
    for (wchar_t& c : result)
        if (c > 255) c = replaceWith;
    return result;
}

// Both ends are included and clamped to the text: CopyTo("abcdef", 2, 4) takes 3 characters from
// index 1, "bcd". A range that is reversed or past the end gives an empty string.
std::wstring CopyTo(const std::wstring& text, int fromPos, int toPos)
{
    const long long first = fromPos < 1 ? 1 : fromPos;
    const long long last = std::min<long long>(toPos, static_cast<long long>(text.size()));
    if (last < first) return {};
    return text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

std::wstring LastChar(const std::wstring& text)
{
    return text.empty() ? std::wstring() : std::wstring(1, text.back());
}

// Counts from 1 so that 0 can mean not found: the last dot of "a.b.c" is at index 3 and gives 4.
int LastPos(wchar_t ch, const std::wstring& text)
{
    const size_t at = text.rfind(ch);
    return at == std::wstring::npos ? 0 : static_cast<int>(at) + 1;
}

std::wstring VerbosityToString(TLogVerb level)
{
    switch (level) {
    case lvVerbose: return L"Verbose";
    case lvHints: return L"Hints";
    case lvInfos: return L"Info";
    case lvImportant: return L"Important";
    case lvWarnings: return L"Warnings";
    case lvErrors: return L"Errors";
    }
    // Reached by a number cast to TLogVerb that is no level, such as 6.
    throw Exception(L"Invalid verbosity");
}

// Seconds are cut off, not rounded: 9:05:47 gives "09:05" without them.
std::wstring TimeToString(bool showSeconds, TDateTime time)
{
    const TTimeOfDay t = DecodeTime(time);
    std::wstring result = TwoDigits(t.Hour) + L":" + TwoDigits(t.Minute);
    if (showSeconds) result += L":" + TwoDigits(t.Second);
    return result;
}
