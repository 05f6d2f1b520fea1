/*
 * Text for a cell's entry keeps a leading apostrophe by doubling it: 'AB goes in as ''AB.
 */
#include "CellEntry.h"

QString CellEntry(QString text)
{
    if (text.startsWith(QLatin1Char('\''))) text.prepend(QLatin1Char('\''));
    return text;
}
