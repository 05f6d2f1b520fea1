#include "PageArena.h"

#include "platform/HugePages.h"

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
constexpr std::size_t kMaxRegion = 64 * 1024 * 1024;

std::size_t RoundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }
}  // namespace

PageArena::~PageArena()
{
    for (const Region& region : regions_) UnmapPages(region.start, region.size);
}

void PageArena::AddRegion(std::size_t atLeast)
{
    // Small regions first: a workbook may hold thousands of sheets of a few cells each, and a
    // region rounded up to a huge page would cost each of them 2 MB once touched.
    std::size_t size = std::max(nextRegionSize_, RoundUp(atLeast, 4096));
    if (size >= kHugePageSize) size = RoundUp(size, kHugePageSize);
    regions_.reserve(regions_.size() + 1);
    next_ = static_cast<char*>(MapPages(size));
    end_ = next_ + size;
    regions_.push_back({next_, size});
    nextRegionSize_ = std::min(nextRegionSize_ * 2, kMaxRegion);
}

void* PageArena::Allocate(std::size_t bytes)
{
    if (bytes > kDedicated) {
        const std::size_t size = RoundUp(bytes, 4096);
        regions_.reserve(regions_.size() + 1);
        void* block = MapPages(size);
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
            UnmapPages(found->start, found->size);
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
