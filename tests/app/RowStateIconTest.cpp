// The image beside a program's state, for every kind of state the row shows.
#include <gtest/gtest.h>
#include "app/RowStateIcon.h"

TEST(RowStateIconTest, EachKindOfStateGetsItsImage)
{
    const std::pair<TRowKind, TRowStateIcon> cases[] = {
        {TRowKind::Running, TRowStateIcon::Running},
        {TRowKind::Held, TRowStateIcon::Held},
        // Watched and waiting for its check: nothing is claimed beyond "not running".
        {TRowKind::NotRunning, TRowStateIcon::Held},
        {TRowKind::StartFailed, TRowStateIcon::Failing},
        {TRowKind::BackingOff, TRowStateIcon::Failing},
        {TRowKind::NotWatched, TRowStateIcon::NotWatched},
    };
    for (const auto& [kind, icon] : cases) EXPECT_EQ(RowStateIconFor(kind), icon) << static_cast<int>(kind);
}
