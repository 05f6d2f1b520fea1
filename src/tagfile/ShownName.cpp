#include "ShownName.h"

QString ShownName(const QString& name)
{
    if (name.size() <= kShownNameLength) return name;
    qsizetype cut = kShownNameLength - 3;
    // Never between the two halves of a character outside the basic plane.
    if (name[cut - 1].isHighSurrogate()) --cut;
    return name.left(cut) + QStringLiteral("...");
}
