#include "Fonts.h"

#include <QStringList>

namespace {

// Empty means that no family is forced.
QString& ForcedFamily()
{
    static QString family;
    return family;
}

QStringList StandIns(const QString& family)
{
    if (!ForcedFamily().isEmpty()) return {ForcedFamily()};
    if (family == QLatin1String("MS Sans Serif"))
        return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("FreeSans"), QStringLiteral("Liberation Sans")};
    if (family == QLatin1String("Arial")) return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
    if (family == QLatin1String("Times New Roman"))
        return {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")};
    return {};
}

}  // namespace

QFont FormFont(const QString& family)
{
    QFont font;
    // The name asked for comes first and is the font's family; the stand-ins follow in order.
    font.setFamilies(QStringList{family} + StandIns(family));
    // The hint guides Qt's choice when none of the listed families is found.
    font.setStyleHint(family == QLatin1String("Times New Roman") ? QFont::Serif : QFont::SansSerif);
    return font;
}

QFont MsSansSerif() { return FormFont(QStringLiteral("MS Sans Serif")); }

// Keeps the family forced before, so that objects can nest; they must end in the reverse order of
// their creation to restore it properly.
ScopedFormFontFamily::ScopedFormFontFamily(const QString& family) : before_(ForcedFamily()) { ForcedFamily() = family; }

ScopedFormFontFamily::~ScopedFormFontFamily() { ForcedFamily() = before_; }
