#pragma once
// How much memory a running process holds for itself: its private bytes, one call per reading.
#include <windows.h>
#include <cstdint>

// The private bytes of `process` (committed memory no other process shares), as Task Manager's
// "Commit size" counts them. The handle needs PROCESS_QUERY_LIMITED_INFORMATION and
// PROCESS_VM_READ (a handle from CreateProcess has both). False when Windows cannot say. Meant
// for a running process: what an ended one reports differs (Wine keeps its last figure).
bool ReadPrivateBytes(HANDLE process, std::uint64_t& bytes);
