/*
 * Keeps a number and its text in step in both directions. SetValue stores the number and formats
 * it into the edit, while Change reads edited text back into the number before the base class
 * reports the edit. The two static helpers do the conversion with the separator in force at each
 * call.
 */
#include "ui/NumberBox.h"
#include <cerrno>
#include <cmath>
#include <cwchar>
#include "io/PathText.h"
#include "ui/FormatSettings.h"

TNumberBox::TNumberBox(TComponent* AOwner) : TCustomEdit(AOwner)
{
    SetText(FormatValue(0));
}

std::wstring TNumberBox::FormatValue(double value)
{
    if (!std::isfinite(value)) value = 0;
    // The shortest of 15 or 17 significant digits that reads back as the same number.
    wchar_t buffer[64] = {};
    // 0.1 stays 0.1, but 0.1 + 0.2 prints here as 0.3, reads back as a different number and
    // becomes 0.30000000000000004.
    std::swprintf(buffer, 64, L"%.15g", value);
    if (std::wcstod(buffer, nullptr) != value) std::swprintf(buffer, 64, L"%.17g", value);
    std::wstring text = buffer;
    if (const size_t point = text.find(L'.'); point != std::wstring::npos)
        text.replace(point, 1, 1, FormatSettings().DecimalSeparator);
    return text;
}

bool TNumberBox::ParseValue(const std::wstring& text, double& value)
{
    std::wstring plain = TrimBlanks(text);
    if (plain.empty()) return false;
    const std::wstring separator(1, FormatSettings().DecimalSeparator);
    // Only the user's separator counts as the decimal point.
    if (separator != L"." && plain.find(L'.') != std::wstring::npos) return false;
    // Only the first separator is replaced: with a comma, "1,5" becomes 1.5, while "1,5,2" keeps a
    // comma that stops wcstod early and is refused.
    if (const size_t at = plain.find(separator); at != std::wstring::npos) plain.replace(at, separator.size(), L".");
    wchar_t* end = nullptr;
    errno = 0;
    const double parsed = std::wcstod(plain.c_str(), &end);
    if (end == plain.c_str() || *end != L'\0' || errno == ERANGE || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

void TNumberBox::SetValue(double value)
{
    if (!std::isfinite(value)) return;
    value_ = value;
    SetText(FormatValue(value));
}

void TNumberBox::Change()
{
    // Typed text updates the value before the event reports it.
    const std::wstring text = Text();
    double typed = 0;
    if (text.empty() || TrimBlanks(text).empty()) value_ = 0;
    else if (ParseValue(text, typed)) value_ = typed;
    TCustomEdit::Change();
}
