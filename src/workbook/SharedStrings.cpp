/*
 * Gives equal texts one index, counted up from 0 in order of first arrival. Intern tries a small
 * cache keyed by the caller's pointer, then an open-addressing table whose slots hold the hash and
 * the index plus one, 0 marking a free slot. New characters are copied into arena blocks, and
 * their records into pages.
 */
#include "SharedStrings.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
constexpr size_t kBlockChars = 256 * 1024;  // 512 KB of characters at a time

uint32_t HashOf(QStringView text) { return static_cast<uint32_t>(qHash(text, 0)); }
}  // namespace

SharedStrings::SharedStrings() : slots_(ArenaAllocator<Slot>(arena_)) {}

bool SharedStrings::Holds(uint32_t index, QStringView text) const
{
    const Text& stored = TextAt(index);
    return stored.size == text.size() &&
           (text.isEmpty() ||
            std::memcmp(stored.data, text.data(), static_cast<size_t>(text.size()) * sizeof(QChar)) == 0);
}

// On a miss, `slot` is left at the free slot that ended the probe, where Intern then puts the new
// text. The mask needs a power-of-two table, and the loop needs a free slot to stop.
uint32_t SharedStrings::Find(QStringView text, uint32_t hash, size_t& slot) const
{
    const size_t mask = slots_.size() - 1;
    for (slot = hash & mask; slots_[slot].indexPlusOne != 0; slot = (slot + 1) & mask) {
        const Slot& s = slots_[slot];
        if (s.hash == hash && Holds(s.indexPlusOne - 1, text)) return s.indexPlusOne - 1;
    }
    return UINT32_MAX;
}

void SharedStrings::Grow()
{
    std::vector<Slot, ArenaAllocator<Slot>> old{ArenaAllocator<Slot>(arena_)};
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.indexPlusOne == 0) continue;
        // The kept hash gives the new place without reading the text again.
        size_t slot = s.hash & mask;
        while (slots_[slot].indexPlusOne != 0) slot = (slot + 1) & mask;
        slots_[slot] = s;
    }
}

const QChar* SharedStrings::Store(QStringView text)
{
    const auto size = static_cast<size_t>(text.size());
    if (size == 0) return nullptr;
    char16_t* place = nullptr;
    // Longer texts bypass the shared block, so starting a new one abandons less than a quarter of
    // the old.
    if (size > kBlockChars / 4) {
        place = static_cast<char16_t*>(arena_.Allocate(size * sizeof(char16_t)));  // a block of its own
    } else {
        if (static_cast<size_t>(end_ - free_) < size) {
            free_ = static_cast<char16_t*>(arena_.Allocate(kBlockChars * sizeof(char16_t)));
            end_ = free_ + kBlockChars;
        }
        place = free_;
        free_ += size;
    }
    std::memcpy(place, text.data(), size * sizeof(char16_t));
    return reinterpret_cast<const QChar*>(place);
}

uint32_t SharedStrings::Intern(QStringView text)
{
    Recent& recent = recent_[SlotOf(text.data())];
    // The caller's buffer may since hold other characters, so the same pointer still needs the
    // comparison.
    if (recent.data == text.data() && recent.index < size_ && Holds(recent.index, text)) return recent.index;
    // Growing must come before Find, since it moves the slots. With 64 slots, the 49th text
    // triggers it: 49 * 4 > 64 * 3.
    if ((size_t{size_} + 1) * 4 > slots_.size() * 3) Grow();
    const uint32_t hash = HashOf(text);
    size_t slot = 0;
    uint32_t index = Find(text, hash, slot);
    if (index == UINT32_MAX) {
        if (size_ == UINT32_MAX - 1) throw std::length_error("SharedStrings: too many texts");
        index = size_;
        if (text.isEmpty()) emptyIndex_ = index;
        if ((index >> kPageBits) == pages_.size())
            pages_.push_back(static_cast<Text*>(arena_.Allocate(sizeof(Text) << kPageBits)));
        // The count and the slot change only after Store succeeds, so an exception there leaves no
        // half-entered text.
        pages_.back()[index & ((1u << kPageBits) - 1)] = {Store(text), text.size()};
        ++size_;
        slots_[slot] = {index + 1, hash};
    }
    recent = {text.data(), index};
    return index;
}
