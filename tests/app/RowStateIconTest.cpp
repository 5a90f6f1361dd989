// The image beside a program's state, for every kind of state text the row shows.
#include <gtest/gtest.h>
#include "app/RowStateIcon.h"

TEST(RowStateIconTest, EachKindOfStateGetsItsImage)
{
    struct TCase {
        const wchar_t* State;
        TRowStateIcon Icon;
    };
    const TCase cases[] = {
        {L"running", TRowStateIcon::Running},
        {L"running since 14:03", TRowStateIcon::Running},
        {L"running since 14:03, 52 MB", TRowStateIcon::Running},
        {L"stopped", TRowStateIcon::Held},
        {L"closed normally", TRowStateIcon::Held},
        {L"not running", TRowStateIcon::Held},
        {L"start failed", TRowStateIcon::Failing},
        {L"next start in 32 s", TRowStateIcon::Failing},
        {L"not watched", TRowStateIcon::NotWatched},
        // No kind known: nothing is claimed beyond "not running".
        {L"", TRowStateIcon::Held},
        {L"not watchedx", TRowStateIcon::Held},
    };
    for (const TCase& c : cases) EXPECT_EQ(RowStateIconFor(c.State), c.Icon) << testing::PrintToString(std::wstring(c.State));
}
