#include "AnsiUpperCase.h"

#include "Cp1252.h"

QString AnsiUpperCase(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        // QChar::toUpper maps one character to one; a sharp s has no such mapping and stays.
        const QChar candidate = c.toUpper();
        if (HasAnsiCode(candidate)) c = candidate;
    }
    return upper;
}
