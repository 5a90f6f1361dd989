#pragma once
// Conversions between UTF-16, the program's text, and the byte encodings it meets: UTF-8 (files,
// the run-time library's exception texts) and the Windows code pages (files without a mark).
#include <optional>
#include <string>
#include <string_view>

// UTF-8 of `text`; a lone surrogate, which UTF-8 cannot hold, becomes U+FFFD. Throws
// EConvertError for a text longer than Windows converts at once (INT_MAX code units).
std::string Utf8FromUtf16(std::wstring_view text);

// UTF-16 of UTF-8 `bytes`; an invalid sequence becomes U+FFFD. Throws nothing but bad_alloc, so an
// exception handler may use it: should Windows refuse the bytes, each becomes the character of
// the same number.
std::wstring Utf16FromUtf8(std::string_view bytes);

// UTF-16 of `bytes` in the Windows code page `codePage` (CP_ACP, CP_UTF8, 1252...). Throws
// EConvertError when Windows cannot decode them (an unknown code page, more than INT_MAX bytes).
std::wstring Utf16FromCodePage(unsigned codePage, std::string_view bytes);

// The bytes of `text` in the Windows code page `codePage` (CP_ACP, 1252...), or nothing when a
// character has no place in it: Windows would put a "?" there and the character would be lost.
std::optional<std::string> CodePageFromUtf16(unsigned codePage, std::wstring_view text);
