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
// written; a dry run finds the numbers), and the error values that an .xlsx file holds as text.
QString ChangedCellsSummary(const TagFileRun& run, const UpdatePlan& plan)
{
    const bool xlsx = LowerCaseExtension(run.OutputPath()) == QLatin1String(".xlsx");
    return ChangedCellsText(run.QuestionMarkCells(),
                            xlsx ? KeptErrorValues(run.Tags(), run.Table(), plan.kept) : ReportedCells(),
                            run.RoundedNumberCells());
}
}  // namespace

std::optional<UpdateWritten> WriteUpdate(TagFileRun& run, const UpdatePlan& plan, UpdateMode mode, UpdateBackup backup)
{
    const TagFileForm output =
        IsWorkbookTagFileName(run.OutputPath()) ? TagFileForm::Workbook : TagFileForm::CommaSeparated;
    UpdateWritten written;
    written.summary = UpdateSummaryText(plan.summary, output);
    const bool keepsBackup = backup == UpdateBackup::Keep && IsExistingFile(run.OutputPath());
    if (mode == UpdateMode::DryRun) {
        if (keepsBackup)
            written.summary += QStringLiteral("\nThe previous file would be kept as: ") + BackupPath(run.OutputPath());
        // Only an .xlsx writer that keeps 16 significant digits would change numbers.
        if (LowerCaseExtension(run.OutputPath()) == QLatin1String(".xlsx") && !run.FindChangedNumbers(&plan.kept))
            return std::nullopt;
    } else {
        std::optional<KeptBackup> keptBackup;
        if (keepsBackup) {
            keptBackup.emplace(run.OutputPath());
            written.summary += QStringLiteral("\nThe previous file is kept as: ") + keptBackup->Path();
        }
        if (!run.Write(&plan.kept)) return std::nullopt;
        if (keptBackup) keptBackup->Commit();
    }
    const QString changed = ChangedCellsSummary(run, plan);
    written.summary += changed;
    written.keptEverything = changed.isEmpty() && KeepsEverything(plan.summary, output);
    return written;
}

CommandOutcome UpdateTagFile(UserInterface& ui, const QString& defaultValuesPath, UpdateMode mode, UpdateBackup backup)
{
    TagFileRun run(ui, defaultValuesPath);
    if (!run.FindDefaultValues() || !run.ReadInputs()) return run.Outcome();

    const std::optional<QString> existingPath = ui.ExecuteOpenTagFileDialog();
    if (!existingPath) return CommandOutcome::Cancelled;
    if (!run.ReadTagFile(*existingPath)) return run.Outcome();
    const UpdatePlan plan = PlanUpdate(run.Existing(), run.Tags(), run.Table(), run.Separator());

    if (!run.AskOutputPath(ProposingTheExistingFile(*existingPath))) return run.Outcome();
    const std::optional<UpdateWritten> written = WriteUpdate(run, plan, mode, backup);
    if (!written) return run.Outcome();
    run.Succeed((mode == UpdateMode::DryRun ? QStringLiteral("TAG File would be updated:\n\n")
                                            : QStringLiteral("TAG File Updated successfully!\n\n")) +
                run.OutputPath() + written->summary);
    return run.Outcome();
}
