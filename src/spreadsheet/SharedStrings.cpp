#include "SharedStrings.h"

uint32_t SharedStrings::Intern(const QString& text)
{
    auto found = index_.constFind(text);
    if (found != index_.constEnd()) return found.value();
    const auto index = static_cast<uint32_t>(texts_.size());
    texts_.push_back(text);
    index_.insert(text, index);
    return index;
}
