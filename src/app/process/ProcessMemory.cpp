#include "app/process/ProcessMemory.h"
#include <psapi.h>

bool ReadPrivateBytes(HANDLE process, std::uint64_t& bytes)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    // The kernel32 entry point, so no extra library is linked.
    if (!::K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters)))
        return false;
    // Windows fills in both with the same figure; Wine may leave PrivateUsage at zero.
    const SIZE_T figure = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
    if (figure == 0) return false;
    bytes = figure;
    return true;
}
