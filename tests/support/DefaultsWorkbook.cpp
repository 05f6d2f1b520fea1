/*
 * Builds a one-sheet defaults workbook in memory from a DefaultsTable and hands it to the BIFF8
 * writer. The table's index i decides both the sheet row and the help text.
 */
#include "DefaultsWorkbook.h"

#include "BiffWriter.h"
#include "WorkbookModel.h"
#include "platform/Numbers.h"

DefaultsTable DefaultsTable::Standard()
{
    DefaultsTable table;
    for (int p = 1; p <= 104; ++p) {
        table.names << QStringLiteral("PARAM%1").arg(p);
        // PARAM1 to PARAM12 get texts; the later values cycle through 1 to 3, so PARAM13 gets 13 %
        // 3 + 1 = 2.
        table.values << (p <= 12 ? QStringLiteral("X%1").arg(p) : QStringLiteral("%1").arg(p % 3 + 1));
    }
    return table;
}

void WriteDefaultsWorkbook(const QString& path, const DefaultsTable& table)
{
    WorkbookModel book;
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Defaults"), kBiff8Limits);
    sheet.SetText(0, 0, QStringLiteral("Parameter"));
    sheet.SetText(0, 1, QStringLiteral("Default Value"));
    sheet.SetText(0, 2, QStringLiteral("Help"));
    for (qsizetype i = 0; i < table.names.size(); ++i) {
        // Row 0 holds the headings, so entry 0 goes to row 1.
        const auto row = static_cast<uint32_t>(i + 1);
        if (!table.names[i].isEmpty()) sheet.SetText(row, 0, table.names[i]);
        // An index past the end yields an empty text, so values may be shorter than names; such a
        // row has no value cell.
        const QString& value = table.values.value(i);
        if (const auto number = table.valuesAsTexts ? std::nullopt : ParseCellNumber(value))
            sheet.Set(row, 1, Cell::Number(*number));
        else if (!value.isEmpty())
            sheet.SetText(row, 1, value);
        sheet.SetText(row, 2, QStringLiteral("help %1").arg(i + 1));
    }
    WriteXlsWorkbook(book, path);
}
