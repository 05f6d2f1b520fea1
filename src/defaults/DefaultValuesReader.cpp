#include "DefaultValuesReader.h"

#include "DefaultParameterTable.h"
#include "automation/Guards.h"
#include "automation/LateBound.h"
#include "automation/OleError.h"
#include "automation/SpreadsheetHandles.h"
#include "platform/UserInterface.h"

#include <QFileInfo>

namespace {
constexpr int kBlockRows = 105;

// The message of a failure to open the workbook: the fixed text, and after a blank line what
// the application said was wrong (the file may be damaged, too big, not a regular file...).
QString CannotOpen(const QString& path, const char* reason)
{
    QString message = QStringLiteral("Unable to open excel file: ") + path;
    const QString said = QString::fromUtf8(reason).trimmed();
    if (!said.isEmpty()) message += QStringLiteral("\n\n") + said;
    return message;
}

// The text of an error that leaves the reader, with the workbook it met (a cell that cannot be
// made text, a region too big to fetch): the caller's report would not say which file it was.
QString InWorkbook(const QString& message, const QString& path)
{
    return message + QStringLiteral(" in \"%1\"").arg(path);
}
}  // namespace

bool ReadDefaultValuesWorkbook(const QString& path, UserInterface& ui)
{
    SpreadsheetHandles& h = Handles();
    ui.SetStatusText(QStringLiteral("Opening Default TAG File. Please Wait..."));
    ui.ProcessMessages();
    const Variant pathValue(path);

    try {
        h.App = CreateApplication("Excel.Application");
        PutProperty(h.App, "Visible", false);
        h.Books = GetProperty(h.App, "Workbooks");
        h.OpenedBook = CallMethod(h.Books, "Open", {pathValue});
        h.Sheets = GetProperty(h.App, "Worksheets");
        h.Sheet = GetProperty(h.Sheets, "Item", {int32_t{1}});
    } catch (const std::exception& e) {
        QuitAndReleaseAll();
        ui.ShowMessage(CannotOpen(path, e.what()));
        ui.SetCursor(ScreenCursor::Default);
        return false;
    }

    ui.SetStatusText(QStringLiteral("Reading DCS File: \"") + QFileInfo(path).fileName() +
                     QStringLiteral("\" - Please Wait..."));
    ui.ProcessMessages();

    try {
        h.DataRange = GetProperty(GetProperty(h.Sheet, "Range", {QStringLiteral("A1")}), "CurrentRegion");
        const Variant block = GetProperty(h.DataRange, "Value");

        if (block.VarArrayDimCount() < 1) {
            QuitAndReleaseAll();
            ui.ShowMessage(QStringLiteral("No Data in Excel file: ") + path);
            return false;
        }
        const int rows = block.VarArrayHighBound(1);
        const int columns = block.VarArrayHighBound(2);
        if (rows != kBlockRows) {
            ui.SetCursor(ScreenCursor::Default);
            ui.ErrorDialog(QStringLiteral("Error: Wrong Number of Rows in TAG File:\n") + path +
                           QStringLiteral("\nSelect Another TAG File."));
            QuitAndReleaseAll();
            return false;
        }

        Gauge& gauge = ui.ProgressGauge();
        gauge.SetMaxValue(rows);
        ui.SetStatusText(QStringLiteral("Tags:%1  Data Points:%2").arg(columns - 1).arg(rows));
        gauge.SetProgress(0);
        gauge.SetShowText(true);

        TheDefaultParameterTable().FillFromBlock(block);

        gauge.SetProgress(0);
        gauge.SetShowText(false);
        ui.SetStatusText(QString());

        CallMethod(h.OpenedBook, "Close");
        QuitAndReleaseAll();
    } catch (const EOleSysError& e) {
        CloseQuitAndReleaseAll();
        throw EOleSysError(e.ErrorCode(), InWorkbook(e.Message(), path));
    } catch (const EVariantTypeCastError& e) {
        CloseQuitAndReleaseAll();
        throw EVariantTypeCastError(InWorkbook(e.Message(), path));
    } catch (...) {
        CloseQuitAndReleaseAll();
        throw;
    }
    return true;
}
