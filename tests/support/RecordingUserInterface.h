#pragma once

#include "platform/UserInterface.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

// A UserInterface for tests: answers the dialogs from a script and records every call as one
// line ("ShowMessage: text", "Status: text", "Gauge.Progress: 0", ...), so a test can assert
// the exact sequence of what the user would have seen.
class RecordingUserInterface : public UserInterface, public Gauge {
public:
    // Answers of the next open and save dialogs, in order; nothing stands for Cancel. The open
    // dialog for the TAG file to update takes its answer from openAnswers too.
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    QString programFolder;
    AnsiString separatorText = ".";
    bool recordGaugeSteps = false;  // record every Progress change (long runs: off)
    // Called with each status text once it is set: a test's way in at a step of a command.
    std::function<void(const QString&)> onStatus;

    QStringList log;
    QString statusText;
    int processMessagesCalls = 0;

    // Lines of the log that start with the prefix.
    QStringList Lines(const QString& prefix) const;

    void MessageBox(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text) override;
    void ErrorDialog(const QString& text) override;
    std::optional<QString> ExecuteOpenDialog() override;
    std::optional<QString> ExecuteOpenTagFileDialog() override;
    std::optional<QString> ExecuteSaveDialog(const SaveDialogSettings& settings) override;
    void SetStatusText(const QString& text) override;
    Gauge& ProgressGauge() override { return *this; }
    void ProcessMessages() override { ++processMessagesCalls; }
    void SetCursor(ScreenCursor cursor) override;
    QString ProgramFolder() const override { return programFolder; }
    AnsiString SeparatorText() const override { return separatorText; }

    int MaxValue() const override { return maxValue_; }
    void SetMaxValue(int value) override;
    int Progress() const override { return progress_; }
    void SetProgress(int value) override;
    bool ShowText() const override { return showText_; }
    void SetShowText(bool show) override;

private:
    std::optional<QString> NextOpenAnswer();

    int maxValue_ = 100;
    int progress_ = 0;
    bool showText_ = true;
};

// What the recorder logs while the default values workbook of the test's standard table (two
// columns, 105 rows) is read: the status texts and the gauge, from the opening to the emptied
// status text.
QStringList DefaultsReadingLog();
