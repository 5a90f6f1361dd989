#pragma once
// The byte encodings an INI file may have, told apart and written back. Free of <windows.h>;
// the ANSI code page, which needs Windows, is left to the caller.
#include <optional>
#include <string>
#include <string_view>

enum class TIniEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Ansi };

struct TDecodedIni {
    std::wstring Text;
    TIniEncoding Encoding;
};

// A file with a UTF-16 or UTF-8 byte-order mark, or without a mark but valid UTF-8 (plain ASCII
// included). Nothing when the bytes are no valid UTF-8: then they are ANSI text of an earlier
// version. Invalid UTF-16 (a lone surrogate) is kept as it is.
std::optional<TDecodedIni> DecodeUnicodeIni(std::string_view bytes);

// `text` in `encoding`, its byte-order mark first where it has one. A lone surrogate, which
// UTF-8 cannot hold, becomes U+FFFD. Not for Ansi.
std::string EncodeUnicodeIni(std::wstring_view text, TIniEncoding encoding);
