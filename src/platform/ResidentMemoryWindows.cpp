#include "ResidentMemory.h"

#include <windows.h>

#include <psapi.h>  // after windows.h, whose types it uses

std::optional<uint64_t> ResidentBytes()
{
    // The working set: the pages of the process that are in RAM now.
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return std::nullopt;
    return static_cast<uint64_t>(counters.WorkingSetSize);
}
