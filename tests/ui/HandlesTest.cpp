/*
 * Checks that Unique closes the handle it owns exactly once, however it is moved, assigned or
 * reset. Most tests use plain ints as handles, with -1 for none and a close function that records
 * each call, so the record shows what was closed and in which order. The last one repeats this
 * with a real kernel event.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include <type_traits>
#include <vector>
#include "ui/Handles.h"

namespace {
std::vector<int> closed;  // every handle the counting close function was given
void CountingClose(int h) { closed.push_back(h); }
using UniqueCounted = Unique<int, &CountingClose, -1>;

// A copy would be a second owner and close the same handle again.
static_assert(!std::is_copy_constructible_v<UniqueCounted> && !std::is_copy_assignable_v<UniqueCounted>);
static_assert(std::is_nothrow_move_constructible_v<UniqueCounted> && std::is_nothrow_move_assignable_v<UniqueCounted>);
static_assert(!std::is_copy_constructible_v<UniqueHandle> && !std::is_copy_constructible_v<UniqueFont> &&
              !std::is_copy_constructible_v<UniqueHKey> && !std::is_copy_constructible_v<UniqueFileHandle>);

class Handles : public ::testing::Test {
protected:
    void SetUp() override { closed.clear(); }
};

TEST_F(Handles, MovingTransfersOwnershipAndClosesOnce)
{
    {
        UniqueCounted a(7);
        UniqueCounted b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 7);
        UniqueCounted c;
        c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(c.get(), 7);
        EXPECT_TRUE(closed.empty());
    }
    // a and b were emptied by the moves, so only c closes at the end of the block.
    EXPECT_EQ(closed, std::vector<int>{7});
}

TEST_F(Handles, AssigningOrResettingClosesTheHandleHeldBefore)
{
    UniqueCounted target(1);
    target = UniqueCounted(2);
    EXPECT_EQ(closed, std::vector<int>{1});
    target.reset(3);
    EXPECT_EQ(closed, (std::vector<int>{1, 2}));
    EXPECT_EQ(target.release(), 3);  // given away, not closed
    EXPECT_FALSE(target);
    // Nothing is held after release(), so the close function is not called with -1.
    target.reset();
    EXPECT_EQ(closed, (std::vector<int>{1, 2}));

    // Where -1 means "none", 0 is a handle like any other.
    { UniqueCounted zero(0); EXPECT_TRUE(zero); }
    EXPECT_EQ(closed, (std::vector<int>{1, 2, 0}));
}

TEST_F(Handles, MovingOntoItselfKeepsTheHandle)
{
    {
        UniqueCounted a(5);
        UniqueCounted& alias = a;
        // Closing the old handle before taking the new one would lose 5 here, as both are the same
        // object.
        a = std::move(alias);
        EXPECT_EQ(a.get(), 5);
        EXPECT_TRUE(closed.empty());
    }
    EXPECT_EQ(closed, std::vector<int>{5});
}

TEST_F(Handles, KernelHandleIsClosedByItsLastOwner)
{
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        UniqueHandle first(raw);
        UniqueHandle second(std::move(first));
        DWORD flags = 0;
        EXPECT_TRUE(::GetHandleInformation(raw, &flags));
    }
    DWORD flags = 0;
    // The call fails for a handle that is no longer open.
    EXPECT_FALSE(::GetHandleInformation(raw, &flags));

    UniqueFileHandle none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), INVALID_HANDLE_VALUE);
}
}  // namespace
