// What waits for the output file: taken oldest first in whole blocks, the oldest dropped beyond
// the bound and counted as lines, and what could not be written put back first.
#include <gtest/gtest.h>
#include <string>
#include "app/output/OutputQueue.h"

namespace {
std::string WaitingText(const TOutputBlock& block)
{
    return block.Text.substr(block.Begin);
}

TEST(OutputQueue, TakesInOrderAndDropsTheOldestLinesBeyondItsBound)
{
    TOutputQueue queue(12);
    for (const char* line : {"a1\n", "b2\n", "c3\n", "d4\n"}) queue.Add(line);
    EXPECT_EQ(queue.Bytes(), 12u);
    queue.Add("e5\n");  // one over: the oldest goes
    EXPECT_EQ(queue.Bytes(), 12u);
    // Without stamps an entry is a read's bytes: dropped, it counts the line ends it holds.
    queue.Add("f6\ng7\nh");
    for (const char* line : {"ij\n", "k\n", "l\n"}) queue.Add(line);
    TOutputBlock block;
    std::uint64_t lost = 0;
    ASSERT_TRUE(queue.Take(block, lost));
    EXPECT_EQ(lost, 7u);
    EXPECT_EQ(WaitingText(block), "ij\nk\nl\n");
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.Take(block, lost));
    EXPECT_EQ(lost, 0u);
    // The newest always stays, however long.
    queue.Add(std::string(40, 'x'));
    EXPECT_EQ(queue.Bytes(), 40u);
}

// Lines near 64 KiB leave blocks part empty: the blocks held are bounded as well as the bytes.
TEST(OutputQueue, HoldsNoMoreBlocksThanItsBoundAllows)
{
    TOutputQueue queue(kOutputBlockBytes * 8);
    const std::string line(64 * 1024 + 100, 'l');  // three a block: the bytes alone would allow 11 blocks
    for (int i = 0; i < 60; ++i) queue.Add(line);
    EXPECT_LE(queue.Bytes(), kOutputBlockBytes * 8);
    int blocks = 0;
    TOutputBlock block;
    std::uint64_t lost = 0, lostInAll = 0;
    while (queue.Take(block, lost)) {
        ++blocks;
        lostInAll += lost;
    }
    EXPECT_EQ(blocks, 9);
    EXPECT_EQ(lostInAll, 60u - 9 * 3);
}

TEST(OutputQueue, WhatCouldNotBeWrittenGoesFirstAgainUnlessNewerLinesWereDropped)
{
    TOutputQueue queue(kOutputBlockBytes * 3);
    const std::string line(1000, 'l');
    for (int i = 0; i < 400; ++i) queue.Add(line + "\n");
    TOutputBlock block;
    std::uint64_t lost = 0;
    ASSERT_TRUE(queue.Take(block, lost));
    // Whole entries only, up to a block's room.
    EXPECT_EQ(block.Waiting() % 1001, 0u);
    EXPECT_LE(block.Waiting(), kOutputBlockBytes);
    const size_t taken = block.Waiting();
    // Written up to the middle of an entry: the rest of it and the others come back first.
    block.Consume(1500);
    EXPECT_EQ(block.Lengths.front(), 502u);
    queue.PutBack(std::move(block));
    EXPECT_EQ(queue.Bytes(), 400u * 1001 - 1500);
    ASSERT_TRUE(queue.Take(block, lost));
    EXPECT_EQ(block.Waiting(), taken - 1500);
    EXPECT_EQ(lost, 0u);
    // Meanwhile the queue overflowed: the held block is older than what was dropped, so it goes too.
    for (int i = 0; i < 800; ++i) queue.Add(line + "\n");
    const size_t held = block.Lengths.size();
    queue.PutBack(std::move(block));
    TOutputBlock next;
    ASSERT_TRUE(queue.Take(next, lost));
    EXPECT_GT(lost, held);
    EXPECT_LE(queue.Bytes(), kOutputBlockBytes * 3);
}
}  // namespace
