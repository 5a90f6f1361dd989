// The memory limit: three readings over it in a row bring the restart, and how figures read.
#include <gtest/gtest.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "app/watch/MemoryRules.h"

namespace {
// Feeds made-up readings to CountOverLimit, which turns the previous row and one reading into the
// next row, and asks MemoryRestartDue about each result. No process is measured, so limits and
// byte counts can sit exactly on their edges. The second test checks the texts that show such
// figures to the user.
constexpr std::uint64_t MB = kBytesPerMB;
// An empty optional is a check that gave no figure, which differs from a reading of 0 bytes: that
// one would end the row.
const std::optional<std::uint64_t> kUnread;

// Readings and Rows run in parallel and must have the same length, since one index serves both.
struct TRowCase {
    const char* Name;
    int LimitMB;
    std::vector<std::optional<std::uint64_t>> Readings;
    std::vector<int> Rows;  // the row after each reading
};

TEST(MemoryRules, ThreeReadingsOverTheLimitInARowBringTheRestart)
{
    // The limit itself is allowed: at 500 MB the row stays 0, one byte more makes it 1.
    const std::vector<TRowCase> cases = {
        {"under the limit left alone", 500, {100 * MB, 499 * MB, 500 * MB}, {0, 0, 0}},
        {"over at 1, 2 and 3 checks", 500, {612 * MB, 612 * MB, 501 * MB}, {1, 2, 3}},
        {"a byte over counts", 500, {500 * MB + 1, 500 * MB + 1, 500 * MB + 1}, {1, 2, 3}},
        {"a reading under starts again", 500, {600 * MB, 600 * MB, 400 * MB, 600 * MB, 600 * MB}, {1, 2, 0, 1, 2}},
        {"an unread check neither counts nor resets", 500, {600 * MB, kUnread, 600 * MB, kUnread, 600 * MB},
         {1, 1, 2, 2, 3}},
        {"no limit", 0, {612 * MB, 612 * MB, 612 * MB, 9'000'000 * MB}, {0, 0, 0, 0}},
        {"the largest limit", kMemoryLimitMaxMB,
         {std::uint64_t(kMemoryLimitMaxMB) * MB, std::uint64_t(kMemoryLimitMaxMB) * MB + 1}, {0, 1}},
    };
    for (const TRowCase& c : cases) {
        // The count lives with the caller, so each case starts its own at 0.
        int row = 0;
        for (std::size_t i = 0; i < c.Readings.size(); ++i) {
            row = CountOverLimit(row, c.Readings[i], c.LimitMB);
            EXPECT_EQ(row, c.Rows[i]) << c.Name << ", reading " << i;
            EXPECT_EQ(MemoryRestartDue(row), row >= 3) << c.Name << ", reading " << i;
        }
    }
}

TEST(MemoryRules, FiguresInWholeMegabytesRoundedUp)
{
    // A started megabyte counts as a whole one: 212.5 MB reads as 213 MB, and a single byte as 1
    // MB.
    const std::vector<std::pair<std::uint64_t, std::wstring>> figures = {
        {0, L"0 MB"},
        {1, L"1 MB"},
        {MB, L"1 MB"},
        {MB + 1, L"2 MB"},
        {212 * MB, L"212 MB"},
        {212 * MB + MB / 2, L"213 MB"},
        {std::uint64_t(kMemoryLimitMaxMB) * MB * 4, L"4000000 MB"},
    };
    for (const auto& [bytes, text] : figures) EXPECT_EQ(MemoryFigureText(bytes), text) << bytes;

    EXPECT_EQ(MemoryLimitDetail(612 * MB, 500), L"612 MB over 500 MB at 3 checks");
    // Just over the limit never reads as the limit itself.
    EXPECT_EQ(MemoryLimitDetail(500 * MB + 1, 500), L"501 MB over 500 MB at 3 checks");
}
}  // namespace
