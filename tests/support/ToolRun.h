#pragma once

#include <QString>
#include <QStringList>

// What a run of the batch tool's own program gave: whether it ended by itself (within five
// minutes), its exit status and what it printed.
struct ToolRun {
    bool finished = false;
    int status = -1;
    QString out;
    QString err;
};

// Runs the built batch tool (TFG_TOOL) with the arguments and waits for it.
ToolRun RunTool(const QStringList& arguments);
