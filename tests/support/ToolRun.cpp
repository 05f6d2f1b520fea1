/*
 * Starts the tool as a child process, waits for it and gathers its result.
 */
#include "support/ToolRun.h"

#include <QProcess>

ToolRun RunTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(TFG_TOOL), arguments);
    ToolRun run;
    // A crash within the time also counts as not finished.
    run.finished = tool.waitForFinished(300000) && tool.exitStatus() == QProcess::NormalExit;
    if (!run.finished) tool.kill();
    run.status = tool.exitCode();
    run.out = QString::fromLocal8Bit(tool.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}
