#include "UpdateTagFileCommand.h"

#include "Backup.h"
#include "FileNameExtension.h"
#include "OutputCellChecks.h"
#include "TagFileRun.h"
#include "TagFileUpdate.h"
#include "platform/ExistingFile.h"

#include <optional>

namespace {
// The save dialog proposes the existing file, and a name typed without extension gets its form.
SaveDialogSettings ProposingTheExistingFile(const QString& existingPath)
{
    const QString extension = LowerCaseExtension(existingPath);
    return {extension.isEmpty() ? QStringLiteral("csv") : extension.mid(1), 1, existingPath};
}

// What the summary adds about kept cells that the new file cannot hold as they were: those
// written with "?" and the numbers that an .xlsx file holds rounded (both known once the file is
// written), and the error values that an .xlsx file holds as text.
QString ChangedCellsSummary(const TagFileRun& run, const UpdatePlan& plan)
{
    const bool xlsx = LowerCaseExtension(run.OutputPath()) == QLatin1String(".xlsx");
    return ChangedCellsText(run.QuestionMarkCells(),
                            xlsx ? KeptErrorValues(run.Tags(), run.Table(), plan.kept) : ReportedCells(),
                            run.RoundedNumberCells());
}
}  // namespace

CommandOutcome UpdateTagFile(UserInterface& ui, const QString& defaultValuesPath, UpdateMode mode, UpdateBackup backup)
{
    TagFileRun run(ui, defaultValuesPath);
    if (!run.FindDefaultValues() || !run.ReadInputs()) return run.Outcome();

    const std::optional<QString> existingPath = ui.ExecuteOpenTagFileDialog();
    if (!existingPath) return CommandOutcome::Cancelled;
    if (!run.ReadTagFile(*existingPath)) return run.Outcome();
    const UpdatePlan plan = PlanUpdate(run.Existing(), run.Tags(), run.Table(), run.Separator());

    if (!run.AskOutputPath(ProposingTheExistingFile(*existingPath))) return run.Outcome();
    const TagFileForm output =
        IsWorkbookTagFileName(run.OutputPath()) ? TagFileForm::Workbook : TagFileForm::CommaSeparated;
    QString summary = UpdateSummaryText(plan.summary, output);
    const bool keepsBackup = backup == UpdateBackup::Keep && IsExistingFile(run.OutputPath());
    if (mode == UpdateMode::DryRun) {
        if (keepsBackup)
            summary += QStringLiteral("\nThe previous file would be kept as: ") + BackupPath(run.OutputPath());
        run.Succeed(QStringLiteral("TAG File would be updated:\n\n") + run.OutputPath() + summary +
                    ChangedCellsSummary(run, plan));
        return run.Outcome();
    }
    std::optional<KeptBackup> keptBackup;
    if (keepsBackup) {
        keptBackup.emplace(run.OutputPath());
        summary += QStringLiteral("\nThe previous file is kept as: ") + keptBackup->Path();
    }
    if (!run.Write(&plan.kept)) return run.Outcome();
    if (keptBackup) keptBackup->Commit();
    run.Succeed(QStringLiteral("TAG File Updated successfully!\n\n") + run.OutputPath() + summary +
                ChangedCellsSummary(run, plan));
    return run.Outcome();
}
