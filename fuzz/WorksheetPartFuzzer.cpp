// Arbitrary bytes as the worksheet part of a sound .xlsx package, read twice: with the quick
// scanner of rows and cells, and with the general XML reader alone. Both must give the same
// cells, or the same refusal; anything else (a difference, a crash, a foreign exception) is a
// bug of the scanner. The scanner also reads the part alone a few bytes at a time (1 to 64,
// chosen by the input), so that an item cut at any byte is resumed: it must take the part or
// leave it, and give the same cells and the same rest, as it does reading it in one go.

#include "FuzzFile.h"
#include "support/CellDump.h"
#include "support/ZipArchive.h"
#include "workbook/WorkbookModel.h"
#include "workbookfiles/WorkbookFileRefusal.h"
#include "workbookfiles/XlsxReader.h"
#include "workbookfiles/XlsxSheetData.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
    } catch (const WorkbookFileRefusal& e) {
        return "refused: " + e.Message().toStdString();
    }
}

// The scanner alone on the part, `readSize` bytes at a time: the rest of the part, or nothing.
std::optional<QByteArray> Scan(const QByteArray& bytes, WorkbookModel& book, size_t readSize)
{
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits);
    QBuffer part;
    part.setData(bytes);
    part.open(QIODevice::ReadOnly);
    const std::vector<uint32_t> shared{book.Strings().Intern(u"zero"), book.Strings().Intern(u"one")};
    return ScanSheetData(part, sheet, shared, readSize);
}

void CheckCutReads(const QByteArray& part, size_t readSize)
{
    WorkbookModel whole, cut;
    const auto wholeRest = Scan(part, whole, kScanReadSize);
    const auto cutRest = Scan(part, cut, readSize);
    if (wholeRest.has_value() != cutRest.has_value()) {
        std::fprintf(stderr, "read %zu bytes at a time, the quick scanner %s the part, read in one go it %s it\n",
                     readSize, cutRest ? "took" : "left", wholeRest ? "took" : "left");
        std::abort();
    }
    if (wholeRest &&
        (*wholeRest != *cutRest || read_test_support::DumpCells(whole) != read_test_support::DumpCells(cut))) {
        std::fprintf(stderr, "read %zu bytes at a time, the quick scanner gave other cells or another rest\n",
                     readSize);
        std::abort();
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
        const size_t readSize = 1 + std::hash<std::string_view>{}(std::string_view(part.constData(), size)) % 64;
        CheckCutReads(part, readSize);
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
