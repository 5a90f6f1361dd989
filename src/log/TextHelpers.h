#pragma once
// Short text helpers: the "CRLF" marker of message texts, single-character replacements,
// 1-based position helpers, the verbosity names and the time-of-day text. Free of <windows.h>.
// Characters are UTF-16 code units; positions are 1-based.
#include <string>
#include <string_view>
#include <vector>
#include "log/LogVerb.h"
#include "ui/DateTime.h"

// The marker word "CRLF" becomes a line break; one blank on each side of it is swallowed.
// Case-sensitive, and also inside a longer word.
std::wstring ConvertCRLFMarkers(const std::wstring& text);

std::wstring ReplaceChar(const std::wstring& text, wchar_t find, wchar_t replaceWith);
void ReplaceCharInPlace(std::wstring& text, wchar_t find, wchar_t replaceWith);

// Every LF and every CR of `text` replaced by `replaceWith`; a CR LF pair gives two copies.
std::wstring ReplaceEnters(const std::wstring& text, const std::wstring& replaceWith);

// The lines of `text`: a line ends at CR LF, a lone CR or a lone LF; a break at the very end
// opens no further line, so an empty text has none.
std::vector<std::wstring> SplitLines(const std::wstring& text);

// The letter lowered when it is one of A-Z; every other character as it is.
wchar_t LowerAsciiLetter(wchar_t c);
// `text` with the ASCII letters A-Z lowered; every other character stays as it is.
std::wstring LowerAsciiLetters(std::wstring_view text);

// Every character above code 255 replaced by `replaceWith` (each half of a surrogate pair too).
std::wstring ReplaceUnicodeChars(const std::wstring& text, wchar_t replaceWith);

// The characters from `fromPos` to `toPos`, both included, as far as the text reaches;
// empty when `toPos` < `fromPos`.
std::wstring CopyTo(const std::wstring& text, int fromPos, int toPos);

// The last character as a one-character string; empty for an empty text.
std::wstring LastChar(const std::wstring& text);

// The position of the last `ch` in `text`, 0 when there is none.
int LastPos(wchar_t ch, const std::wstring& text);

// The display name of a log level; throws Exception("Invalid verbosity") outside lvVerbose..lvErrors.
std::wstring VerbosityToString(TLogVerb level);

// "hh:mm" or "hh:mm:ss" of the time of day, milliseconds dropped; no locale involved.
// Throws EConvertError for a value DecodeTime refuses.
std::wstring TimeToString(bool showSeconds, TDateTime time);
