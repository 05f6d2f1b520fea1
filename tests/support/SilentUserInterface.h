#pragma once

#include "platform/UserInterface.h"

#include <QStringList>

// A UserInterface that answers no dialog and keeps only the texts of the messages shown: for the
// fuzz targets and the benchmark, which run a reader or a command without anyone to see it.
class SilentUserInterface : public UserInterface, public Gauge {
public:
    QStringList messages;

    void MessageBox(const QString& text, const QString&) override { messages << text; }
    void ShowMessage(const QString& text) override { messages << text; }
    void ErrorDialog(const QString& text) override { messages << text; }
    std::optional<QString> ExecuteOpenDialog() override { return std::nullopt; }
    std::optional<QString> ExecuteOpenTagFileDialog() override { return std::nullopt; }
    std::optional<QString> ExecuteSaveDialog(const SaveDialogSettings&) override { return std::nullopt; }
    void SetStatusText(const QString&) override {}
    Gauge& ProgressGauge() override { return *this; }
    void ProcessMessages() override {}
    void SetCursor(ScreenCursor) override {}
    QString ProgramFolder() const override { return {}; }
    AnsiString SeparatorText() const override { return "."; }

    int MaxValue() const override { return maxValue_; }
    void SetMaxValue(int value) override { maxValue_ = value; }
    int Progress() const override { return progress_; }
    void SetProgress(int value) override { progress_ = value; }
    bool ShowText() const override { return showText_; }
    void SetShowText(bool show) override { showText_ = show; }

private:
    int maxValue_ = 100;
    int progress_ = 0;
    bool showText_ = false;
};
