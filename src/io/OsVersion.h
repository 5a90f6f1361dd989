#pragma once
// Operating-system version tests.

struct TOsVersion {
    unsigned long Major;
    unsigned long Minor;
    unsigned long Build;
};

// The true version, also for a program without a compatibility manifest.
TOsVersion GetOsVersion();

// Major version 6 or higher.
bool IsVistaOrNewer();

// Major version above 6, or 6 with a build number (not the minor version) of 2 or more.
bool IsVersion6Build2OrNewer();
