/*
 * Turns one request into a single list of edits for a grid document, which applies them as one
 * change, and writes the grid only once that change is accepted. The tags and the rows are looked
 * up before the first edit is applied, so an unknown parameter or a pattern without a match ends
 * the command before WriteTagGrid. Failures found here finish the run before the error dialog is
 * shown. The success text is built from the rows, the columns and the cells that really changed.
 */
#include "SetValuesCommand.h"

#include "TagGridDocument.h"
#include "TagGridSave.h"
#include "TypedCellValue.h"
#include "platform/UserInterface.h"
#include "tagfile/CheckReportText.h"
#include "tagfile/TagFileRun.h"

#include <QFileInfo>
#include <algorithm>

namespace {
QString Counted(qsizetype n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// The warnings that the values set draw, one a line, the first few.
QString WarningsText(const TagGridDocument& document, const std::vector<GridCell>& cells)
{
    constexpr int kShown = 5;
    QStringList lines;
    int count = 0;
    for (const GridCell& cell : cells) {
        for (const Finding& finding : document.FindingsOf(cell)) {
            if (finding.severity != Severity::Warning) continue;
            // All warnings are counted but only the first five are kept: seven give five lines and
            // "... and 2 more".
            if (count++ < kShown) lines << FindingLine(finding);
        }
    }
    if (count == 0) return {};
    QString text = QStringLiteral("\n\nWarnings of the values set: %1").arg(count);
    for (const QString& line : lines) text += u'\n' + line;
    if (count > kShown) text += QStringLiteral("\n... and %1 more").arg(count - kShown);
    return text;
}
}  // namespace

CommandOutcome SetTagValues(UserInterface& ui, const QString& defaultValuesPath, const SetValuesRequest& request)
{
    TagFileRun run(ui, defaultValuesPath);
    // The steps run in this order and stop at the first that fails; the document below is built
    // from the file, the table and the separator they leave in the run.
    if (!run.FindDefaultValues() || !run.ReadInputs(std::nullopt) || !run.ReadTagFile(request.tagFilePath))
        return run.Outcome();
    const QString fileName = QFileInfo(request.tagFilePath).fileName();
    TagGridDocument document(run.Existing(), run.Table(), run.Separator());
    const std::vector<int> columns = document.ColumnsOfTags(request.tagPattern);
    if (columns.empty()) {
        run.Finish();
        ui.ErrorDialog(request.tagPattern ? QStringLiteral("No tag of \"%1\" matches \"%2\"; nothing was written.")
                                                .arg(fileName, *request.tagPattern)
                                          : QStringLiteral("\"%1\" has no tags; nothing was written.").arg(fileName));
        return CommandOutcome::Failed;
    }

    std::vector<CellEdit> edits;
    std::vector<int> rows;  // the rows of the parameters set, each once
    for (const ParameterValue& value : request.values) {
        const std::optional<int> found = document.RowOfParameter(value.parameter);
        if (!found) {
            run.Finish();
            ui.ErrorDialog(QStringLiteral("\"%1\" has no row for the parameter \"%2\" (column A names the parameters "
                                          "of the default values); nothing was written.")
                               .arg(fileName, value.parameter));
            return CommandOutcome::Failed;
        }
        const int row = *found;
        // A parameter given twice adds its row once but its edits twice. Over three tags that
        // makes six edits, of which Apply keeps the later three, and the summary still says "1
        // parameter for 3 tags".
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
        const Variant typed = TypedCellValue(value.value, document.CommaSeparated());
        for (const int c : columns) edits.push_back({{row, c}, typed});
    }

    std::vector<GridCell> changed;
    try {
        // Only cells whose value differs from before come back. The list can be empty, and the
        // file is still written then.
        changed = document.Apply(edits, QStringLiteral("Set values"));
    } catch (const EditRefused& refused) {
        run.Finish();
        ui.ErrorDialog(QStringLiteral("A value set would be an error; nothing was written.\n\n") + refused.Message());
        return CommandOutcome::Failed;
    }

    run.SetOutputPath(request.outputPath);
    const std::optional<UpdateWritten> written = WriteTagGrid(ui, run, document, request.mode, request.backup);
    if (!written) return CommandOutcome::Failed;
    const QString setText = QStringLiteral("\n\nValues set: %1 for %2, %3")
                                .arg(Counted(static_cast<qsizetype>(rows.size()), "parameter", "parameters"),
                                     Counted(static_cast<qsizetype>(columns.size()), "tag", "tags"),
                                     Counted(static_cast<qsizetype>(changed.size()), "cell changed", "cells changed"));
    // A dry run has passed through the same WriteTagGrid call, which gets the mode; only the
    // heading differs here.
    run.Succeed((request.mode == UpdateMode::DryRun ? QStringLiteral("TAG File would be updated:\n\n")
                                                    : QStringLiteral("TAG File Updated successfully!\n\n")) +
                request.outputPath + setText + WarningsText(document, changed) + written->summary);
    return run.Outcome();
}
