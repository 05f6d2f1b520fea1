/*
 * Reads and writes tab-separated blocks of cells, the two functions agreeing on how quotes work.
 * The reader goes through the text once, gathering a cell, then a row, then the block, and looks
 * ahead only where a quote opens a cell. The writer ends every row with a line break, which the
 * reader does not take for a further row.
 */
#include "TabSeparatedText.h"

std::vector<QStringList> ParseTabSeparated(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool cellStarted = false;  // something of the row has been read: a cell, or a tab
    while (i < n) {
        const QChar c = text[i];
        if (c == u'"' && cell.isEmpty()) {
            // A quoted cell runs to the quote that a tab, a line break or the end follows.
            qsizetype j = i + 1;
            QString quoted;
            bool closed = false;
            while (j < n) {
                if (text[j] == u'"') {
                    // Two quotes in a row stand for one and do not close the cell.
                    if (j + 1 < n && text[j + 1] == u'"') {
                        quoted += u'"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                if (text[j] == u'\r' && j + 1 < n && text[j + 1] == u'\n') {
                    quoted += u'\n';
                    j += 2;
                    continue;
                }
                quoted += text[j++];
            }
            // If the closing quote is missing or other text follows it, nothing is taken: i has
            // not moved, and the opening quote is read below as a plain character. So "a"b keeps
            // both its quotes.
            const bool endsCell = j >= n || text[j] == u'\t' || text[j] == u'\n' || text[j] == u'\r';
            if (closed && endsCell) {
                cell = quoted;
                cellStarted = true;
                // The tab or line break itself is left for the branches below, which end the cell.
                i = j;
                continue;
            }
        }
        if (c == u'\t') {
            row << cell;
            cell.clear();
            cellStarted = true;
            ++i;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            row << cell;
            rows.push_back(row);
            row.clear();
            cell.clear();
            cellStarted = false;
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            continue;
        }
        cell += c;
        cellStarted = true;
        ++i;
    }
    // Text without a final line break still gives its last row, and a trailing tab gives an empty
    // last cell: "a" and a tab make two cells.
    if (cellStarted) {
        row << cell;
        rows.push_back(row);
    }
    return rows;
}

QString TabSeparatedText(const std::vector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0) text += u'\t';
            const QString& cell = row[c];
            // A quote further inside a cell needs no quoting, because the reader gives a quote a
            // meaning only at the start of a cell.
            if (cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'\r') || cell.startsWith(u'"')) {
                QString quoted = cell;
                quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                text += u'"' + quoted + u'"';
            } else {
                text += cell;
            }
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}
