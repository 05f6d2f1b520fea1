#include "SharedStrings.h"

#include <QHashFunctions>

namespace {
uint32_t HashOf(const QString& text) { return static_cast<uint32_t>(qHash(QStringView(text), 0)); }
}  // namespace

uint32_t SharedStrings::Find(const QString& text, uint32_t hash, size_t& slot) const
{
    const size_t mask = slots_.size() - 1;
    for (slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const uint32_t index = slots_[slot] - 1;
        if (hashes_[index] == hash && texts_[index] == text) return index;
    }
    return UINT32_MAX;
}

void SharedStrings::Grow()
{
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (uint32_t index = 0; index < texts_.size(); ++index) {
        size_t slot = hashes_[index] & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = index + 1;
    }
}

uint32_t SharedStrings::Intern(const QString& text)
{
    // A text whose characters are those of a stored text is that text: Qt's strings are copied
    // on write, and the stored copy keeps the characters alive and unchanged. (A string freed
    // and another made at the same place cannot match, since the stored copy still holds
    // the first one's characters. Only strings sharing one counted buffer match: a string over
    // raw data owns nothing that the stored copy could keep alive.)
    Recent& recent = recent_[SlotOf(text.constData())];
    if (recent.data == text.constData() && recent.index < texts_.size()) {
        const QString& stored = texts_[recent.index];
        if (stored.data_ptr().isSharedWith(text.data_ptr()) && stored.constData() == text.constData() &&
            stored.size() == text.size())
            return recent.index;
    }
    if ((texts_.size() + 1) * 2 > slots_.size()) Grow();
    const uint32_t hash = HashOf(text);
    size_t slot = 0;
    uint32_t index = Find(text, hash, slot);
    if (index == UINT32_MAX) {
        index = static_cast<uint32_t>(texts_.size());
        if (text.isEmpty()) emptyIndex_ = index;
        texts_.push_back(text);
        hashes_.push_back(hash);
        slots_[slot] = index + 1;
    }
    // Remember the stored copy's characters: they are the ones a repeated put shares.
    recent_[SlotOf(texts_[index].constData())] = {texts_[index].constData(), index};
    return index;
}
