#pragma once

#include "platform/UserInterface.h"

#include <cstdio>

// The commands' user interface in a terminal: the "dialogs" answer with the paths given on
// the command line, messages are printed (the success box's text on standard output,
// everything else on standard error), and the gauge draws a bar on standard error when that is
// a terminal, redrawn only when its percentage changes.
class TerminalUserInterface : public UserInterface, public Gauge {
public:
    TerminalUserInterface(QString tagListPath, QString outputPath, AnsiString separatorText, FILE* out, FILE* err,
                          bool errIsTerminal);

    bool ReportedFailure() const { return reportedFailure_; }
    // The answer of the open dialog for the TAG file to update.
    void SetExistingTagFilePath(QString path) { existingTagFilePath_ = std::move(path); }

    void MessageBox(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text) override;
    void ErrorDialog(const QString& text) override;
    std::optional<QString> ExecuteOpenDialog() override { return tagListPath_; }
    std::optional<QString> ExecuteOpenTagFileDialog() override { return existingTagFilePath_; }
    std::optional<QString> ExecuteSaveDialog(const SaveDialogSettings&) override { return outputPath_; }
    void SetStatusText(const QString&) override {}
    Gauge& ProgressGauge() override { return *this; }
    void ProcessMessages() override {}
    void SetCursor(ScreenCursor) override {}
    QString ProgramFolder() const override;
    AnsiString SeparatorText() const override { return separatorText_; }

    int MaxValue() const override { return maxValue_; }
    void SetMaxValue(int value) override;
    int Progress() const override { return progress_; }
    void SetProgress(int value) override;
    bool ShowText() const override { return showText_; }
    void SetShowText(bool show) override;

    // Ends a bar left on the terminal, so the next text starts on a line of its own.
    void FinishBar();

private:
    void Print(FILE* stream, const QString& text);
    void DrawBar();

    QString tagListPath_;
    QString outputPath_;
    std::optional<QString> existingTagFilePath_;
    AnsiString separatorText_;
    FILE* out_;
    FILE* err_;
    bool errIsTerminal_;
    bool reportedFailure_ = false;

    int maxValue_ = 100;
    int progress_ = 0;
    bool showText_ = false;
    int drawnPercent_ = -1;  // -1: no bar on the terminal
};
