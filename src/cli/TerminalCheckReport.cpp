/*
 * Writes a check's findings to the given stream, as CSV or as readable lines, and hands back the
 * path it was constructed with when asked for a file.
 */
#include "TerminalCheckReport.h"

#include "platform/ConsoleText.h"
#include "tagfile/CheckReportText.h"

TerminalCheckReport::TerminalCheckReport(QString tagFilePath, bool csv, bool withEdits, FILE* out)
    : tagFilePath_(std::move(tagFilePath)), csv_(csv), withEdits_(withEdits), out_(out)
{}

void TerminalCheckReport::ShowCheckReport(const TagFileCheckReport& report, const CheckedTagFile&)
{
    if (csv_) {
        // The CSV text is written as it comes, without a summary line.
        WriteText(out_, QString::fromUtf8(FindingsCsv(report, withEdits_)));
    } else {
        for (const Finding& finding : report.findings) WriteText(out_, FindingLine(finding) + u'\n');
        WriteText(out_, CheckSummaryLine(report, withEdits_) + u'\n');
    }
    std::fflush(out_);
}
