/*
 * Lets code that needs a user interface run with nobody present. Texts from all three message
 * calls land in one list in call order, so a caller can count and compare them afterwards, while
 * each dialog returns no value at once. The object is also its own gauge.
 */
#pragma once

#include "platform/UserInterface.h"

#include <QStringList>

// A UserInterface that answers nothing and keeps only the texts of the messages shown.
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
    // The gauge lives exactly as long as the interface, so the reference must not outlast it.
    Gauge& ProgressGauge() override { return *this; }
    void ProcessMessages() override {}
    void SetCursor(ScreenCursor) override {}
    QString ProgramFolder() const override { return {}; }
    AnsiString SeparatorText() const override { return "."; }

    int MaxValue() const override { return maxValue_; }
    void SetMaxValue(int value) override { maxValue_ = value; }
    int Progress() const override { return progress_; }
    void SetProgress(int value) override { progress_ = value; }
    bool ShowText() const override { return false; }
    void SetShowText(bool) override {}

private:
    // Kept as given, without a range check: progress 120 stays 120 under a maximum of 100.
    int maxValue_ = 100;
    int progress_ = 0;
};
