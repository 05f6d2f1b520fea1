#include "CheckTagFileCommand.h"

#include "ExistingTagFile.h"
#include "TagList.h"
#include "TagNameSeparator.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "platform/UserInterface.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace {
bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Empties the status text and puts the gauge back when an error leaves the check: the status
// names a file that no longer is being read.
class StatusInUse {
public:
    explicit StatusInUse(UserInterface& ui) : ui_(ui), exceptionsAtStart_(std::uncaught_exceptions()) {}
    ~StatusInUse()
    {
        if (std::uncaught_exceptions() <= exceptionsAtStart_) return;
        try {
            ui_.ProgressGauge().SetShowText(false);
            ui_.SetStatusText(QString());
        } catch (...) {
            // The error on its way is the one to report.
        }
    }
    StatusInUse(const StatusInUse&) = delete;
    StatusInUse& operator=(const StatusInUse&) = delete;

private:
    UserInterface& ui_;
    const int exceptionsAtStart_;
};
}  // namespace

CommandOutcome CheckTagFile(UserInterface& ui, CheckReportView& view, const QString& defaultValuesPath,
                            const CheckOptions& options)
{
    if (!FileExists(defaultValuesPath)) {
        ui.MessageBox(QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls"),
                      QStringLiteral("TAG File"));
        return CommandOutcome::Failed;
    }
    const std::optional<QString> path = view.ExecuteOpenCheckDialog();
    if (!path) return CommandOutcome::Cancelled;

    std::optional<TagList> tags;
    if (options.tagListPath) {
        tags = ReadTagList(*options.tagListPath, ui);
        if (!tags) return CommandOutcome::Failed;
    }
    const AnsiString separator = SeparatorFromField(ui.SeparatorText());

    const StatusInUse status(ui);
    if (!ReadDefaultValuesWorkbook(defaultValuesPath, ui)) {
        ui.SetStatusText(QString());
        return CommandOutcome::Failed;
    }
    const std::optional<ExistingTagFile> existing = ReadExistingTagFile(*path, ui);
    if (!existing) return CommandOutcome::Failed;

    ui.SetStatusText(QStringLiteral("Checking TAG File: \"") + QFileInfo(*path).fileName() + u'"');
    Gauge& gauge = ui.ProgressGauge();
    gauge.SetProgress(0);
    gauge.SetMaxValue(std::max(1, existing->grid->Columns() - 1));
    gauge.SetShowText(true);
    ui.ProcessMessages();

    TagFileCheckInput input;
    input.grid = existing->grid.get();
    input.commaSeparated = existing->commaSeparated;
    input.separator = separator;
    input.table = &TheDefaultParameterTable();
    input.tagList = tags ? &*tags : nullptr;
    input.showEdits = options.showEdits;
    for (const WorksheetValues& other : existing->otherSheets) input.otherSheets << other.name;
    input.progress = [&](int columnsDone) {
        gauge.SetProgress(columnsDone);
        ui.ProcessMessages();
    };
    const TagFileCheckReport report = CheckTagGrid(input);

    gauge.SetProgress(0);
    gauge.SetShowText(false);
    ui.SetStatusText(QString());
    ui.SetCursor(ScreenCursor::Default);
    view.ShowCheckReport(report, *path);
    return report.errors ? CommandOutcome::Failed : CommandOutcome::Succeeded;
}
