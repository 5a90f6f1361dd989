#pragma once
// The platform's date-time value: days since 1899-12-30, the fraction being the time of day.
// Before that day the value is negative but its fraction still counts forward from midnight
// (-1.25 is 1899-12-29 06:00). Free of <windows.h>; the clock is in LocalTime.

using TDateTime = double;

// The time of day as a fraction of a day. Throws EConvertError for a field out of range
// (hour 0-23, minute and second 0-59, milliseconds 0-999).
TDateTime EncodeTime(int hour, int minute, int second, int milliseconds);

// Throws EConvertError for a date that does not exist (year 1-9999) or a time as EncodeTime.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int milliseconds);

struct TTimeOfDay {
    int Hour;
    int Minute;
    int Second;
    int Milliseconds;
};

// The time of day of `value`, rounded to the nearest millisecond first so that floating-point
// error does not turn 07:05:00 into 07:04:59.999. Throws EConvertError for a value that is not
// finite or lies outside the years 1-9999.
TTimeOfDay DecodeTime(TDateTime value);

struct TDate {
    int Year;
    int Month;
    int Day;
};

// The calendar date of `value`, its time of day rounded as DecodeTime does. Throws
// EConvertError as DecodeTime.
TDate DecodeDate(TDateTime value);
