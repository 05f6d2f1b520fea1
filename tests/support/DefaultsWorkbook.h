#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Default values workbooks for tests, written with our own BIFF8 writer: a heading row, then
// one row per entry of names and values (texts that read as numbers are stored as numbers,
// as the spreadsheet stores typed numbers), a third column of help texts.
struct DefaultsTable {
    QStringList names;
    QStringList values;
    // Every value a text cell, also one that reads as a number, as a user may type it ('0012).
    bool valuesAsTexts = false;

    // 104 parameters: PARAM1..PARAM104, defaults "X1".."X12" for the first twelve (qualified
    // with the tag name in workbooks), then numbers valid for every row rule.
    static DefaultsTable Standard();
};

void WriteDefaultsWorkbook(const QString& path, const DefaultsTable& table);
