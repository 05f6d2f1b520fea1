#include "Unit4.h"

#include "ExclusiveRun.h"
#include "OpcTagListDialog.h"
#include "ProgramIcon.h"
#include "ShellOpen.h"
#include "Splash.h"
#include "TagGridWindow.h"
#include "Version.h"
#include "defaults/DefaultValuesReader.h"
#include "defaults/DefaultValuesWorkbookLocation.h"
#include "platform/Application.h"
#include "platform/AutoSize.h"
#include "platform/ButtonKeys.h"
#include "platform/CGauge.h"
#include "platform/Cp1252.h"
#include "platform/Cursor.h"
#include "platform/EventHandlers.h"
#include "platform/Fonts.h"
#include "platform/Numbers.h"
#include "platform/StatusBar.h"
#include "platform/UpperCaseValidator.h"
#include "platform/UserMessages.h"
#include "tagfile/CheckTagFileCommand.h"
#include "tagfile/CreateTagFileCommand.h"
#include "tagfile/UpdateTagFileCommand.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

const QString CompanyName = QStringLiteral("Morvane Solutions LLC");

constexpr int StatusBarHeight = 19;
constexpr int Panel1Height = 105;
constexpr int Panel2BorderWidth = 10;
// The least room between a label's caption and the control it names.
constexpr int kCaptionGap = 4;

// Works on a copy of the palette, so the caller's own stays as it was. Base is the colour behind
// the text of an edit field; with Window set to the same colour, the read-only help looks like
// part of the form.
QPalette ButtonFacePalette(QPalette palette)
{
    const QColor buttonFace = palette.color(QPalette::Button);
    palette.setColor(QPalette::Base, buttonFace);
    palette.setColor(QPalette::Window, buttonFace);
    return palette;
}

// The parent owns the button and deletes it, so the form's pointers to its buttons are never
// deleted by hand. The place counts from the parent's corner, not the window's.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        const QRect& place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// One entry for each line of the memo; an empty entry becomes a blank line when CreateControls
// joins them with line breaks.
QStringList HelpTextLines()
{
    return {
        QStringLiteral("This program allows to create TarveloOPC TAG file for the Tags listed in TarveloOPC Tag List "
                       "file: \"OPCTagsList.INI\""),
        QString(),
        QStringLiteral("Steps:"),
        QString(),
        QStringLiteral("1. The program refers to file \"TAG_Case_File Default Values and Help.xlsx\"."),
        QString(),
        QStringLiteral("Click \"Edit default TAG values file\" button to open this file in Microsoft Excel"),
        QString(),
        QStringLiteral("and enter default values for various rows in column 2. No need to modify columns 1 and 3."),
        QString(),
        QStringLiteral("2. Save and close excel file."),
        QString(),
        QStringLiteral("3. in TarveloOPC TAG File Generator Utility screen, enter value for Tag Name Separator."),
        QString(),
        QStringLiteral("4. Click \"Create TAG File\" button at the bottom."),
        QString(),
        QStringLiteral("5. From file selection dialog, switch to TarveloOPC Case Files folder and select "
                       "\"OPCTagsList.INI\" file."),
        QString(),
        QStringLiteral("Wait till program reads this file. Then program will show a file save dialog."),
        QString(),
        QStringLiteral("6. Enter name for the new TAG file. Default file type is Excel (.xls/.xlsx)."),
        QString(),
        QStringLiteral("After TAG file is successfully created, file name with complete path will be shown."),
        QString(),
        QStringLiteral(
            "7. Open TAG file in Microsoft Excel and change values for individual Tags as per further requirements."),
    };
}

