#pragma once

#include "tagfile/CheckTagFileCommand.h"

#include <cstdio>

// The check command's findings in a terminal: one finding a line and the counts last, or with
// csv the findings as comma-separated text for a spreadsheet, on standard output. The "dialog"
// answers with the TAG file given on the command line.
class TerminalCheckReport : public CheckReportView {
public:
    TerminalCheckReport(QString tagFilePath, bool csv, bool withEdits, FILE* out);

    std::optional<QString> ExecuteOpenCheckDialog() override { return tagFilePath_; }
    void ShowCheckReport(const TagFileCheckReport& report, const CheckedTagFile&) override;

private:
    QString tagFilePath_;
    bool csv_;
    bool withEdits_;
    FILE* out_;
};
