/*
 * Goes through a whole workbook before a save and throws at the first thing the chosen format
 * cannot hold. CheckWorkbookCanBeSaved looks at the sheet names first, then at the cells of one
 * sheet after the other. The limits and the wording come from the WorkbookFormat it is given, so
 * one set of checks serves both formats, and all failures leave through ThrowCannotSave with the
 * same beginning.
 */
#include "WorkbookWriteChecks.h"

#include "CellAddress.h"
#include "RowMajorCells.h"
#include "SpreadsheetError.h"
#include "platform/DigitGroups.h"

#include <QStringList>
#include <cmath>

// The advice starts with a space because CheckSheet puts it right after the full stop of its
// message.
const WorkbookFormat kBiff8Format{kBiff8Limits, "an Excel 97-2003 workbook", " Save it as .xlsx instead."};
const WorkbookFormat kXlsxFormat{kXlsxLimits, "an Excel workbook", ""};

namespace {

QString Plural(uint64_t n, const char* one, const char* many)
{
    return WithDigitGroups(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

void CheckSheetNames(const WorkbookModel& book, const QString& path)
{
    if (book.SheetCount() == 0) ThrowCannotSave(path, QStringLiteral("the workbook has no worksheet."));
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        const QString& name = book.Sheet(i).Name();
        if (!IsValidSheetName(name))
            ThrowCannotSave(path, QStringLiteral("the sheet name \"%1\" cannot be used in a workbook: a sheet name "
                                                 "has 1 to 31 characters, none of them []:*?/\\, and does not "
                                                 "begin or end with an apostrophe.")
                                      .arg(name));
        // Compares each name with the earlier ones only, so each pair is met once. "Data" and
        // "DATA" count as the same name, and the message shows the later spelling.
        for (size_t j = 0; j < i; ++j)
            if (book.Sheet(j).Name().compare(name, Qt::CaseInsensitive) == 0)
                ThrowCannotSave(path, QStringLiteral("two sheets are named \"%1\".").arg(name));
    }
}

// Measures the stored cells while checking them. A bad text or number throws at once, but the size
// is judged after the loop, so that the message can give the sheet's full extent.
void CheckSheet(const Worksheet& sheet, const QString& path, const WorkbookFormat& format)
{
    uint64_t rows = 0;
    uint64_t columns = 0;
    for (uint32_t column = 0; column < sheet.UsedColumns(); ++column) {
        for (const auto& entry : sheet.ColumnEntries(column)) {
            const Cell& cell = entry.cell;
            // Entries that are not stored cells neither extend the sheet nor get checked.
            if (!IsStoredCell(sheet, cell)) continue;
            // Columns end at different rows, so the rows need a maximum, while the column number
            // only rises. Last stored rows 4 in column 0 and 2 in column 1 give 5 rows and 2
            // columns. Widening before adding 1 keeps the largest row number from wrapping to 0.
            rows = std::max<uint64_t>(rows, uint64_t{entry.row} + 1);
            columns = uint64_t{column} + 1;
            // A lambda, so that the text is built only for a cell that fails.
            const auto where = [&] {
                return QStringLiteral("the cell %1 of the sheet \"%2\"")
                    .arg(CellReference(entry.row, column), sheet.Name());
            };
            if (cell.kind == CellKind::Text && sheet.TextOf(cell).size() > kMaxCellTextLength)
                ThrowCannotSave(path, QStringLiteral("%1 holds a text of %2 characters; a cell holds at most %3.")
                                          .arg(where(), WithDigitGroups(sheet.TextOf(cell).size()),
                                               WithDigitGroups(kMaxCellTextLength)));
            if (cell.kind == CellKind::Number && !std::isfinite(cell.number))
                ThrowCannotSave(path, QStringLiteral("%1 holds a number that is not finite.").arg(where()));
        }
    }
    // Names only what goes beyond the limits: rows, columns, or both joined by "and".
    QStringList excess;
    if (rows > format.limits.rows) excess << Plural(rows, "row", "rows");
    if (columns > format.limits.columns) excess << Plural(columns, "column", "columns");
    if (excess.isEmpty()) return;
    ThrowCannotSave(path, QStringLiteral("%1 holds at most %2 and %3; the sheet \"%4\" has %5.%6")
                              .arg(QLatin1String(format.kind), Plural(format.limits.columns, "column", "columns"),
                                   Plural(format.limits.rows, "row", "rows"), sheet.Name(),
                                   excess.join(QStringLiteral(" and ")), QLatin1String(format.advice)));
}

}  // namespace

bool IsValidSheetName(const QString& name)
{
    // The length is in UTF-16 units, so an emoji outside the basic plane takes two of the 31.
    if (name.isEmpty() || name.size() > 31) return false;
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) return false;
    for (const QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) return false;
    return true;
}

QString CannotSaveMessage(const QString& path, const QString& reason)
{
    // One arg call fills both places in a single pass, so a path that itself contains "%2" stays
    // as it is.
    return QStringLiteral("Cannot save \"%1\": %2").arg(path, reason);
}

void ThrowCannotSave(const QString& path, const QString& reason)
{
    throw SpreadsheetError(CannotSaveMessage(path, reason));
}

QString CellReference(uint32_t row, uint32_t column)
{
    return ColumnLetters(column) + QString::number(uint64_t{row} + 1);
}

void CheckWorkbookCanBeSaved(const WorkbookModel& book, const QString& path, const WorkbookFormat& format)
{
    CheckSheetNames(book, path);
    for (size_t i = 0; i < book.SheetCount(); ++i) CheckSheet(book.Sheet(i), path, format);
}
