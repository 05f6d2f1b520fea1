#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The texts of a workbook, each stored once. A TAG grid repeats the same default text across
// thousands of columns, so cells hold an index instead of a text.
class SharedStrings {
public:
    uint32_t Intern(const QString& text);
    const QString& At(uint32_t index) const { return texts_[index]; }
    uint32_t Size() const { return static_cast<uint32_t>(texts_.size()); }
    // Whether the text at index is empty, without reading it (writers ask for every cell).
    bool IsEmptyText(uint32_t index) const { return index == emptyIndex_; }

private:
    // The last texts interned, by where their characters lie: a caller that puts the same
    // string again (a default repeated in every column) is answered without hashing it.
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

    uint32_t Find(const QString& text, uint32_t hash, size_t& slot) const;
    void Grow();

    std::vector<QString> texts_;
    // Open addressing over the texts: a slot holds a text's index + 1 (0 = free); at most half
    // the slots are taken. Each text's hash is kept for regrowth.
    std::vector<uint32_t> slots_;
    std::vector<uint32_t> hashes_;
    std::array<Recent, kRecentSlots> recent_{};
    uint32_t emptyIndex_ = UINT32_MAX;  // the one index that holds the empty text, if any
};
