// Arbitrary bytes as the worksheet part of a sound .xlsx package, read twice: with the quick
// scanner of rows and cells, and with the general XML reader alone. Both must give the same
// cells, or the same refusal; anything else (a difference, a crash, a foreign exception) is a
// bug of the scanner.

#include "FuzzFile.h"
#include "spreadsheet/CellDump.h"
#include "spreadsheet/ZipArchive.h"
#include "workbook/SpreadsheetError.h"
#include "workbookfiles/XlsxReader.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

// Every cell of every sheet, exactly, or the refusal's message.
std::string Outcome(const QString& path, XlsxSheetReading reading)
{
    try {
        return read_test_support::DumpCells(*ReadXlsxWorkbook(path, reading)).join(QLatin1Char('\n')).toStdString();
    } catch (const SpreadsheetError& e) {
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
