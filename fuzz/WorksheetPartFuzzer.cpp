// Arbitrary bytes as the worksheet part of a sound .xlsx package, read twice: with the quick
// scanner of rows and cells, and with the general XML reader alone. Both must give the same
// cells, or the same refusal; anything else (a difference, a crash, a foreign exception) is a
// bug of the scanner.

#include "FuzzFile.h"
#include "spreadsheet/ZipArchive.h"
#include "workbookfiles/WorkbookFileRefusal.h"
#include "workbookfiles/XlsxReader.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

// Every cell of every sheet, exactly (a number by its bits), or the refusal's message.
std::string Outcome(const QString& path, XlsxSheetReading reading)
{
    try {
        const auto book = ReadXlsxWorkbook(path, reading);
        std::string cells;
        for (size_t s = 0; s < book->SheetCount(); ++s) {
            const Worksheet& sheet = book->Sheet(s);
            for (uint32_t column = 0; column < sheet.UsedColumns(); ++column)
                for (const Worksheet::Entry& entry : sheet.ColumnEntries(column)) {
                    const Cell& cell = entry.cell;
                    cells += std::to_string(s) + ':' + std::to_string(entry.row) + ',' + std::to_string(column) + ' ' +
                             std::to_string(static_cast<int>(cell.kind)) + ' ';
                    uint64_t bits = 0;
                    switch (cell.kind) {
                    case CellKind::Number:
                        std::memcpy(&bits, &cell.number, sizeof bits);
                        cells += std::to_string(bits);
                        break;
                    case CellKind::Text: cells += sheet.TextOf(cell).toString().toStdString(); break;
                    case CellKind::Boolean: cells += cell.boolean ? "1" : "0"; break;
                    case CellKind::Error: cells += std::to_string(static_cast<int>(cell.error)); break;
                    case CellKind::Empty:
                    case CellKind::FormulaWithoutResult: break;
                    }
                    cells += '\n';
                }
        }
        return cells;
    } catch (const WorkbookFileRefusal& e) {
        return "refused: " + e.Message().toStdString();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file(QStringLiteral(".xlsx"));
    const QByteArray part(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray book =
        Package({{"Sheet1", "worksheets/sheet1.xml"}},
                {{"xl/worksheets/sheet1.xml", part},
                 {"xl/sharedStrings.xml", SharedStringsXml("<si><t>zero</t></si><si><t>one</t></si>")}},
                "sharedStrings.xml")
            .Bytes();
    file.Write(reinterpret_cast<const uint8_t*>(book.constData()), static_cast<size_t>(book.size()));
    try {
        const std::string quick = Outcome(file.Path(), XlsxSheetReading::Quick);
        const std::string general = Outcome(file.Path(), XlsxSheetReading::General);
        if (quick != general) {
            std::fprintf(stderr, "the quick scanner read:\n%s\nthe general reader:\n%s\n", quick.c_str(),
                         general.c_str());
            std::abort();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "foreign exception: %s\n", e.what());
        std::abort();
    }
    return 0;
}
