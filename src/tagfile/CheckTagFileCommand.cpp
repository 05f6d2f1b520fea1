/*
 * Runs the check from the choice of the file to the report shown. The run holds the inputs and
 * gives the outcome when a step fails; the check borrows the grid, the table and the tag list from
 * it by pointer, so the run has to outlive the check.
 */
#include "CheckTagFileCommand.h"

#include "TagFileRun.h"
#include "platform/UserInterface.h"

#include <QFileInfo>
#include <algorithm>

CommandOutcome CheckTagFile(UserInterface& ui, CheckReportView& view, const QString& defaultValuesPath,
                            const CheckOptions& options)
{
    TagFileRun run(ui, defaultValuesPath);
    if (!run.FindDefaultValues()) return run.Outcome();
    const std::optional<QString> path = view.ExecuteOpenCheckDialog();
    if (!path) return CommandOutcome::Cancelled;
    if (!run.ReadInputs(options.tagListPath) || !run.ReadTagFile(*path)) return run.Outcome();
    const ExistingTagFile& existing = run.Existing();

    ui.SetStatusText(QStringLiteral("Checking TAG File: \"") + QFileInfo(*path).fileName() + u'"');
    Gauge& gauge = ui.ProgressGauge();
    gauge.SetProgress(0);
    // Column A holds no tag, hence one less; a grid of one column gives max(1, 0) = 1, not an
    // empty range.
    gauge.SetMaxValue(std::max(1, existing.grid->Columns() - 1));
    gauge.SetShowText(true);
    ui.ProcessMessages();

    TagFileCheckInput input;
    input.grid = existing.grid.get();
    input.commaSeparated = existing.commaSeparated;
    input.separator = run.Separator();
    input.table = &run.Table();
    input.tagList = run.HasTags() ? &run.Tags() : nullptr;
    input.showEdits = options.showEdits;
    for (const WorksheetValues& other : existing.otherSheets) input.otherSheets << other.name;
    input.progress = [&](int columnsDone) {
        gauge.SetProgress(columnsDone);
        ui.ProcessMessages();
    };
    TagFileCheckReport report = CheckTagGrid(input);
    if (options.furtherCheck) {
        input.progress = nullptr;
        options.furtherCheck(input, report);
    }

    gauge.SetProgress(0);
    gauge.SetShowText(false);
    run.Finish();
    // The view gets references into the run and to the local path, which end with this function:
    // what it wants to keep it must copy.
    view.ShowCheckReport(report, {*path, existing, run.Table(), run.Separator()});
    return report.errors ? CommandOutcome::Failed : CommandOutcome::Succeeded;
}
