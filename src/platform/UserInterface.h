#pragma once

#include "AnsiString.h"

#include <QString>
#include <optional>

// The progress gauge as the commands see it (the window's CGauge1, the batch tool's
// terminal bar, a test's recorder).
class Gauge {
public:
    virtual ~Gauge() = default;
    virtual int MaxValue() const = 0;
    virtual void SetMaxValue(int value) = 0;
    virtual int Progress() const = 0;
    virtual void SetProgress(int value) = 0;
    virtual bool ShowText() const = 0;
    virtual void SetShowText(bool show) = 0;
};

enum class ScreenCursor { Default, HourGlass };

// What the save dialog is set to before it is shown; the filter and title stay as the
// window gives them.
struct SaveDialogSettings {
    QString defaultExt;
    int filterIndex = 1;
    QString fileName;
};

// Everything a command shows to the user or asks of the user. The commands are written once
// against this interface; the window implements it with its widgets, the batch tool with its
// arguments and a terminal, the tests with a recorder.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // The system message box: the given caption, the information icon, one OK button.
    virtual void MessageBox(const QString& text, const QString& caption) = 0;
    // The plain message: no icon, captioned with the application title, one OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // The error dialog: caption "Error", error icon, one OK button.
    virtual void ErrorDialog(const QString& text) = 0;

    // OpenDialogINI; the full path chosen, or nothing when cancelled.
    virtual std::optional<QString> ExecuteOpenDialog() = 0;
    // The open dialog for the TAG file to update; the full path chosen, or nothing when cancelled.
    virtual std::optional<QString> ExecuteOpenTagFileDialog() = 0;
    // SaveDialog1 after the given settings; the full path chosen, or nothing when cancelled.
    virtual std::optional<QString> ExecuteSaveDialog(const SaveDialogSettings& settings) = 0;

    // The first panel of the status bar.
    virtual void SetStatusText(const QString& text) = 0;
    virtual Gauge& ProgressGauge() = 0;
    // Lets pending window messages be handled (the class library's ProcessMessages).
    virtual void ProcessMessages() = 0;
    virtual void SetCursor(ScreenCursor cursor) = 0;

    // The folder of the running program, with its trailing path separator.
    virtual QString ProgramFolder() const = 0;
    // The text of TagNameSeparatorEdit.
    virtual AnsiString SeparatorText() const = 0;
};
