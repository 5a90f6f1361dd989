/*
 * Keeps one program-wide settings object, read from Windows on first use, which scopes replace and
 * then restore.
 */
#include "ui/FormatSettings.h"
#include <windows.h>

namespace {
std::wstring UserLocaleInfo(LCTYPE type, const wchar_t* fallback)
{
    wchar_t buffer[100];
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 100);
    // The length includes the terminating null, so failure (0) and an empty value (1) both take
    // the fallback.
    return length > 1 ? std::wstring(buffer, length - 1) : std::wstring(fallback);
}

TFormatSettings UserFormatSettings()
{
    TFormatSettings settings;
    settings.DecimalSeparator = UserLocaleInfo(LOCALE_SDECIMAL, L".")[0];
    settings.ShortDateFormat = UserLocaleInfo(LOCALE_SSHORTDATE, L"M/d/yyyy");
    return settings;
}
}  // namespace

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = UserFormatSettings();
    return settings;
}

// Nested scopes must end in reverse order, or stale settings come back.
TFormatSettingsScope::TFormatSettingsScope(TFormatSettings settings) : previous_(FormatSettings())
{
    FormatSettings() = std::move(settings);
}

TFormatSettingsScope::~TFormatSettingsScope()
{
    FormatSettings() = std::move(previous_);
}
