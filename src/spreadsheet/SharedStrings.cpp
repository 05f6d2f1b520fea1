#include "SharedStrings.h"

uint32_t SharedStrings::Intern(const QString& text)
{
    // A text whose characters are those of a stored text is that text: Qt's strings are copied
    // on write, and the stored copy keeps the characters alive and unchanged. (A string freed
    // and another made at the same place cannot match, since the stored copy still holds
    // the first one's characters.)
    Recent& recent = recent_[SlotOf(text.constData())];
    if (recent.data == text.constData() && recent.index < texts_.size()) {
        const QString& stored = texts_[recent.index];
        if (stored.constData() == text.constData() && stored.size() == text.size()) return recent.index;
    }
    uint32_t index = 0;
    auto found = index_.constFind(text);
    if (found != index_.constEnd()) {
        index = found.value();
    } else {
        index = static_cast<uint32_t>(texts_.size());
        if (text.isEmpty()) emptyIndex_ = index;
        texts_.push_back(text);
        index_.insert(text, index);
    }
    // Remember the stored copy's characters: they are the ones a repeated put shares.
    recent_[SlotOf(texts_[index].constData())] = {texts_[index].constData(), index};
    return index;
}
