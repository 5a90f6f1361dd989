/*
 * Builds the exception texts. The narrow copy is made at construction, so what() just returns a
 * pointer and has nothing to allocate.
 */
#include "ui/Exceptions.h"

namespace {
std::string ToNarrow(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

std::wstring ToWide(const char* text)
{
    std::wstring out;
    // A null pointer gives an empty text. The cast keeps bytes above 127 from being sign-extended.
    for (; text && *text; ++text) out.push_back(static_cast<unsigned char>(*text));
    return out;
}

std::wstring WithLocation(const std::wstring& text, const std::source_location& where)
{
    return text + L" (" + ToWide(where.file_name()) + L", line " + std::to_wstring(where.line()) + L")";
}
}  // namespace

// message_ is declared before narrow_ and so is set first; narrow_ must read the member, as the
// parameter has been moved from.
Exception::Exception(std::wstring message) : message_(std::move(message)), narrow_(ToNarrow(message_)) {}

EAssertionFailed::EAssertionFailed(const std::wstring& text, const std::source_location& where)
    : Exception(WithLocation(text, where)), text_(text) {}

void Assert(bool condition, const std::wstring& text, const std::source_location& where)
{
    if (!condition) throw EAssertionFailed(text, where);
}