TTAGDefaultValuesForm::TTAGDefaultValuesForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      programFolder_(Application::ProgramFolder())
{
    setObjectName(QStringLiteral("TAGDefaultValuesForm"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle) + QStringLiteral("  Delvara-Nord"));
    setFixedSize(ClientWidth, ClientHeight);
    QFont font = MsSansSerif();
    font.setPointSize(8);
    setFont(font);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setWindowIcon(ProgramIcon());

    OpenDialogINI.title = QStringLiteral("Select OPCTagsList.INI File");
    OpenDialogINI.filters = {{QStringLiteral("OPCTagsList.INI"), QStringLiteral("OPCTagsList.INI")}};
    OpenDialogINI.defaultExt = QStringLiteral("ini");
    OpenDialogINI.initialDir = QStringLiteral(".");
    OpenDialogINI.fileMustExist = true;
    OpenDialogINI.hideReadOnly = true;

    OpenDialogTAG.title = QStringLiteral("Select the TAG File to Update");
    OpenDialogTAG.filters = {
        {QStringLiteral("TAG File (*.xlsx;*.xls;*.xlr;*.csv)"), QStringLiteral("*.xlsx;*.xls;*.xlr;*.csv")}};
    OpenDialogTAG.initialDir = QStringLiteral(".");
    OpenDialogTAG.fileMustExist = true;
    OpenDialogTAG.hideReadOnly = true;

    OpenDialogCheck = OpenDialogTAG;
    OpenDialogCheck.title = QStringLiteral("Select the TAG File to Check");

    OpenDialogGrid = OpenDialogTAG;
    OpenDialogGrid.title = QStringLiteral("Open a TAG File");

    SaveDialog1.title = QStringLiteral("Enter Name For TAG File");
    SaveDialog1.filters = {{QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx)"), QStringLiteral("*.xls;*.xlsx")}};
    SaveDialog1.defaultExt = QStringLiteral("xls");
    SaveDialog1.initialDir = QStringLiteral(".");
    SaveDialog1.overwritePrompt = true;
    SaveDialog1.hideReadOnly = true;

    CreateControls();
    FormCreate();
}

// The separator is put back while the controls still exist; the base class deletes them after this
// body has run.
TTAGDefaultValuesForm::~TTAGDefaultValuesForm() { FormDestroy(); }

void TTAGDefaultValuesForm::CreateControls()
{
    const int panel1Top = ClientHeight - StatusBarHeight - Panel1Height;

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::NoFrame);
    Panel2->setGeometry(0, 0, ClientWidth, panel1Top);

    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(Panel2BorderWidth, Panel2BorderWidth, ClientWidth - 2 * Panel2BorderWidth,
                       panel1Top - 2 * Panel2BorderWidth);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setPalette(ButtonFacePalette(Memo1->palette()));
    Memo1->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
    Memo1->setPlainText(HelpTextLines().join(u'\n'));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(0, panel1Top, ClientWidth, Panel1Height);

    Label18 = new QLabel(QStringLiteral("Tag Name Separator :"), Panel1);
    Label18->setObjectName(QStringLiteral("Label18"));
    Label18->setGeometry(16, 20, 105, 13);
    AutoSize(Label18);

    TagNameSeparatorEdit = new QLineEdit(Panel1);
    TagNameSeparatorEdit->setObjectName(QStringLiteral("TagNameSeparatorEdit"));
    // The field keeps its place unless the caption would run into it; then it moves right.
    TagNameSeparatorEdit->setGeometry(std::max(128, Label18->x() + Label18->width() + kCaptionGap), 16, 50, 21);
    TagNameSeparatorEdit->setValidator(new UpperCaseValidator(TagNameSeparatorEdit));
    TagNameSeparatorEdit->setText(QStringLiteral("."));

    Button1 = MakeButton(Panel1, "Button1", QStringLiteral("&Edit default TAG values file"),
                         QStringLiteral("Open file: TAG_Case_File Default Values and Help.xlsx"), {16, 60, 180, 30});
    Button2 =
        MakeButton(Panel1, "Button2", QStringLiteral("&Create New TAG File"),
                   QStringLiteral("Read Default TAG file &  file \"OPCData Tarvelo.INI\" and Create New TAG file"),
                   {212, 60, 180, 30});
    Button3 = MakeButton(Panel1, "Button3", QStringLiteral("&About"), QStringLiteral("About"), {498, 60, 80, 30});
    Button4 =
        MakeButton(Panel1, "Button4", QStringLiteral("&Close"), QStringLiteral("Close Program"), {584, 60, 80, 30});
    // In the free space between the create button and About, as wide as it allows: the Windows
    // style keeps wider margins inside a button than the others.
    UpdateTagFileButton = MakeButton(Panel1, "UpdateTagFileButton", QStringLiteral("&Update TAG File"),
                                     QStringLiteral("Keep the values of the tags still listed in an existing TAG file "
                                                    "and add the new tags"),
                                     {396, 60, 98, 30});
    // In the separator's row, above the create button: no described control moves.
    CheckTagFileButton = MakeButton(Panel1, "CheckTagFileButton", QStringLiteral("Chec&k TAG File"),
                                    QStringLiteral("Check a TAG file against the default values before it is imported"),
                                    {212, 12, 180, 30});
    // The separator's row beside the check button holds the two commands added since: each as
    // wide as its caption needs under the Windows style and the wider fonts, up to the panel's
    // edge (the gauge's design place there is empty once the window shows). No described
    // control moves.
    OpenTagFileButton = MakeButton(Panel1, "OpenTagFileButton", QStringLiteral("&Open TAG File..."),
                                   QStringLiteral("Open a TAG file in the grid, with the check's findings, to edit "
                                                  "its values"),
                                   {396, 12, 100, 30});
    TagListFromServerButton =
        MakeButton(Panel1, "TagListFromServerButton", QStringLiteral("&Tag List from OPC Server..."),
                   QStringLiteral("Browse the plant's OPC UA server for the tag list"), {500, 12, 164, 30});
    ConnectClick(TagListFromServerButton,
                 [this] { RunCommand(TagListFromServerButton, [this] { TagListFromServerButtonClick(); }); });
    ConnectClick(Button1, [this] { RunCommand(Button1, [this] { Button1Click(); }); });
    ConnectClick(Button2, [this] { RunCommand(Button2, [this] { Button2Click(); }); });
    ConnectClick(UpdateTagFileButton,
                 [this] { RunCommand(UpdateTagFileButton, [this] { UpdateTagFileButtonClick(); }); });
    ConnectClick(CheckTagFileButton, [this] { RunCommand(CheckTagFileButton, [this] { CheckTagFileButtonClick(); }); });
    ConnectClick(OpenTagFileButton, [this] { RunCommand(OpenTagFileButton, [this] { OpenTagFileButtonClick(); }); });
    // The About box is modal and no command can start behind it: the main window keeps its look.
    ConnectClick(Button3, [this] {
        if (!busy_) Button3Click();
    });
    // During a run too: the window then closes when the run ends (closeEvent).
    ConnectClick(Button4, [this] { Button4Click(); });

    CGauge1 = new TCGauge(Panel1);
    CGauge1->setObjectName(QStringLiteral("CGauge1"));
    CGauge1->setGeometry(552, 22, 67, 21);
    CGauge1->SetBorderStyle(TCGauge::TBorderStyle::None);
    CGauge1->SetForeColor(QColor(0, 0, 160));
    CGauge1->SetBackColor(palette().color(QPalette::Button));
    CGauge1->hide();

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
    StatusBar1->AddPanel({300, QString(), Qt::AlignLeft});
    StatusBar1->AddPanel({100, QString(), Qt::AlignLeft});
    StatusBar1->AddPanel({80, CompanyName, Qt::AlignHCenter});

    // The command buttons in the window's order. A mnemonic that several captions share clicks
    // the first of them in it, and a running command disables them all but Close. The tab order
    // follows it, except that the check button, beside the separator field, comes after that
    // field. A new button joins here.
    commandButtons_ = {Button1,
                       Button2,
                       UpdateTagFileButton,
                       Button3,
                       Button4,
                       CheckTagFileButton,
                       OpenTagFileButton,
                       TagListFromServerButton};
    const std::vector<QWidget*> tabOrder = {Button1,
                                            Button2,
                                            UpdateTagFileButton,
                                            Button3,
                                            Button4,
                                            TagNameSeparatorEdit,
                                            CheckTagFileButton,
                                            OpenTagFileButton,
                                            TagListFromServerButton};
    for (size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    new ButtonKeys(this, {commandButtons_.begin(), commandButtons_.end()});
    Button1->setFocus();
}

// The separator is a setting outside this form, so the value found here is kept for FormDestroy to
// restore.
void TTAGDefaultValuesForm::FormCreate()
{
    savedDecimalSeparator_ = DecimalSeparator();
    SetDecimalSeparator('.');
}

void TTAGDefaultValuesForm::FormDestroy() { SetDecimalSeparator(savedDecimalSeparator_); }

// Can run more than once, for instance after the window was hidden. Centring happens the first
// time only, so a window the user has moved stays there, while FormShow is repeated and must bear
// that.
void TTAGDefaultValuesForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!centred_) {
        CenterOnScreen();
        centred_ = true;
    }
    FormShow();
}

