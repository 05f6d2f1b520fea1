/*
 * Builds workbooks in memory whose contents strain a spreadsheet writer: wide characters, very
 * long texts, extreme numbers, empty cells and the last row and column. Each builder takes the
 * sheet limits as an argument, so the same contents can be made for sheets of different sizes, and
 * hands the new workbook to its caller. SampleWorkbooks lists the builders by name, and a workbook
 * comes into being only when its builder is called. Repeated and TagSizedGrid serve the builders
 * here and can be used on their own.
 */
#include "support/SampleWorkbooks.h"

#include <cmath>
#include <limits>

namespace writer_test_support {

// Adds whole patterns, then cuts: "abc" to length 5 gives "abcab". The pattern must not be empty,
// or the loop would not end. The length counts UTF-16 units, so an odd one cuts an emoji in half.
QString Repeated(const QString& pattern, int length)
{
    QString text;
    text.reserve(length);
    while (text.size() < length) text += pattern;
    text.truncate(length);
    return text;
}

// Column 0 holds names, the others texts that differ from cell to cell, with a number in one row
// of every eleven: in column 1 first at row 3, as 3 * 7 + 1 = 22, with the value 3001.25. The
// quarter is exact in binary.
std::unique_ptr<WorkbookModel> TagSizedGrid(uint32_t columns, SheetLimits limits)
{
    auto book = std::make_unique<WorkbookModel>();
    Worksheet& sheet = book->AddWorksheet(QStringLiteral("Sheet1"), limits);
    for (uint32_t column = 0; column < columns; ++column) {
        for (uint32_t row = 0; row < 105; ++row) {
            if (column == 0)
                sheet.SetText(row, column, QStringLiteral("Parameter %1").arg(row));
            else if ((row * 7 + column) % 11 == 0)
                sheet.Set(row, column, Cell::Number(row * 1000.0 + column + 0.25));
            else
                sheet.SetText(row, column, QStringLiteral("TAG%1.P%2").arg(column).arg(row));
        }
    }
    return book;
}

namespace {

std::unique_ptr<WorkbookModel> UnicodeTexts(SheetLimits limits)
{
    auto book = std::make_unique<WorkbookModel>();
    // The name is a test too: é fits Latin-1, but € does not.
    Worksheet& sheet = book->AddWorksheet(QStringLiteral("Données €"), limits);
    const QString texts[] = {
        QStringLiteral("Grüße café"),    // Latin-1: one byte per character in .xls
        QStringLiteral("ÿ at the top"),  // 0xFF still fits one byte
        QStringLiteral("Ā just above"),  // 0x100 needs UTF-16
        QStringLiteral("€uro 日本 😀"),   // the BMP and beyond
        QStringLiteral("😀"),
        QStringLiteral("  edge spaces  "),
        QStringLiteral("=1+2"),  // a text, never a formula
        QStringLiteral("0.5"),   // a text, never a number
        QStringLiteral("two\nlines"),
    };
    uint32_t row = 0;
    for (const QString& text : texts) {
        sheet.SetText(row, 0, text);
        sheet.SetText(row, 1, text + QStringLiteral(" (again)"));
        ++row;
    }
    return book;
}

// The short texts have lengths from 1 to 200 in a scattered order (rows 0, 1 and 2 give 1, 38 and
// 75), and every third one needs UTF-16, so both widths alternate.
std::unique_ptr<WorkbookModel> LongTexts(SheetLimits limits)
{
    auto book = std::make_unique<WorkbookModel>();
    Worksheet& sheet = book->AddWorksheet(QStringLiteral("Long"), limits);
    // Short texts of many lengths first, so that the long ones start at odd places in their records.
    for (uint32_t row = 0; row < 300; ++row)
        sheet.SetText(row, 1,
                      Repeated(row % 3 ? QStringLiteral("xyz") : QStringLiteral("ŵŷ"), 1 + int(row * 37 % 200)));
    sheet.SetText(0, 0, Repeated(QStringLiteral("abcdefghij"), 9000));
    sheet.SetText(1, 0, Repeated(QStringLiteral("日本語テキスト€"), 5000));
    // 32,767 characters are the most that a spreadsheet cell can hold.
    sheet.SetText(2, 0, Repeated(QStringLiteral("0123456789"), 32767));
    // 16,383 surrogate pairs and a letter: 32,767 UTF-16 units. A continued record holds an odd
    // number of units, so a record boundary falls inside a pair unless the writer avoids it.
    sheet.SetText(3, 0, Repeated(QStringLiteral("😀"), 32766) + QStringLiteral("x"));
    sheet.SetText(4, 0, Repeated(QStringLiteral("ÿ-Latin-1-"), 20000));
    // The first 8,221 characters fit one byte each; only the last three show that the text needs
    // UTF-16.
    sheet.SetText(5, 0, Repeated(QStringLiteral("a"), 8221) + QStringLiteral("€€€"));
    return book;
}

// 256 columns fill the whole width of an .xls sheet, so the limits must allow at least that many.
std::unique_ptr<WorkbookModel> DenseGrid(SheetLimits limits) { return TagSizedGrid(256, limits); }

std::unique_ptr<WorkbookModel> Numbers(SheetLimits limits)
{
    auto book = std::make_unique<WorkbookModel>();
    Worksheet& sheet = book->AddWorksheet(QStringLiteral("Numbers"), limits);
    // Some need 17 digits: 0.1 + 0.2 is 0.30000000000000004. Others sit at an edge: the largest
    // double, 1.7976931348623157E308, cut to 16 digits becomes 1.797693134862316E308, which no
    // double can hold.
    const double numbers[] = {
        0.275,
        1E20,
        -0.0,
        0,
        1,
        -1,
        42,
        9007199254740992.0,
        123456789012345678.0,
        1E15,
        1E-300,
        std::numeric_limits<double>::denorm_min(),
        0.1 + 0.2,
        -123.456,
        123456789.123456789,
        1E300,
        // The edges of the range, which a writer of 16 significant digits writes beyond it
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),
        -std::numeric_limits<double>::denorm_min(),
    };
    uint32_t row = 0;
    for (const double number : numbers) {
        sheet.SetText(row, 0, QStringLiteral("n%1").arg(row));
        sheet.Set(row, 1, Cell::Number(number));
        ++row;
    }
    return book;
}

std::unique_ptr<WorkbookModel> TruthAndErrorValues(SheetLimits limits)
{
    auto book = std::make_unique<WorkbookModel>();
    Worksheet& sheet = book->AddWorksheet(QStringLiteral("Values"), limits);
    sheet.Set(0, 0, Cell::Boolean(true));
    sheet.Set(1, 0, Cell::Boolean(false));
    const CellError errors[] = {CellError::Null, CellError::Div0, CellError::Value, CellError::Ref,
                                CellError::Name, CellError::Num,  CellError::NA};
    // Column 0 has the truth values, so the errors fill columns 1 to 7 of the first row.
    uint32_t column = 1;
    for (const CellError error : errors) sheet.Set(0, column++, Cell::Error(error));
    return book;
}

// ExpectedCells drops empty texts, so only x, y and 3 should be read back from the first sheet,
// and nothing from the second.
std::unique_ptr<WorkbookModel> EmptyTexts(SheetLimits limits)
{
    auto book = std::make_unique<WorkbookModel>();
    Worksheet& sheet = book->AddWorksheet(QStringLiteral("Gaps"), limits);
    sheet.SetText(0, 0, QStringLiteral("x"));
    sheet.SetText(0, 1, QString());
    sheet.SetText(0, 2, QStringLiteral("y"));
    sheet.SetText(1, 0, QString());
    sheet.SetText(40, 3, QString());  // an empty text alone in its row and column: no extent
    sheet.Set(2, 1, Cell::Number(3));
    Worksheet& empty = book->AddWorksheet(QStringLiteral("Only empty texts"), limits);
    empty.SetText(5, 5, QString());
    return book;
}

std::unique_ptr<WorkbookModel> FarCorners(SheetLimits limits)
{
    auto book = std::make_unique<WorkbookModel>();
    Worksheet& sheet = book->AddWorksheet(QStringLiteral("Corners"), limits);
    // The last indexes, 65535 and 255 for 65,536 rows and 256 columns. Limits of 0 would wrap
    // around, and with a single row or column the corners would overwrite each other.
    const uint32_t lastRow = limits.rows - 1, lastColumn = limits.columns - 1;
    sheet.SetText(0, 0, QStringLiteral("first"));
    sheet.Set(0, lastColumn, Cell::Boolean(true));
    sheet.Set(lastRow, 0, Cell::Number(1.5));
    sheet.SetText(lastRow, lastColumn, QStringLiteral("last"));
    return book;
}

std::unique_ptr<WorkbookModel> SeveralSheets(SheetLimits limits)
{
    auto book = std::make_unique<WorkbookModel>();
    book->AddWorksheet(QStringLiteral("First"), limits).SetText(0, 0, QStringLiteral("one"));
    // A sheet without cells between two others: it must keep its place, or the third would be read
    // as the second.
    book->AddWorksheet(QStringLiteral("Empty"), limits);
    Worksheet& third = book->AddWorksheet(QStringLiteral("Third"), limits);
    third.SetText(0, 0, QStringLiteral("one"));  // shared with the first sheet
    third.Set(3, 2, Cell::Number(2.5));
    return book;
}

}  // namespace

const std::vector<SampleWorkbook>& SampleWorkbooks()
{
    // Made on the first call and kept to the program's end, so the reference stays valid and can
    // be asked for even while other files' globals are being set up.
    static const std::vector<SampleWorkbook> samples{
        {"UnicodeTexts", UnicodeTexts},
        {"LongTexts", LongTexts},
        {"DenseGrid105x256", DenseGrid},
        {"Numbers", Numbers},
        {"TruthAndErrorValues", TruthAndErrorValues},
        {"EmptyTexts", EmptyTexts},
        {"FarCorners", FarCorners},
        {"SeveralSheets", SeveralSheets},
    };
    return samples;
}

}  // namespace writer_test_support
