#pragma once
// The user's regional settings that the INI text forms of numbers and dates follow.
#include <string>

struct TFormatSettings {
    wchar_t DecimalSeparator = L'.';
    // A Windows date picture: d, dd, M, MM, y, yy, yyyy, 'quoted text', other characters as they are.
    std::wstring ShortDateFormat = L"M/d/yyyy";
};

// The settings in force: the user's, read from Windows at first use. Tests change them through
// TFormatSettingsScope.
TFormatSettings& FormatSettings();

// Puts `settings` in force for its lifetime.
class TFormatSettingsScope {
public:
    explicit TFormatSettingsScope(TFormatSettings settings);
    ~TFormatSettingsScope();
    TFormatSettingsScope(const TFormatSettingsScope&) = delete;
    TFormatSettingsScope& operator=(const TFormatSettingsScope&) = delete;

private:
    TFormatSettings previous_;
};