// Both frameGeometry and move count the title bar and borders of a window, so the whole frame is
// centred, within the screen area that task bars leave free. With 1920 x 1040 available and a
// frame of 680 x 500, the corner lands at 620, 270.
void TTAGDefaultValuesForm::CenterOnScreen()
{
    const QRect available = screen()->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    move(frame.topLeft());
}

void TTAGDefaultValuesForm::FormShow()
{
    StatusBar1->SetPanelWidth(1, 100);
    StatusBar1->SetPanelWidth(2, QFontMetrics(font()).horizontalAdvance(CompanyName) + 80);
    // Panel 0 takes what the other two leave, so their widths must be set first. On a bar 680 wide
    // with a company name of 120 pixels, panel 2 gets 200 and panel 0 gets 680 - 100 - 200 = 380.
    StatusBar1->SetPanelWidth(0, StatusBar1->width() - StatusBar1->Panel(1).Width - StatusBar1->Panel(2).Width);
    const TRect rect = StatusBar1->PanelRect(0);
    // The numbers count from the status bar's corner once it is the gauge's parent.
    const int top = rect.Top + 1;
    // Panel 1 begins where panel 0 ends. With panel 0 at 380 wide and its rectangle starting at 0,
    // the gauge starts at 383 and is 97 wide, ending at 480, the right edge of panel 1.
    const int left = StatusBar1->Panel(0).Width + rect.Left + 3;
    const int width = StatusBar1->Panel(1).Width + rect.Left - 3;
    const int height = rect.Bottom - rect.Top - 3;
    // Changing the parent hides a widget and moves it to the new parent's corner, so the geometry
    // and show must follow. On a later show the parent is already the status bar and this call
    // does nothing.
    CGauge1->setParent(StatusBar1);
    CGauge1->setGeometry(left, top, width, height);
    CGauge1->show();
    CGauge1->SetShowText(false);
}

