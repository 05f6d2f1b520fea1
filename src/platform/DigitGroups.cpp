/*
 * Inserts commas from the right, so earlier positions stay valid: 1048576 gets them at 4, then at
 * 1.
 */
#include "DigitGroups.h"

QString WithDigitGroups(uint64_t count)
{
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return digits;
}
