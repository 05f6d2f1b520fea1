/*
 * Turns column numbers and cells into the letters and names a user reads.
 */
#include "CellNames.h"

QString ColumnName(int column)
{
    QString letters;
    // There is no zero digit, hence the 1 taken off each round: 28 gives B, then A, so "AB".
    for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

QString CellName(GridCell cell) { return ColumnName(cell.column) + QString::number(cell.row); }
