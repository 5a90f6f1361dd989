#include "ui/DateTime.h"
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

// The proleptic Gregorian date of a day count from 1970-01-01.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

// The value in whole milliseconds; rounding the whole value lets 23:59:59.9999... carry into
// the next day instead of giving hour 24.
long long TotalMilliseconds(TDateTime value)
{
    if (!std::isfinite(value) || value < MinDateTime || value >= MaxDateTime)
        throw EConvertError(L"Invalid date/time value");
    return std::llround(value * MSecsPerDay);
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
    const long long total = TotalMilliseconds(value);
    const long long ms = (total < 0 ? -total : total) % MSecsPerDay;
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms % 1000)};
}

TDate DecodeDate(TDateTime value)
{
    // The whole part counts days toward zero, also before the epoch (-1.25 is 1899-12-29).
    const long long days = TotalMilliseconds(value) / MSecsPerDay;
    TDate date{};
    CivilFromDays(days + DaysFromCivil(1899, 12, 30), date.Year, date.Month, date.Day);
    return date;
}
