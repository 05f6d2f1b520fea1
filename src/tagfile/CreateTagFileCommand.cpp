#include "CreateTagFileCommand.h"

#include "ReportedCells.h"
#include "TagFileRun.h"
#include "defaults/DefaultValuesReader.h"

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

CommandOutcome CreateTagFile(UserInterface& ui, const QString& defaultValuesPath)
{
    TagFileRun run(ui, defaultValuesPath);
    if (!run.ReadInputs() || !run.AskOutputPath({QStringLiteral("csv"), 1, QString()}) || !run.Write())
        return run.Outcome();
    run.Succeed(QStringLiteral("TAG File Created successfully!\n\n") + run.OutputPath() +
                ChangedCellsText(run.QuestionMarkCells(), {}));
    return run.Outcome();
}
