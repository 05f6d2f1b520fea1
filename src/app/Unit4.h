#pragma once

#include "platform/Dialogs.h"
#include "platform/UserInterface.h"

#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCGauge;
class TStatusBar;

// The main window: the help text, the tag name separator field, the four command buttons, the
// status bar and the progress gauge. It is the UserInterface of the commands it starts, and
// holds "." as the process-wide decimal separator while it exists.
class TTAGDefaultValuesForm : public QWidget, public UserInterface {
public:
    explicit TTAGDefaultValuesForm(QWidget* parent = nullptr);
    ~TTAGDefaultValuesForm() override;

    static constexpr int ClientWidth = 676;
    static constexpr int ClientHeight = 485;

    QFrame* Panel2;
    QPlainTextEdit* Memo1;
    QFrame* Panel1;
    QLabel* Label18;
    QLineEdit* TagNameSeparatorEdit;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    TCGauge* CGauge1;
    TStatusBar* StatusBar1;
    FileDialogSettings OpenDialogINI;
    FileDialogSettings SaveDialog1;

    // CREATE COMMAND HOOK: Button2Click runs this when it is set. Start-up wires it to the
    // create command, which gets this window as its UserInterface.
    std::function<void()> onCreate;

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    // Tests put the program's folder elsewhere; it starts as Application::ProgramFolder().
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }

    // UserInterface
    void MessageBox(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text) override;
    void ErrorDialog(const QString& text) override;
    std::optional<QString> ExecuteOpenDialog() override;
    std::optional<QString> ExecuteSaveDialog(const SaveDialogSettings& settings) override;
    void SetStatusText(const QString& text) override;
    Gauge& ProgressGauge() override;
    void ProcessMessages() override;
    void SetCursor(ScreenCursor cursor) override;
    QString ProgramFolder() const override { return programFolder_; }
    AnsiString SeparatorText() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CenterOnScreen();

    char savedDecimalSeparator_ = '.';
    QString programFolder_;
    bool centred_ = false;
};

// The help text of Memo1, one entry per line.
QStringList HelpTextLines();
