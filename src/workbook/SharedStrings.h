#pragma once

#include "PageArena.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <vector>

// The texts of a workbook, each stored once. A generated grid repeats the same text across
// thousands of columns, so cells hold an index instead of a text.
// The characters are copied into big blocks of the store's own (a text, once stored, never
// moves), so that a caller's string can go as soon as it is put, and a hundred thousand texts
// cost no hundred thousand heap blocks.
class SharedStrings {
public:
    SharedStrings();
    SharedStrings(const SharedStrings&) = delete;
    SharedStrings& operator=(const SharedStrings&) = delete;

    uint32_t Intern(QStringView text);
    // Valid as long as the store: texts are never moved or changed.
    QStringView At(uint32_t index) const
    {
        const Text& text = TextAt(index);
        return {text.data, text.size};
    }
    uint32_t Size() const { return size_; }
    // Whether the text at index is empty, without reading it (writers ask for every cell).
    bool IsEmptyText(uint32_t index) const { return index == emptyIndex_; }

private:
    struct Text {
        const QChar* data;
        qsizetype size;
    };
    // The texts' places, in pages that never move (growing copies nothing).
    static constexpr uint32_t kPageBits = 12;
    const Text& TextAt(uint32_t index) const { return pages_[index >> kPageBits][index & ((1u << kPageBits) - 1)]; }

    // Open addressing over the texts: a slot holds a text's index + 1 (0 = free) and its hash,
    // so that a probe touches the texts only on a likely match; at most three slots in four are
    // taken (a probe reads neighbouring slots, which share a cache line).
    struct Slot {
        uint32_t indexPlusOne;
        uint32_t hash;
    };
    // The last texts interned, by where the caller's characters lie: a caller that puts the
    // same string again (a default repeated in every column) is answered without hashing it,
    // once the characters are seen to be the stored ones.
    struct Recent {
        const QChar* data = nullptr;
        uint32_t index = 0;
    };
    static constexpr size_t kRecentSlots = 256;
    // Strings made one after another lie a few dozen bytes apart: mix the address's bits.
    static size_t SlotOf(const QChar* data)
    {
        return ((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data) >> 4) * 0x9E3779B97F4A7C15ull) >> 56) %
               kRecentSlots;
    }

    bool Holds(uint32_t index, QStringView text) const;
    uint32_t Find(QStringView text, uint32_t hash, size_t& slot) const;
    const QChar* Store(QStringView text);
    void Grow();

    PageArena arena_;  // the characters, the pages of texts and the slots
    std::vector<Text*> pages_;
    uint32_t size_ = 0;
    std::vector<Slot, ArenaAllocator<Slot>> slots_;
    char16_t* free_ = nullptr;  // room left in the current block of characters
    char16_t* end_ = nullptr;
    std::array<Recent, kRecentSlots> recent_{};
    uint32_t emptyIndex_ = UINT32_MAX;  // the one index that holds the empty text, if any
};