void TTAGDefaultValuesForm::Button1Click()
{
    // Looked up at each click, so a workbook added or moved while the program runs is taken into
    // account. If none is found, the message names the places searched and nothing is opened.
    const std::optional<DefaultValuesWorkbookLocation> found = FindDefaultValuesWorkbook(ProgramFolder());
    if (!found) {
        MessageBox(DefaultValuesAbsentMessage(DefaultValuesPlacesLookedAt(ProgramFolder())),
                   QStringLiteral("TAG File"));
        return;
    }
    // The shipped workbook is not the user's to change: edits go into a copy of their own.
    const QString path =
        found->origin == DefaultValuesOrigin::Shipped ? CopyToUserDefaultValuesWorkbook(found->path) : found->path;
    ShellOpen(QUrl::fromLocalFile(path));
}

// A function set in onCreate replaces the command entirely. Otherwise the form passes itself as
// the user interface, so the command's dialogs, status text and progress come back to the methods
// below. The update works the same way with onUpdate.
void TTAGDefaultValuesForm::Button2Click()
{
    if (onCreate)
        onCreate();
    else
        CreateTagFile(*this, DefaultValuesWorkbookToRead(ProgramFolder()));
}

void TTAGDefaultValuesForm::UpdateTagFileButtonClick()
{
    if (onUpdate)
        onUpdate();
    else
        UpdateTagFile(*this, DefaultValuesWorkbookToRead(ProgramFolder()));
}

void TTAGDefaultValuesForm::CheckTagFileButtonClick()
{
    if (onCheck) {
        onCheck();
        return;
    }
    // The findings dialog offers the edited values behind a check box: they are always found.
    WindowCheckReport view(OpenDialogCheck, this);
    // The view lives on the stack and holds a reference to the form's dialog settings, so the
    // command must be finished with it when it returns.
    CheckTagFile(*this, view, DefaultValuesWorkbookToRead(ProgramFolder()), {std::nullopt, true});
}

namespace {
// The check's window side for a file already chosen: no dialog asks for it.
class GivenTagFile : public WindowCheckReport {
public:
    GivenTagFile(const FileDialogSettings& dialog, QWidget* parent, QString path)
        : WindowCheckReport(dialog, parent), path_(std::move(path))
    {}
    std::optional<QString> ExecuteOpenCheckDialog() override { return path_; }

private:
    QString path_;
};
}  // namespace

void TTAGDefaultValuesForm::OpenTagFileButtonClick()
{
    // The same grid as the check's, with its findings: opening a file is checking it.
    WindowCheckReport view(OpenDialogGrid, this);
    CheckTagFile(*this, view, DefaultValuesWorkbookToRead(ProgramFolder()), {std::nullopt, true});
}

void TTAGDefaultValuesForm::OpenTagFile(const QString& path)
{
    RunCommand(OpenTagFileButton, [this, &path] {
        GivenTagFile view(OpenDialogGrid, this, path);
        CheckTagFile(*this, view, DefaultValuesWorkbookToRead(ProgramFolder()), {std::nullopt, true});
    });
}

