#pragma once
// The clock, apart from the calendar arithmetic of DateTime, which needs no Windows.
#include "ui/DateTime.h"

// The local date and time now.
TDateTime Now();
