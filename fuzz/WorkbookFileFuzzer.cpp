// Arbitrary bytes opened as a workbook, the way Workbooks.Open reads a file: the first bytes
// choose the .xls, .xlsx or comma-separated text reader. Valid outcomes: a workbook whose every
// cell can be read, or SpreadsheetError with a message that names the file. Anything else (a
// crash, a hang, an unbounded allocation, a foreign exception) is a bug.

#include "FuzzFile.h"
#include "workbook/SpreadsheetError.h"
#include "workbookfiles/WorkbookFileKind.h"
#include "workbookfiles/WorkbookFiles.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file(QStringLiteral(".xlsx"));
    file.Write(data, size);
    try {
        const auto book = ReadWorkbook(file.Path());
        for (size_t i = 0; i < book->SheetCount(); ++i) {
            const Worksheet& sheet = book->Sheet(i);
            if (sheet.UsedRows() > sheet.Limits().rows || sheet.UsedColumns() > sheet.Limits().columns) std::abort();
            for (uint32_t column = 0; column < sheet.UsedColumns(); ++column)
                for (const auto& entry : sheet.ColumnEntries(column))
                    if (entry.cell.kind == CellKind::Text && sheet.TextOf(entry.cell).size() < 0) std::abort();
        }
    } catch (const SpreadsheetError& e) {
        if (!e.Message().contains(file.Path())) {
            std::fprintf(stderr, "the message does not name the file: %s\n", e.what());
            std::abort();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "foreign exception: %s\n", e.what());
        std::abort();
    }
    return 0;
}
