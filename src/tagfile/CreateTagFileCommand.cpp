/*
 * Creates a TAG file by taking a TagFileRun through its steps in a fixed order; the || chain stops
 * at the first step that fails, and the success box comes only after the write.
 */
#include "CreateTagFileCommand.h"

#include "ReportedCells.h"
#include "TagFileRun.h"

CommandOutcome CreateTagFile(UserInterface& ui, const QString& defaultValuesPath)
{
    TagFileRun run(ui, defaultValuesPath);
    if (!run.FindDefaultValues() || !run.ReadInputs() || !run.AskOutputPath({QStringLiteral("csv"), 1, QString()}) ||
        !run.Write())
        return run.Outcome();
    run.Succeed(QStringLiteral("TAG File Created successfully!\n\n") + run.OutputPath() +
                ChangedCellsText(run.QuestionMarkCells(), {}, run.RoundedNumberCells()));
    return run.Outcome();
}
