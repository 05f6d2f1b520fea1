// Makes the default values workbook that ships beside the programs from the readable table
// kept in the source tree: a heading row and one row per parameter, each with the name, the
// default value and a help text, separated by tabs. A default that reads as a number is
// stored as a number, as it would be when typed into the spreadsheet.
//
// Usage: make_defaults_workbook TABLE.tsv WORKBOOK.xls

#include "BiffWriter.h"
#include "SpreadsheetError.h"
#include "platform/Numbers.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 105;  // the heading and 104 parameters
constexpr int kColumns = 3;

QStringList Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

WorkbookModel Workbook(const QString& tablePath)
{
    const QStringList lines = Lines(tablePath);
    if (lines.size() != kRows)
        throw Exception(QStringLiteral("\"%1\" has %2 lines; it needs a heading and 104 parameters.")
                            .arg(tablePath)
                            .arg(lines.size()));
    WorkbookModel book;
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Default Values"), kBiff8Limits);
    qsizetype longest[kColumns] = {};
    for (uint32_t row = 0; row < kRows; ++row) {
        const QStringList fields = lines[int(row)].split(QLatin1Char('\t'));
        if (fields.size() != kColumns || fields[0].isEmpty())
            throw Exception(QStringLiteral("Line %1 of \"%2\" needs a name, a default value and a help text, "
                                           "separated by tabs.")
                                .arg(row + 1)
                                .arg(tablePath));
        for (uint32_t column = 0; column < kColumns; ++column) {
            const QString& text = fields[int(column)];
            longest[column] = std::max(longest[column], text.size());
            const auto number = (row > 0 && column == 1) ? ParseCellNumber(text) : std::nullopt;
            if (number)
                sheet.Set(row, column, Cell::Number(*number));
            else
                sheet.SetText(row, column, text);
        }
    }
    for (uint32_t column = 0; column < kColumns; ++column)
        sheet.SetColumnWidth(column, std::min<double>(double(longest[column]) + 2, 100));
    return book;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make_defaults_workbook TABLE.tsv WORKBOOK.xls\n", stderr);
        return 2;
    }
    try {
        WriteXlsWorkbook(Workbook(QFile::decodeName(argv[1])), QFile::decodeName(argv[2]));
    } catch (const Exception& error) {
        std::fprintf(stderr, "make_defaults_workbook: %s\n", error.what());
        return 1;
    }
    return 0;
}
