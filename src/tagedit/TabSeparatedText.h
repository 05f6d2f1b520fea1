#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A block of cells as spreadsheet programs put it on the clipboard: one line a row, cells
// apart by tabs; a cell that holds a tab, a line break or a quote is quoted, its quotes
// doubled.

// The rows of a block of cells. A quoted cell may hold tabs and line breaks ("\r\n" or "\n"
// inside it kept as "\n"); lines end in "\r\n", "\n" or "\r"; the line break after the last
// row is not a row of its own. A quote that does not open a cell is a character like any other.
std::vector<QStringList> ParseTabSeparated(const QString& text);

// The block's text: cells apart by tabs, rows ending in "\r\n", a cell quoted when it holds a
// tab, a line break or a quote, or begins with a quote.
QString TabSeparatedText(const std::vector<QStringList>& rows);
