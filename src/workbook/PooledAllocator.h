#pragma once

#include <cstddef>
#include <new>

// An allocator for std::allocate_shared that keeps freed blocks of one size in a per-thread
// free list, so that the small objects made by every late-bound call (a range per "Cells" and
// per "Item") cost no trip to the heap once the first few exist. The list is kept short and
// is trivially destructible on purpose: a block freed after the thread's statics are gone
// (a handle released at exit) must still find a valid list.
template <class T>
class PooledAllocator {
public:
    using value_type = T;

    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t n)
    {
        if (n != 1) return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{alignof(T)}));
        FreeList& list = List();
        if (list.head) {
            Block* block = list.head;
            list.head = block->next;
            --list.count;
            return reinterpret_cast<T*>(block);
        }
        return static_cast<T*>(::operator new (kBlockSize, std::align_val_t{kBlockAlign}));
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n != 1) {
            ::operator delete (p, std::align_val_t{alignof(T)});
            return;
        }
        FreeList& list = List();
        if (list.count >= kMaxKept) {
            ::operator delete (p, std::align_val_t{kBlockAlign});
            return;
        }
        Block* block = reinterpret_cast<Block*>(p);
        block->next = list.head;
        list.head = block;
        ++list.count;
    }

    template <class U>
    bool operator==(const PooledAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    struct Block {
        Block* next;
    };
    static constexpr std::size_t kBlockSize = sizeof(T) < sizeof(Block) ? sizeof(Block) : sizeof(T);
    static constexpr std::size_t kBlockAlign = alignof(T) < alignof(Block) ? alignof(Block) : alignof(T);
    static constexpr std::size_t kMaxKept = 256;

    struct FreeList {
        Block* head;
        std::size_t count;
    };
    static FreeList& List()
    {
        static thread_local constinit FreeList list{nullptr, 0};
        return list;
    }
};
