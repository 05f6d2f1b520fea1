/*
 * Maps zeroed private pages straight from the kernel, and aligns blocks of at least kHugePageSize
 * so that madvise can ask for huge pages for them.
 */
#include "HugePages.h"

#include <sys/mman.h>
#include <cstdint>

void* MapPages(std::size_t size)
{
    const bool huge = size >= kHugePageSize;
    const std::size_t slack = huge ? kHugePageSize : 0;
    void* mapped = ::mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    if (!huge) return mapped;
    auto* start = static_cast<char*>(mapped);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
    // Rounds up to a multiple of kHugePageSize, keeping an address that is one already. The slack
    // in the mapping guarantees that size bytes still fit behind the rounded address.
    auto* aligned = reinterpret_cast<char*>((address + kHugePageSize - 1) / kHugePageSize * kHugePageSize);
    if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    char* end = start + size + slack;
    if (end > aligned + size) ::munmap(aligned + size, static_cast<std::size_t>(end - (aligned + size)));
    ::madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

void UnmapPages(void* start, std::size_t size) noexcept { ::munmap(start, size); }
