#include "ui/DateTime.h"
#include <windows.h>
#include <cmath>
#include "ui/Exceptions.h"

namespace {
constexpr long long MSecsPerDay = 24LL * 60 * 60 * 1000;
// 0001-01-01 and the day after 9999-12-31, relative to 1899-12-30.
constexpr double MinDateTime = -693593.0;
constexpr double MaxDateTime = 2958466.0;

// Days from 1970-01-01 for a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
}  // namespace

TDateTime EncodeTime(int hour, int minute, int second, int milliseconds)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || milliseconds < 0 ||
        milliseconds > 999)
        throw EConvertError(L"Invalid argument to time encode");
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + milliseconds;
    return static_cast<double>(ms) / MSecsPerDay;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int milliseconds)
{
    static constexpr int DaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0))
        throw EConvertError(L"Invalid argument to date encode");
    const double date = static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
    const double time = EncodeTime(hour, minute, second, milliseconds);
    // Before the epoch the whole part counts backwards but the time still runs forwards.
    return date >= 0 ? date + time : date - time;
}

TTimeOfDay DecodeTime(TDateTime value)
{
    if (!std::isfinite(value) || value < MinDateTime || value >= MaxDateTime)
        throw EConvertError(L"Invalid date/time value");
    // Rounding the whole value lets 23:59:59.9999... carry into the next day instead of
    // giving hour 24.
    const long long total = std::llround(value * MSecsPerDay);
    const long long ms = (total < 0 ? -total : total) % MSecsPerDay;
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms % 1000)};
}

TDateTime Now()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}
