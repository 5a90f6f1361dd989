#pragma once
// The clock, apart from the calendar arithmetic of DateTime, which needs no Windows.
#include "ui/DateTime.h"

// The local date and time now.
TDateTime Now();

// Seconds since 1970-01-01 UTC now, on the system clock.
long long UtcSecondsNow();
// The local time's offset from UTC, in seconds, at a UTC moment (seconds since 1970), by the time
// zone's rules for that moment: a date across a change of daylight saving gets the offset it
// has then. 0 when it cannot be worked out.
long long LocalOffsetSecondsAt(long long utcSeconds);
