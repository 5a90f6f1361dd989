#pragma once
// The limits of a watched program's number fields, one place for the dialog, the INI reading
// and the program file: a value outside them is refused or not used, never clamped silently.
// Free of <windows.h>.
#include "app/output/OutputRules.h"

struct TProgramLimit {
    int Low;
    int High;
    constexpr bool Holds(int value) const { return value >= Low && value <= High; }
};

inline constexpr TProgramLimit kDelayLimit{1, 1000000};        // seconds
inline constexpr TProgramLimit kStopWaitLimit{1, 300};         // seconds
inline constexpr TProgramLimit kMemLimitLimit{0, 1000000};     // MB; 0: no limit
inline constexpr TProgramLimit kWindowLimit{0, 2};             // normal, minimised, hidden
inline constexpr TProgramLimit kPriorityLimit{0, 4};           // low .. high
inline constexpr TProgramLimit kOutputMBLimit{kOutputMinMB, kOutputMaxMB};  // the output file's roll size
inline constexpr TProgramLimit kOutputKeepLimit{0, kOutputMaxKeep};        // rolled files kept
inline constexpr TProgramLimit kProbeLimit{0, 3};              // none, TCP, HTTP, heartbeat
inline constexpr TProgramLimit kProbeEveryLimit{1, 86400};     // seconds
inline constexpr TProgramLimit kProbeTimeoutLimit{1, 3600};    // seconds
inline constexpr TProgramLimit kProbeFailsLimit{1, 100};       // failed checks in a row
inline constexpr TProgramLimit kProbeGraceLimit{0, 86400};     // seconds
inline constexpr TProgramLimit kRestartEveryLimit{0, 8760};    // hours; 0: none
inline constexpr TProgramLimit kStartAfterWaitLimit{1, 3600};  // seconds
