#include <gtest/gtest.h>
#include "io/OsVersion.h"

namespace {

// Wine reports 6.1 build 7601, Windows 10/11 10.0 with builds above 10000: build numbers of
// major version 6 and later are far above 2, whatever the minor version.
TEST(OsVersion, ModernWindowsPassesBothTests)
{
    const TOsVersion version = GetOsVersion();
    EXPECT_GE(version.Major, 6u);
    EXPECT_GT(version.Build, 2u);
    EXPECT_TRUE(IsVistaOrNewer());
    EXPECT_TRUE(IsVersion6Build2OrNewer());
}

}  // namespace