void TTAGDefaultValuesForm::RunCommand(const QPushButton* button, const std::function<void()>& command)
{
    // Commands pump messages as they work, so a click can arrive while one runs: the process-
    // wide handles and tables allow one run at a time, and the click is ignored. A run of
    // another window (a grid window's save) is named instead.
    if (busy_) return;
    const ExclusiveRun run(u'"' + QString(button->text()).remove(u'&') + u'"');
    if (!run.Started()) {
        ShowMessage(ExclusiveRun::BusyText());
        return;
    }
    busy_ = true;
    // The buttons whose clicks a run ignores show it. A focused one gives up the focus first, or
    // Qt would hand it on to Close, where an Enter meant for the command would close the program.
    QPointer<QWidget> focused = focusWidget();
    if (std::find(commandButtons_.begin(), commandButtons_.end(), focused.data()) != commandButtons_.end())
        focused->clearFocus();
    SetCommandButtonsEnabled(false);
    struct EndOfCommand {
        TTAGDefaultValuesForm* form;
        QPointer<QWidget> focused;
        ~EndOfCommand()
        {
            form->busy_ = false;
            form->SetCommandButtonsEnabled(true);
            if (focused && !form->focusWidget()) focused->setFocus();
            // A close asked for during the run happens now that the run has ended cleanly.
            if (form->closeRequested_) {
                form->closeRequested_ = false;
                QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
            }
        }
    } end{this, focused};
    command();
}

// Button4 is left out so that closing can still be asked for during a run.
void TTAGDefaultValuesForm::SetCommandButtonsEnabled(bool enabled)
{
    for (QPushButton* button : commandButtons_)
        if (button != Button4) button->setEnabled(enabled);
}

void TTAGDefaultValuesForm::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    // The TAG files open in grid windows close first, each asking about unsaved changes; one
    // that stays open keeps the program open.
    for (TagGridWindow* window : findChildren<TagGridWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->isVisible() && !window->close()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void TTAGDefaultValuesForm::Button3Click()
{
    if (SplashForm) SplashForm->ShowModal();
}

void TTAGDefaultValuesForm::Button4Click() { close(); }

void TTAGDefaultValuesForm::MessageBox(const QString& text, const QString& caption) { ShowMessageBox(text, caption); }

void TTAGDefaultValuesForm::ShowMessage(const QString& text) { ShowPlainMessage(text); }

void TTAGDefaultValuesForm::ErrorDialog(const QString& text) { ShowErrorDialog(text); }

std::optional<QString> TTAGDefaultValuesForm::ExecuteOpenDialog()
{
    if (presetTagList_) return std::exchange(presetTagList_, std::nullopt);
    return Dialogs::Instance().ExecuteOpen(OpenDialogINI);
}

void TTAGDefaultValuesForm::TagListFromServerButtonClick()
{
    if (onTagListFromServer) {
        onTagListFromServer();
        return;
    }
    OpcTagListDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted && !dialog.TagListForCreate().isEmpty())
        CreateTagFileFrom(dialog.TagListForCreate());
}

void TTAGDefaultValuesForm::CreateTagFileFrom(const QString& tagList)
{
    presetTagList_ = tagList;
    CreateTagFile(*this, DefaultValuesWorkbookToRead(ProgramFolder()));
    presetTagList_.reset();
}

std::optional<QString> TTAGDefaultValuesForm::ExecuteOpenTagFileDialog()
{
    return Dialogs::Instance().ExecuteOpen(OpenDialogTAG);
}

// Only these three settings vary between calls; the title, filters, start folder and overwrite
// prompt stay as the constructor set them.
std::optional<QString> TTAGDefaultValuesForm::ExecuteSaveDialog(const SaveDialogSettings& settings)
{
    SaveDialog1.defaultExt = settings.defaultExt;
    SaveDialog1.filterIndex = settings.filterIndex;
    SaveDialog1.fileName = settings.fileName;
    return Dialogs::Instance().ExecuteSave(SaveDialog1);
}

void TTAGDefaultValuesForm::SetStatusText(const QString& text) { StatusBar1->SetPanelText(0, text); }

// The gauge belongs to the window's controls, so the reference is valid only as long as the form
// exists.
Gauge& TTAGDefaultValuesForm::ProgressGauge() { return *CGauge1; }

// Called by a working command, this lets clicks and close requests in before the command has
// ended, which is why busy_ is needed.
void TTAGDefaultValuesForm::ProcessMessages() { Application::ProcessMessages(); }

void TTAGDefaultValuesForm::SetCursor(ScreenCursor cursor) { SetScreenCursor(cursor); }

// Read from the field at each call; the form keeps no copy of its own.
AnsiString TTAGDefaultValuesForm::SeparatorText() const { return ToAnsi(TagNameSeparatorEdit->text()); }
