#include "ResidentMemory.h"

#include <unistd.h>
#include <cstdio>

std::optional<uint64_t> ResidentBytes()
{
    // The second field of statm: resident pages. One read of a small file, cheap enough to ask
    // every few megabytes of a file being read.
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm) return std::nullopt;
    unsigned long long size = 0, resident = 0;
    const int fields = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    const long page = ::sysconf(_SC_PAGESIZE);
    if (fields != 2 || page <= 0) return std::nullopt;
    return static_cast<uint64_t>(resident) * static_cast<uint64_t>(page);
}
