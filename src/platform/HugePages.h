#pragma once

#include <cstddef>
#include <cstring>
#include <new>

// Big blocks taken straight from the system and offered to it for huge pages (2 MB: one page
// fault where 4 KB pages take 512). A million-cell workbook's tables are written once from end
// to end, and on a virtual machine each fault of a small page costs more than filling the page.
// Only advice: where huge pages are off, the blocks work with normal pages.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// A fresh mapping of `size` bytes (a multiple of 4096), all zeros; on Linux one of 2 MB or more
// starts on a 2 MB boundary. Throws std::bad_alloc.
void* MapPages(std::size_t size);
void UnmapPages(void* start, std::size_t size) noexcept;

#if defined(__SANITIZE_ADDRESS__)
#define TFG_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TFG_PLAIN_HEAP 1
#endif
#endif
#ifndef TFG_PLAIN_HEAP
#define TFG_PLAIN_HEAP 0
#endif

// A standard allocator that maps blocks of 2 MB or more with MapPages and takes smaller ones from
// the heap. Under AddressSanitizer every block comes from the heap, where the sanitizer sees it.
template <class T>
class BigBlockAllocator {
public:
    using value_type = T;

    BigBlockAllocator() noexcept = default;
    template <class U>
    BigBlockAllocator(const BigBlockAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (Mapped(bytes)) return static_cast<T*>(MapPages(Rounded(bytes)));
        return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
    }
    void deallocate(T* block, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (Mapped(bytes))
            UnmapPages(block, Rounded(bytes));
        else
            ::operator delete (block, std::align_val_t{alignof(T)});
    }

    template <class U>
    bool operator==(const BigBlockAllocator<U>&) const noexcept
    {
        return true;
    }

    // Whether a block of `bytes` is a fresh mapping, whose bytes the system gives as zeros.
    static bool Mapped(std::size_t bytes) { return !TFG_PLAIN_HEAP && bytes >= kHugePageSize; }

private:
    static std::size_t Rounded(std::size_t bytes) { return (bytes + 4095) / 4096 * 4096; }
};

// A block of `size` bytes that it owns, from a BigBlockAllocator: a file read whole, whose
// megabytes would otherwise fault a page at a time as the read fills them. Its bytes are zeros
// when asked for (a fresh mapping is, untouched until written), else left as they come.
enum class PageBlockStart { AsItComes, Zeros };
class PageBlock {
public:
    explicit PageBlock(std::size_t size, PageBlockStart start = PageBlockStart::AsItComes)
        : data_(BigBlockAllocator<char>().allocate(size)), size_(size)
    {
        if (start == PageBlockStart::Zeros && !BigBlockAllocator<char>::Mapped(size)) std::memset(data_, 0, size);
    }
    ~PageBlock() { BigBlockAllocator<char>().deallocate(data_, size_); }
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;

    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    char* data_;
    std::size_t size_;
};
