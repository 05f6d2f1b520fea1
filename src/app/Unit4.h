// The main window, unit Unit4. The controls of the first window keep the names the window
// designer gave them; those added since are named for what they are. What the user sees of each:
//   Panel2                the area above the buttons; it holds Memo1
//   Memo1                 the help text ("This program allows to create TarveloOPC TAG file...")
//   Panel1                the sunken panel at the bottom, above the status bar
//   Label18               the caption "Tag Name Separator :"
//   TagNameSeparatorEdit  the separator field beside it (starts as ".")
//   Button1               "Edit default TAG values file": opens the default values workbook
//   Button2               "Create New TAG File": the create command
//   Button3               "About": the About box (Splash.h)
//   Button4               "Close": ends the program
//   UpdateTagFileButton   "Update TAG File": the update command
//   CheckTagFileButton    "Check TAG File": the check command, beside the separator field
//   OpenTagFileButton     "Open TAG File...": a TAG file in the grid window, beside the check button
//   TagListFromServerButton "Tag List from OPC Server...": the tag list browsed from the plant's
//                         OPC UA server (OpcTagListDialog), saved or taken on to the create command
//   CGauge1               the progress bar, in the middle panel of the status bar
//   StatusBar1            the status bar: what a command does, the progress bar, "Morvane Solutions LLC"
//   OpenDialogINI         the dialog "Select OPCTagsList.INI File"
//   SaveDialog1           the dialog "Enter Name For TAG File"
//   OpenDialogCheck       the dialog "Select the TAG File to Check"
//   OpenDialogGrid        the dialog "Open a TAG File"
#pragma once

#include "platform/Dialogs.h"
#include "platform/UserInterface.h"

#include <QWidget>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCGauge;
class TStatusBar;

// The main window: the help text, the tag name separator field, the six command buttons, the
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
    QPushButton* UpdateTagFileButton;
    QPushButton* CheckTagFileButton;
    QPushButton* OpenTagFileButton;
    QPushButton* TagListFromServerButton;
    TCGauge* CGauge1;
    TStatusBar* StatusBar1;
    FileDialogSettings OpenDialogINI;
    FileDialogSettings OpenDialogTAG;
    FileDialogSettings SaveDialog1;
    FileDialogSettings OpenDialogCheck;
    FileDialogSettings OpenDialogGrid;

    // Button2Click runs this instead of the create command when it is set (tests).
    std::function<void()> onCreate;
    // UpdateTagFileButtonClick runs this instead of the update command when it is set (tests).
    std::function<void()> onUpdate;
    // CheckTagFileButtonClick runs this instead of the check command when it is set (tests).
    std::function<void()> onCheck;
    // TagListFromServerButtonClick runs this instead of the dialog when it is set (tests).
    std::function<void()> onTagListFromServer;

    // True while a command started from a button runs.
    bool Busy() const { return busy_; }

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void UpdateTagFileButtonClick();
    void CheckTagFileButtonClick();
    void OpenTagFileButtonClick();
    // Opens the TAG file at path in the grid window, with the check's findings, as Open TAG
    // File... does once its dialog is answered (the program's argument at start).
    void OpenTagFile(const QString& path);
    void TagListFromServerButtonClick();
    // Runs the create command with the tag list at `tagList`, which its open dialog then does
    // not ask for.
    void CreateTagFileFrom(const QString& tagList);

    // Tests put the program's folder elsewhere; it starts as Application::ProgramFolder().
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }

    // UserInterface
    void MessageBox(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text) override;
    void ErrorDialog(const QString& text) override;
    std::optional<QString> ExecuteOpenDialog() override;
    std::optional<QString> ExecuteOpenTagFileDialog() override;
    std::optional<QString> ExecuteSaveDialog(const SaveDialogSettings& settings) override;
    void SetStatusText(const QString& text) override;
    Gauge& ProgressGauge() override;
    void ProcessMessages() override;
    void SetCursor(ScreenCursor cursor) override;
    QString ProgramFolder() const override { return programFolder_; }
    AnsiString SeparatorText() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CenterOnScreen();
    // Runs a button's command unless one is running already, with the other command buttons
    // disabled meanwhile.
    void RunCommand(const QPushButton* button, const std::function<void()>& command);
    // Every command button but Close, which works during a run too.
    void SetCommandButtonsEnabled(bool enabled);

    char savedDecimalSeparator_ = '.';
    QString programFolder_;
    bool centred_ = false;
    bool busy_ = false;
    bool closeRequested_ = false;
    std::vector<QPushButton*> commandButtons_;
    std::optional<QString> presetTagList_;  // the open dialog's answer, once
};

// The help text of Memo1, one entry per line.
QStringList HelpTextLines();
