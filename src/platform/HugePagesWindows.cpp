#include "HugePages.h"

#include <windows.h>

// Windows gives large pages only to a user holding the "Lock pages in memory" right: the blocks
// are plain committed pages, which the system gives as zeros.
void* MapPages(std::size_t size)
{
    void* mapped = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!mapped) throw std::bad_alloc();
    return mapped;
}

void UnmapPages(void* start, std::size_t) noexcept { VirtualFree(start, 0, MEM_RELEASE); }
