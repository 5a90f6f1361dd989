#pragma once
// The memory limit's decisions and texts, as plain functions of plain values: when a program
// that holds too much memory is due for a restart, and how its figures read. Free of <windows.h>.
#include <cstdint>
#include <optional>
#include <string>

// A megabyte as the limit and every figure count it: 1024 x 1024 bytes, as Task Manager does.
inline constexpr std::uint64_t kBytesPerMB = 1024 * 1024;
// The limit's range in MB; 0 means no limit.
inline constexpr int kMemoryLimitMaxMB = 1'000'000;
// So many readings over the limit in a row bring a restart: one high reading may be a burst.
inline constexpr int kMemoryChecksInRow = 3;

// Whether `bytes` is above a limit of `limitMB` (0: no limit, nothing is above it).
bool OverMemoryLimit(std::uint64_t bytes, int limitMB);

// The readings over the limit in a row after one more check. A reading at or under the limit
// starts the row again; a check that could not read (`bytes` empty) leaves it as it was, so a
// passing failure neither lets a growing program off nor adds a reading nobody took. With no
// limit the row is always 0. The row belongs to one process: a new start begins it at 0.
int CountOverLimit(int overInRow, std::optional<std::uint64_t> bytes, int limitMB);

// Whether the row has reached the restart.
bool MemoryRestartDue(int overInRow);

// A figure in whole MB, rounded up: "212 MB". Rounded up so that a figure shows above the limit
// exactly when it is above it.
std::wstring MemoryFigureText(std::uint64_t bytes);

// The history's detail of a memory restart: "612 MB over 500 MB at 3 checks".
std::wstring MemoryLimitDetail(std::uint64_t bytes, int limitMB, int checks = kMemoryChecksInRow);
