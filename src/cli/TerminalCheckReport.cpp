#include "TerminalCheckReport.h"

#include "tagfile/CheckReportText.h"

namespace {
void Write(FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}
}  // namespace

TerminalCheckReport::TerminalCheckReport(QString tagFilePath, bool csv, bool withEdits, FILE* out)
    : tagFilePath_(std::move(tagFilePath)), csv_(csv), withEdits_(withEdits), out_(out)
{}

void TerminalCheckReport::ShowCheckReport(const TagFileCheckReport& report, const QString&)
{
    if (csv_) {
        Write(out_, FindingsCsv(report, withEdits_));
    } else {
        for (const Finding& finding : report.findings) Write(out_, (FindingLine(finding) + u'\n').toLocal8Bit());
        Write(out_, (CheckSummaryLine(report, withEdits_) + u'\n').toLocal8Bit());
    }
    std::fflush(out_);
}
