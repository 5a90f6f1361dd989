/*
 * Counts memory readings above a limit and turns that count into a restart decision; the caller
 * keeps the count between checks.
 */
#include "app/watch/MemoryRules.h"

bool OverMemoryLimit(std::uint64_t bytes, int limitMB)
{
    return limitMB > 0 && bytes > static_cast<std::uint64_t>(limitMB) * kBytesPerMB;
}

int CountOverLimit(int overInRow, std::optional<std::uint64_t> bytes, int limitMB)
{
    if (limitMB <= 0) return 0;
    if (!bytes) return overInRow;
    return OverMemoryLimit(*bytes, limitMB) ? overInRow + 1 : 0;
}

bool MemoryRestartDue(int overInRow)
{
    return overInRow >= kMemoryChecksInRow;
}

std::wstring MemoryFigureText(std::uint64_t bytes)
{
    // The remainder is tested instead of rounding by an addition, so no sum can wrap: 524288001
    // bytes give 500 + 1, "501 MB".
    return std::to_wstring(bytes / kBytesPerMB + (bytes % kBytesPerMB != 0 ? 1 : 0)) + L" MB";
}

std::wstring MemoryLimitDetail(std::uint64_t bytes, int limitMB, int checks)
{
    return MemoryFigureText(bytes) + L" over " + std::to_wstring(limitMB) + L" MB at " + std::to_wstring(checks) +
           L" checks";
}
