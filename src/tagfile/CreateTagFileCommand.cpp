#include "CreateTagFileCommand.h"

#include "TagCsvWriter.h"
#include "TagList.h"
#include "TagNameSeparator.h"
#include "TagWorkbookWriter.h"
#include "automation/Guards.h"
#include "automation/LateBound.h"
#include "automation/SpreadsheetHandles.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "platform/UserInterface.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <exception>

namespace {
bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Starts the spreadsheet application and takes the first worksheet of a new workbook into the
// handles. Returns false when any step fails, with the application told to quit.
bool PrepareNewWorkbook(UserInterface& ui)
{
    SpreadsheetHandles& h = Handles();
    try {
        ui.ProcessMessages();
        h.App = CreateApplication("Excel.Application");
        PutProperty(h.App, "Visible", false);
        h.Books = GetProperty(h.App, "Workbooks");
        CallMethod(h.Books, "Add");
        h.NewBook = GetProperty(h.Books, "Item", {int32_t{1}});
        h.Sheets = GetProperty(h.NewBook, "Worksheets");
        h.Sheet = GetProperty(h.Sheets, "Item", {int32_t{1}});
        return true;
    } catch (const std::exception&) {
        QuitAndReleaseAll();
        return false;
    }
}

// Empties the status text when an error leaves the command for the default error report: the
// reader, the CSV writer and the save leave their last text standing as the error passes.
class EmptyStatusOnError {
public:
    explicit EmptyStatusOnError(UserInterface& ui) : ui_(ui) {}
    ~EmptyStatusOnError()
    {
        if (std::uncaught_exceptions() <= exceptions_) return;
        try {
            ui_.SetStatusText(QString());
        } catch (...) {
            // The error on its way is the one to report.
        }
    }
    EmptyStatusOnError(const EmptyStatusOnError&) = delete;
    EmptyStatusOnError& operator=(const EmptyStatusOnError&) = delete;

private:
    UserInterface& ui_;
    const int exceptions_ = std::uncaught_exceptions();
};
}  // namespace

QString DefaultValuesWorkbookPath(const QString& programFolder) { return programFolder + kDefaultValuesFileName; }

QString LowerCaseExtension(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart) return {};
    QString extension = path.mid(dot);
    for (QChar& c : extension)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return extension;
}

bool IsWorkbookTagFileName(const QString& path)
{
    const QString extension = LowerCaseExtension(path);
    return extension == QLatin1String(".xlr") || extension == QLatin1String(".xls") ||
           extension == QLatin1String(".xlsx");
}

void CreateTagFile(UserInterface& ui, const QString& defaultValuesPath)
{
    if (!FileExists(defaultValuesPath)) {
        ui.MessageBox(QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls"),
                      QStringLiteral("TAG File"));
        return;
    }

    const std::optional<QString> tagListPath = ui.ExecuteOpenDialog();
    if (!tagListPath) return;
    if (LowerCaseExtension(*tagListPath) != QLatin1String(".ini")) return;

    const std::optional<TagList> tags = ReadTagList(*tagListPath, ui);
    if (!tags) return;
    const int tagCount = static_cast<int>(tags->size());

    TagNameSeparator() = SeparatorFromField(ui.SeparatorText());

    // From here on the reader and the writers show what they do in the status bar; a run that
    // ends on a failure empties it, as a run that succeeds does.
    const EmptyStatusOnError emptyStatusOnError(ui);
    if (!ReadDefaultValuesWorkbook(defaultValuesPath, ui)) {
        ui.SetStatusText(QString());
        return;
    }

    ui.SetCursor(ScreenCursor::Default);
    const std::optional<QString> tagFilePath =
        ui.ExecuteSaveDialog({QStringLiteral("csv"), 1, QString()});
    if (!tagFilePath) {
        ui.SetStatusText(QString());
        return;
    }
    const QString& path = *tagFilePath;

    if (IsWorkbookTagFileName(path)) {
        ui.SetStatusText(QStringLiteral("Creating TAG File - Please Wait..."));
        if (!PrepareNewWorkbook(ui)) {
            ui.SetCursor(ScreenCursor::Default);
            ui.ShowMessage(QStringLiteral("Unable to open excel file to read: ") + path);
            ui.SetStatusText(QString());
            return;
        }
        Gauge& gauge = ui.ProgressGauge();
        gauge.SetProgress(0);
        gauge.SetMaxValue(static_cast<int>(std::min<qint64>((qint64{tagCount} + 1) * kParameterCount, INT_MAX)));
        gauge.SetShowText(true);
        if (!WriteTagWorkbook(path, *tags, TheDefaultParameterTable(), TagNameSeparator(), ui)) return;
    } else {
        WriteTagCsv(path, *tags, TheDefaultParameterTable(), ui);
    }

    ui.SetStatusText(QString());
    ui.SetCursor(ScreenCursor::Default);
    ui.MessageBox(QStringLiteral("TAG File Created successfully!\n\n") + path, QStringLiteral("Success"));
}
