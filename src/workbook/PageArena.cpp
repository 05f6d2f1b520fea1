#include "PageArena.h"

#include <sys/mman.h>
#include <algorithm>
#include <cstdint>
#include <new>

#if TFG_ARENA_CHECKED
// Under AddressSanitizer every block is a heap block of its own, so that the sanitizer sees a
// read or write past its end; the arena still frees what its owner never gave back.
PageArena::~PageArena()
{
    for (void* block : checkedBlocks_) ::operator delete (block, std::align_val_t{16});
}

void* PageArena::Allocate(std::size_t bytes)
{
    void* block = ::operator new (std::max<std::size_t>(bytes, 1), std::align_val_t{16});
    try {
        checkedBlocks_.insert(block);
    } catch (...) {
        ::operator delete (block, std::align_val_t{16});
        throw;
    }
    return block;
}

void PageArena::Free(void* block, std::size_t) noexcept
{
    if (checkedBlocks_.erase(block) != 0) ::operator delete (block, std::align_val_t{16});
}
#else
namespace {
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kMaxRegion = 64 * 1024 * 1024;

std::size_t RoundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

// A fresh mapping of `size` bytes (a multiple of the page size); regions of 2 MB or more start
// on a 2 MB boundary and are offered to the system for huge pages.
void* MapRegion(std::size_t size)
{
    const bool huge = size >= kHugePage;
    const std::size_t slack = huge ? kHugePage : 0;
    void* mapped = ::mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    if (!huge) return mapped;
    auto* start = static_cast<char*>(mapped);
    auto* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
    if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    char* end = start + size + slack;
    if (end > aligned + size) ::munmap(aligned + size, static_cast<std::size_t>(end - (aligned + size)));
    // Only advice: where huge pages are off, the region works with normal pages.
    ::madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}
}  // namespace

PageArena::~PageArena()
{
    for (const Region& region : regions_) ::munmap(region.start, region.size);
}

void PageArena::AddRegion(std::size_t atLeast)
{
    const std::size_t size = std::max(nextRegionSize_, RoundUp(atLeast, kHugePage));
    regions_.reserve(regions_.size() + 1);
    next_ = static_cast<char*>(MapRegion(size));
    end_ = next_ + size;
    regions_.push_back({next_, size});
    nextRegionSize_ = std::min(nextRegionSize_ * 2, kMaxRegion);
}

void* PageArena::Allocate(std::size_t bytes)
{
    if (bytes > kDedicated) {
        const std::size_t size = RoundUp(bytes, 4096);
        regions_.reserve(regions_.size() + 1);
        void* block = MapRegion(size);
        regions_.push_back({block, size});
        return block;
    }
    const unsigned sizeClass = ArenaClassOf(bytes);
    if (FreeBlock* block = free_[sizeClass]) {
        free_[sizeClass] = block->next;
        return block;
    }
    const std::size_t size = ArenaClassSize(sizeClass);
    if (static_cast<std::size_t>(end_ - next_) < size) AddRegion(size);
    void* block = next_;
    next_ += size;
    return block;
}

void PageArena::Free(void* block, std::size_t bytes) noexcept
{
    if (!block) return;
    if (bytes > kDedicated) {
        const auto found = std::find_if(regions_.begin(), regions_.end(),
                                        [block](const Region& region) { return region.start == block; });
        if (found != regions_.end()) {
            ::munmap(found->start, found->size);
            regions_.erase(found);
        }
        return;
    }
    const unsigned sizeClass = ArenaClassOf(bytes);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_[sizeClass];
    free_[sizeClass] = freed;
}
#endif
