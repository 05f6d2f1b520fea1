#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TFG_ARENA_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TFG_ARENA_CHECKED 1
#endif
#endif
#ifndef TFG_ARENA_CHECKED
#define TFG_ARENA_CHECKED 0
#endif
#if TFG_ARENA_CHECKED
#include <unordered_set>
#endif

// A PageArena's block sizes: multiples of 16 up to 128, then eight steps to each doubling
// (144, 160, ... 256, 288, ...), so that a block wastes at most an eighth of itself.
constexpr std::size_t ArenaClassSize(unsigned sizeClass)
{
    if (sizeClass < 8) return 16 * (std::size_t{sizeClass} + 1);
    const unsigned group = (sizeClass - 8) / 8;
    const unsigned step = (sizeClass - 8) % 8;
    return (std::size_t{128} << group) + (step + 1) * (std::size_t{16} << group);
}
// The smallest class that holds `bytes`.
constexpr unsigned ArenaClassOf(std::size_t bytes)
{
    if (bytes <= 128) return bytes == 0 ? 0 : static_cast<unsigned>((bytes + 15) / 16 - 1);
    // 128 << group < bytes <= 256 << group
    const auto group = static_cast<unsigned>(std::bit_width(bytes - 1) - 8);
    const std::size_t stepSize = std::size_t{16} << group;
    const auto step = static_cast<unsigned>((bytes - (std::size_t{128} << group) + stepSize - 1) / stepSize - 1);
    return 8 + 8 * group + step;
}

// Memory for a workbook's many long-lived blocks: a sheet of 10,000 columns holds 10,000 of
// them, a few KB each, and the texts and tables beside them take megabytes. Taken from the heap
// one by one, every 4 KB page of them costs the processor a fault on first touch. The arena
// takes big regions from the system instead, asks for them to be backed by huge pages (2 MB,
// one fault each) where the system offers that, and hands out blocks by size class; a block
// given back (a column that grew) serves the next request of its class. Everything goes back
// to the system with the arena.
class PageArena {
public:
    PageArena() = default;
    ~PageArena();
    PageArena(const PageArena&) = delete;
    PageArena& operator=(const PageArena&) = delete;

    // A block of at least `bytes` bytes, aligned to 16; throws std::bad_alloc.
    void* Allocate(std::size_t bytes);
    // Gives back a block from Allocate with the same `bytes`.
    void Free(void* block, std::size_t bytes) noexcept;

    // Blocks above this size get a mapping of their own, given back as soon as they are freed.
    static constexpr std::size_t kDedicated = 1024 * 1024;

private:
#if TFG_ARENA_CHECKED
    std::unordered_set<void*> checkedBlocks_;
#else
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Region {
        void* start;
        std::size_t size;
    };
    static constexpr unsigned kClasses = ArenaClassOf(kDedicated) + 1;

    void AddRegion(std::size_t atLeast);

    std::vector<Region> regions_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t nextRegionSize_ = 16 * 1024;
    std::array<FreeBlock*, kClasses> free_{};
#endif
};

// A standard allocator on a PageArena, for containers whose blocks the arena should hold.
template <class T>
class ArenaAllocator {
public:
    using value_type = T;

    explicit ArenaAllocator(PageArena& arena) noexcept : arena_(&arena) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(other.arena_)
    {}

    T* allocate(std::size_t n) { return static_cast<T*>(arena_->Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { arena_->Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const noexcept
    {
        return arena_ == other.arena_;
    }

private:
    template <class U>
    friend class ArenaAllocator;
    PageArena* arena_;
};
