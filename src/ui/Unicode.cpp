/*
 * Each conversion asks Windows twice: a first call without a buffer returns the length, and the
 * second fills a string of that size. Decode does this for both directions into UTF-16 and reports
 * failure as an empty string, which its callers treat differently: Utf16FromUtf8 falls back to one
 * character per byte, Utf16FromCodePage throws.
 */
#include "ui/Unicode.h"
#include <windows.h>
#include <climits>
#include "ui/Exceptions.h"

namespace {
// Windows counts in int: anything longer cannot be handed over in one call.
bool TooLong(size_t size)
{
    return size > static_cast<size_t>(INT_MAX);
}

// Empty for bytes Windows refuses; the callers tell that apart from empty input themselves.
std::wstring Decode(UINT codePage, std::string_view bytes)
{
    if (bytes.empty() || TooLong(bytes.size())) return {};
    const int count = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), count, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length), L'\0');
    if (::MultiByteToWideChar(codePage, 0, bytes.data(), count, text.data(), length) != length) return {};
    return text;
}
}  // namespace

std::string Utf8FromUtf16(std::wstring_view text)
{
    // Windows treats a count of 0 as an error, so empty input is answered before the call.
    if (text.empty()) return {};
    if (TooLong(text.size())) throw EConvertError(L"The text is too long to be converted.");
    const int count = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
    if (size <= 0) throw EConvertError(L"The text cannot be converted to UTF-8.");
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), count, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring Utf16FromUtf8(std::string_view bytes)
{
    std::wstring text = Decode(CP_UTF8, bytes);
    if (text.empty() && !bytes.empty()) {
        text.reserve(bytes.size());
        // Through unsigned char, byte 0xE9 becomes U+00E9; a signed char would widen to 0xFFE9.
        for (char c : bytes) text.push_back(static_cast<unsigned char>(c));
    }
    return text;
}

std::wstring Utf16FromCodePage(unsigned codePage, std::string_view bytes)
{
    // Answered before Decode, whose empty result would otherwise be taken for a failure.
    if (bytes.empty()) return {};
    std::wstring text = Decode(codePage, bytes);
    if (text.empty()) throw EConvertError(L"The text cannot be decoded.");
    return text;
}

std::optional<std::string> CodePageFromUtf16(unsigned codePage, std::wstring_view text)
{
    if (text.empty()) return std::string();
    if (TooLong(text.size())) return std::nullopt;
    const int count = static_cast<int>(text.size());
    // No best fit: "é" must not quietly become "e" in a code page without it.
    BOOL lossy = FALSE;
    const int size = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), count, nullptr, 0, nullptr, &lossy);
    // The measuring call already reports a character that has no place in the code page, so such a
    // text is turned down before a buffer is made.
    if (size <= 0 || lossy) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), count, bytes.data(), size, nullptr, &lossy);
    if (lossy) return std::nullopt;
    return bytes;
}
