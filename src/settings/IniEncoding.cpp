/*
 * Converts between the bytes of an INI file and UTF-16 text. DecodeUnicodeIni looks for a
 * byte-order mark, picks the decoder by it and returns the encoding with the text;
 * EncodeUnicodeIni takes that encoding to write the same form back. Bytes without a mark must pass
 * the strict UTF-8 check, which is what tells them from ANSI text. The functions share no state
 * beyond the three constant marks.
 */
#include "settings/IniEncoding.h"

namespace {
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LEMark = "\xFF\xFE";
constexpr std::string_view Utf16BEMark = "\xFE\xFF";

// The text is kept as UTF-16 code units, as Windows keeps it, whatever the size of wchar_t.
void AppendCodePoint(std::wstring& text, char32_t c)
{
    if (c < 0x10000) {
        text += static_cast<wchar_t>(c);
        return;
    }
    // Ten bits go into each half: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
    c -= 0x10000;
    text += static_cast<wchar_t>(0xD800 + (c >> 10));
    text += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
}

std::optional<std::wstring> DecodeUtf8(std::string_view bytes)
{
    std::wstring text;
    // Enough for any input: one to three bytes give one unit, four bytes give two.
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            text += static_cast<wchar_t>(lead);
            ++at;
            continue;
        }
        size_t length = 0;
        char32_t c = 0;
        char32_t lowest = 0;
        // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points
        // past U+10FFFF, so they fall through to the refusal, as does a continuation byte without
        // a lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F, lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, lowest = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the bytes is refused before its missing bytes are read.
        if (bytes.size() - at < length) return std::nullopt;
        for (size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are no valid UTF-8.
        if (c < lowest || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
        AppendCodePoint(text, c);
        at += length;
    }
    return text;
}

std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::wstring text;
    text.reserve(bytes.size() / 2);
    // Takes whole pairs only; a single byte left at the end gives no character.
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        // Through unsigned char, so that a byte above 0x7F is not sign-extended into the upper
        // half of the unit.
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        text += static_cast<wchar_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return text;
}

// The lead byte takes the bits left over after groups of six: U+00E9 becomes C3 A9. The caller
// passes no surrogates and nothing above U+10FFFF.
void AppendUtf8(std::string& bytes, char32_t c)
{
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string EncodeUtf8(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const auto unit = static_cast<char32_t>(text[at]) & 0xFFFF;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool lowFollows = at + 1 < text.size() && (static_cast<char32_t>(text[at + 1]) & 0xFC00) == 0xDC00;
        if (high && lowFollows) {
            // The increment consumes the low half, so the loop does not meet it again as a lone
            // surrogate. 0xD83D and 0xDE00 join to 0x1F600.
            const auto low = static_cast<char32_t>(text[++at]) & 0xFFFF;
            AppendUtf8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            AppendUtf8(bytes, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
        }
    }
    return bytes;
}

std::string EncodeUtf16(std::wstring_view text, bool bigEndian)
{
    std::string bytes(bigEndian ? Utf16BEMark : Utf16LEMark);
    for (const wchar_t c : text) {
        const auto unit = static_cast<unsigned>(c) & 0xFFFF;
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}
}  // namespace

std::optional<TDecodedIni> DecodeUnicodeIni(std::string_view bytes)
{
    // The UTF-16 marks can be tested first without hiding UTF-8 text, since neither 0xFE nor 0xFF
    // occurs in valid UTF-8.
    if (bytes.starts_with(Utf16LEMark)) return TDecodedIni{DecodeUtf16(bytes.substr(2), false), TIniEncoding::Utf16LE};
    if (bytes.starts_with(Utf16BEMark)) return TDecodedIni{DecodeUtf16(bytes.substr(2), true), TIniEncoding::Utf16BE};
    // Remembered in the result, so that a file which had the mark gets it again when saved. Empty
    // input counts as unmarked UTF-8.
    const bool marked = bytes.starts_with(Utf8Mark);
    auto text = DecodeUtf8(marked ? bytes.substr(Utf8Mark.size()) : bytes);
    if (!text) return std::nullopt;
    return TDecodedIni{std::move(*text), marked ? TIniEncoding::Utf8Bom : TIniEncoding::Utf8};
}

std::string EncodeUnicodeIni(std::wstring_view text, TIniEncoding encoding)
{
    switch (encoding) {
    case TIniEncoding::Utf16LE:
        return EncodeUtf16(text, false);
    case TIniEncoding::Utf16BE:
        return EncodeUtf16(text, true);
    case TIniEncoding::Utf8Bom:
        return std::string(Utf8Mark) + EncodeUtf8(text);
    default:
        return EncodeUtf8(text);
    }
}
