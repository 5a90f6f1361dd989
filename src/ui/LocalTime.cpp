/*
 * Reads the system clock and asks Windows how far local time is from UTC at a given moment. Both
 * UTC functions work in 100 ns steps and divide down to whole seconds at the end.
 */
#include "ui/LocalTime.h"
#include <windows.h>

TDateTime Now()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

namespace {
// FILETIME counts 100 ns steps from 1601; these are 1970's.
constexpr long long kUnixEpochFileTime = 116444736000000000LL;
constexpr long long kFileTimeStepsPerSecond = 10000000LL;

long long FileTimeSteps(const FILETIME& time)
{
    return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}
}  // namespace

long long UtcSecondsNow()
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return (FileTimeSteps(now) - kUnixEpochFileTime) / kFileTimeStepsPerSecond;
}

long long LocalOffsetSecondsAt(long long utcSeconds)
{
    // Zero seconds gives 116444736000000000 steps. Whole seconds go in, so SYSTEMTIME's
    // milliseconds lose nothing on the way back.
    const auto steps = static_cast<unsigned long long>(utcSeconds * kFileTimeStepsPerSecond + kUnixEpochFileTime);
    const FILETIME utcTime{static_cast<DWORD>(steps & 0xFFFFFFFFu), static_cast<DWORD>(steps >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    FILETIME localTime{};
    if (!::FileTimeToSystemTime(&utcTime, &utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !::SystemTimeToFileTime(&local, &localTime))
        return 0;
    // Local time is read as if it were UTC, so one hour ahead gives 36000000000 steps, or 3600
    // seconds.
    return (FileTimeSteps(localTime) - FileTimeSteps(utcTime)) / kFileTimeStepsPerSecond;
}
