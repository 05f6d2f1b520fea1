// Arbitrary bytes opened as the default values workbook through the spreadsheet application,
// read the way the create command reads it. Valid outcomes: the table is read, the reader
// reports one of its own messages, or one of our Exception types reaches the caller. Every
// outcome releases all handles. Anything else (a crash, a hang, an unbounded allocation, a
// foreign exception) is a bug.

#include "FuzzFile.h"
#include "automation/SpreadsheetHandles.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "platform/Exception.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/SilentUserInterface.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
bool AllHandlesEmpty()
{
    const SpreadsheetHandles& h = Handles();
    return h.App.IsEmpty() && h.Books.IsEmpty() && h.NewBook.IsEmpty() && h.Sheets.IsEmpty() && h.Sheet.IsEmpty() &&
           h.OpenedBook.IsEmpty() && h.DataRange.IsEmpty();
}

bool IsReaderMessage(const QString& text, const QString& path)
{
    // A workbook that cannot be opened: the fixed text, then after a blank line the reason, when
    // the application gave one.
    const QString cannotOpen = QStringLiteral("Unable to open excel file: ") + path;
    return text == cannotOpen ||
           (text.startsWith(cannotOpen + QStringLiteral("\n\n")) && text.size() > cannotOpen.size() + 2) ||
           text == QStringLiteral("No Data in Excel file: ") + path ||
           text == QStringLiteral("Error: Wrong Number of Rows in TAG File:\n") + path +
                       QStringLiteral("\nSelect Another TAG File.");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    RegisterSpreadsheetApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file(QStringLiteral(".xls"));
    file.Write(data, size);
    TheDefaultParameterTable() = DefaultParameterTable{};
    SilentUserInterface ui;
    try {
        const bool read = ReadDefaultValuesWorkbook(file.Path(), ui);
        if (read != ui.messages.isEmpty()) std::abort();
        if (!read && (ui.messages.size() != 1 || !IsReaderMessage(ui.messages.front(), file.Path()))) {
            std::fprintf(stderr, "unexpected message: %s\n", qPrintable(ui.messages.join(u'|')));
            std::abort();
        }
    } catch (const Exception&) {
        if (!ui.messages.isEmpty()) std::abort();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "foreign exception: %s\n", e.what());
        std::abort();
    }
    if (!AllHandlesEmpty()) std::abort();
    return 0;
}
