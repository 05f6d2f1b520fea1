/*
 * Drives the application's main window through its own buttons and fields and compares what the
 * user would see with fixed expectations. The fixture builds a fresh window for each test, under a
 * comma as the regional decimal separator, and takes over dialogs and file opening, so that
 * answers are set before a click and the results read after it. One parameterised test walks a
 * table of controls; the others cover layout, help text, status bar, the separator field, the
 * lookup of the defaults workbook and the dialogs' settings. Tests that depend on layout after
 * showing call show() themselves, because showing moves the gauge into the status bar.
 */
#include "platform/AnsweringDialogs.h"
#include "platform/SeparatorGuard.h"

#include "app/Unit4.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/Exception.h"
#include "platform/Numbers.h"
#include "platform/StatusBar.h"
#include "platform/UrlOpener.h"
#include "support/DataFolderEnvironment.h"
#include "support/EnvironmentGuard.h"
#include "support/TempDir.h"
#include "tagfile/TagNameSeparator.h"

#include <gtest/gtest.h>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Set as the application title by the fixture, and expected as the caption of message boxes that
// bring none of their own. The window's own caption is this text with a suffix, so the two are
// checked apart.
const QString Title = QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)");

// The folder as the program's folder is given: native separators and a trailing separator.
QString FolderOf(const TempDir& dir)
{
    // absolutePath() drops the trailing "." of the path, so a folder /tmp/x comes out as /tmp/x/
    // and a file name can be appended directly, as the expected message texts do.
    return QDir::toNativeSeparators(QDir(dir.Path(QStringLiteral("."))).absolutePath()) + QDir::separator();
}

// Members are built in the order they are declared and destroyed in reverse. The form stands last,
// so the separator guard, the dialogs and the opener exist before its constructor runs and are
// still there while it is destroyed. Keep it last when adding members.
class MainWindow : public ::testing::Test {
protected:
    // The body runs after the form is built, so this title replaces any that the form's
    // constructor may have set, and the message box tests can rely on it.
    MainWindow() : form(std::make_unique<TTAGDefaultValuesForm>()) { Application::SetTitle(Title); }
    ~MainWindow() override { SetScreenCursorBack(); }

    // Qt keeps override cursors on a stack and each restore takes off one, hence the loop until
    // none is left. The cursor belongs to the whole process, so an hourglass left by a failed test
    // would otherwise make later tests fail too.
    static void SetScreenCursorBack()
    {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    template <typename T>
    T* Child(const char* name) const
    {
        // The search goes through all levels below the form and gives null when the name is absent
        // or the widget is not a T, so callers must check before using it.
        return form->findChild<T*>(QString::fromLatin1(name));
    }

    // The user's regional settings use the comma; the window holds the full stop meanwhile.
    SeparatorGuard regionalSeparator{','};
    // Answers are queued before the command runs, one entry for each dialog in turn, and
    // std::nullopt stands for a dialog that yields no file. Boxes and dialog settings pile up here
    // in the order shown, so tests check the count before indexing.
    AnsweringDialogs dialogs;
    std::vector<QUrl> opened;
    bool desktopOpens = true;  // the desktop's answer: a program is set up for the file
    // Called instead of the desktop when the window opens a file. The cursor has to be looked at
    // here, during the call, because it is back to normal by the time click() returns. Without an
    // override cursor the && stops early and records false.
    ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.push_back(url);
        busyWhileOpening.push_back(QGuiApplication::overrideCursor() &&
                                   QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
        return desktopOpens;
    }};
    // Holds one entry for each entry of opened, at the same index. It is declared below the opener
    // that fills it, which works because the lambda touches it only when called, after the fixture
    // is complete.
    std::vector<bool> busyWhileOpening;
    std::unique_ptr<TTAGDefaultValuesForm> form;
};

// Chooses how the expected rectangle is worked out. A caption's width depends on the fonts of the
// machine, so controls that follow a caption cannot be compared with fixed numbers alone.
enum class Sizing {
    Fixed,      // the place as given
    ToCaption,  // a label: its left and top as given, its size its caption's
    ByCaption,  // the separator field: its top and size as given, moved right of a longer caption
};

// One row of the control table. The place is relative to the parent widget, and rows that leave
// out the sizing are compared with it exactly.
struct ControlCase {
    const char* name;
    const char* parent;
    QRect place;
    QString text;  // caption or text; empty where the control shows none
    QString hint;
    Sizing sizing = Sizing::Fixed;
};

class MainWindowControls : public MainWindow, public ::testing::WithParamInterface<ControlCase> {};

// Widgets other than these three kinds give a null string, which QString compares equal to the
// empty text in their table row. Rows for panels and the memo therefore check no text here; the
// memo's lines have a test of their own.
QString TextOf(const QWidget* widget)
{
    if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    return QString();
}

// The window is not shown here, which is why the table expects CGauge1 in Panel1: the first show
// moves it into StatusBar1.
TEST_P(MainWindowControls, NamePlaceTextAndHint)
{
    const ControlCase& c = GetParam();
    auto* widget = Child<QWidget>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    switch (c.sizing) {
    case Sizing::Fixed: EXPECT_EQ(widget->geometry(), c.place); break;
    case Sizing::ToCaption: EXPECT_EQ(widget->geometry(), QRect(c.place.topLeft(), widget->sizeHint())); break;
    case Sizing::ByCaption: {
        // QRect::right() is the last pixel inside, so + 1 gives the first one past the caption and
        // + 4 the gap. With a caption at x 16 and 105 wide, right() is 120 and the sum 125, so the
        // field stays at its 128. With a width of 120 the sum is 140 and the field moves there.
        const QRect caption = form->Label18->geometry();
        EXPECT_EQ(widget->geometry(), QRect(std::max(c.place.x(), caption.right() + 1 + 4), c.place.y(),
                                            c.place.width(), c.place.height()));
        break;
    }
    }
    EXPECT_EQ(TextOf(widget), c.text);
    EXPECT_EQ(widget->toolTip(), c.hint);
}

// The three strips of the window stack without a gap: Panel2 takes 0 to 361, Panel1 the next 105
// down to 466, and StatusBar1 the last 19, which makes the window height of 485. Changing one
// height means moving the strips below and the size test as well. The lambda at the end names each
// test after its control, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Controls, MainWindowControls,
    ::testing::Values(
        ControlCase{"Panel2", "TAGDefaultValuesForm", {0, 0, 676, 361}, {}, {}},
        ControlCase{"Memo1", "Panel2", {10, 10, 656, 341}, {}, {}},
        ControlCase{"Panel1", "TAGDefaultValuesForm", {0, 361, 676, 105}, {}, {}},
        ControlCase{
            "Label18", "Panel1", {16, 20, 105, 13}, QStringLiteral("Tag Name Separator :"), {}, Sizing::ToCaption},
        ControlCase{"TagNameSeparatorEdit", "Panel1", {128, 16, 50, 21}, QStringLiteral("."), {}, Sizing::ByCaption},
        ControlCase{"Button1",
                    "Panel1",
                    {16, 60, 180, 30},
                    QStringLiteral("&Edit default TAG values file"),
                    QStringLiteral("Open file: TAG_Case_File Default Values and Help.xlsx")},
        ControlCase{"Button2",
                    "Panel1",
                    {212, 60, 180, 30},
                    QStringLiteral("&Create New TAG File"),
                    QStringLiteral("Read Default TAG file &  file \"OPCData Tarvelo.INI\" and Create New TAG file")},
        ControlCase{"Button3", "Panel1", {498, 60, 80, 30}, QStringLiteral("&About"), QStringLiteral("About")},
        ControlCase{"Button4", "Panel1", {584, 60, 80, 30}, QStringLiteral("&Close"), QStringLiteral("Close Program")},
        ControlCase{
            "UpdateTagFileButton",
            "Panel1",
            {396, 60, 98, 30},
            QStringLiteral("&Update TAG File"),
            QStringLiteral("Keep the values of the tags still listed in an existing TAG file and add the new tags")},
        ControlCase{"CheckTagFileButton",
                    "Panel1",
                    {212, 12, 180, 30},
                    QStringLiteral("Chec&k TAG File"),
                    QStringLiteral("Check a TAG file against the default values before it is imported")},
        ControlCase{"OpenTagFileButton",
                    "Panel1",
                    {396, 12, 100, 30},
                    QStringLiteral("&Open TAG File..."),
                    QStringLiteral("Open a TAG file in the grid, with the check's findings, to edit its values")},
        ControlCase{"TagListFromServerButton",
                    "Panel1",
                    {500, 12, 164, 30},
                    QStringLiteral("&Tag List from OPC Server..."),
                    QStringLiteral("Browse the plant's OPC UA server for the tag list")},
        ControlCase{"CGauge1", "Panel1", {552, 22, 67, 21}, {}, {}},
        ControlCase{"StatusBar1", "TAGDefaultValuesForm", {0, 466, 676, 19}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// findChildren also returns widgets nested at deeper levels, including those Qt creates itself
// inside the memo, so a hint set on a container or an inner part is caught too.
TEST_F(MainWindow, OnlyTheButtonsShowAHint)
{
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(widget)) continue;
        EXPECT_TRUE(widget->toolTip().isEmpty()) << widget->objectName().toStdString();
    }
}

TEST_F(MainWindow, FixedSizeNoMaximiseCaptionAndFont)
{
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)  Delvara-Nord"));
    EXPECT_EQ(form->size(), QSize(676, 485));
    // Equal minimum and maximum sizes are what keep the user from resizing the window; the missing
    // maximise button alone would not.
    EXPECT_EQ(form->minimumSize(), QSize(676, 485));
    EXPECT_EQ(form->maximumSize(), QSize(676, 485));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // family() returns the family asked for, not the one the system substitutes, so this holds on
    // machines without that font. pointSize() would be -1 if the size had been set in pixels.
    EXPECT_EQ(form->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->font().pointSize(), 8);
}

TEST_F(MainWindow, OpensCentredOnTheScreen)
{
    form->show();
    const QRect available = form->screen()->availableGeometry();
    // Centres are whole pixels, so odd and even sizes can differ by rounding; one pixel in total
    // is allowed. The frame geometry is used because the title bar and borders count towards the
    // centring.
    EXPECT_LE((form->frameGeometry().center() - available.center()).manhattanLength(), 1);
}

TEST_F(MainWindow, HelpTextLineByLine)
{
    const QStringList expected = {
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
    QTextDocument* document = form->Memo1->document();
    // Each line of the memo is one text block. The count is checked first because the loop visits
    // only the expected lines and would not notice extra ones at the end.
    ASSERT_EQ(document->blockCount(), expected.size());
    for (int line = 0; line < expected.size(); ++line)
        EXPECT_EQ(document->findBlockByNumber(line).text(), expected[line]) << "line " << line + 1;
    EXPECT_TRUE(form->Memo1->isReadOnly());
    EXPECT_EQ(form->Memo1->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(form->Memo1->focusPolicy() & Qt::TabFocus) << "not a tab stop";
}

TEST_F(MainWindow, TabOrderInsidePanel1)
{
    QStringList order;
    QWidget* widget = form->Button1;
    // The focus chain is a ring through the window's widgets, including those Tab skips, so the
    // walk filters by focus policy and ends on returning to Button1. It must be a do loop, since
    // the start is also the end condition.
    do {
        if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != form->Button1);
    EXPECT_EQ(order,
              QStringList({"Button1", "Button2", "UpdateTagFileButton", "Button3", "Button4", "TagNameSeparatorEdit",
                           "CheckTagFileButton", "OpenTagFileButton", "TagListFromServerButton"}));
}

// By the control table, Button2 ends at pixel 391 (212 + 180 - 1), the update button covers 396 to
// 493, and Button3 starts at 498. The caption is measured as well, because a wider font could cut
// it without moving any button.
TEST_F(MainWindow, TheUpdateButtonFitsBetweenCreateAndAboutWithItsWholeCaption)
{
    const QRect update = form->UpdateTagFileButton->geometry();
    EXPECT_GT(update.left(), form->Button2->geometry().right());
    EXPECT_LT(update.right(), form->Button3->geometry().left());
    EXPECT_EQ(update.top(), form->Button3->geometry().top());
    EXPECT_EQ(update.height(), form->Button3->geometry().height());
    EXPECT_LE(form->UpdateTagFileButton->sizeHint().width(), update.width()) << "the caption would be cut";
}

TEST_F(MainWindow, StatusPanelsAndGaugeAfterShow)
{
    form->show();
    TStatusBar* bar = form->StatusBar1;
    // Measured with the form's own font, since the third panel follows the width of its text plus
    // 80. The second panel is fixed at 100 and the first takes what remains: a company panel of
    // 200 would leave 376, with the gauge at x 379.
    const int companyWidth = QFontMetrics(form->font()).horizontalAdvance(QStringLiteral("Morvane Solutions LLC")) + 80;
    ASSERT_EQ(bar->PanelCount(), 3);
    EXPECT_EQ(bar->Panel(1).Width, 100);
    EXPECT_EQ(bar->Panel(2).Width, companyWidth);
    EXPECT_EQ(bar->Panel(0).Width, 676 - 100 - companyWidth);
    EXPECT_EQ(bar->Panel(0).Text, QString());
    EXPECT_EQ(bar->Panel(2).Text, QStringLiteral("Morvane Solutions LLC"));
    EXPECT_EQ(bar->Panel(2).Alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    TCGauge* gauge = form->CGauge1;
    EXPECT_EQ(gauge->parentWidget(), bar);
    EXPECT_TRUE(gauge->isVisible());
    EXPECT_FALSE(gauge->ShowText());
    // Panel 0 spans left 0, top 2, right width, bottom 19 of the 19-pixel bar, so the gauge
    // starts 3 pixels into the second panel, 1 pixel below its top, 97 x 14.
    EXPECT_EQ(bar->PanelRect(0), (TRect{0, 2, bar->Panel(0).Width, 19}));
    EXPECT_EQ(gauge->geometry(), QRect(bar->Panel(0).Width + 3, 3, 97, 14));
    // TRect holds four edges while QRect takes a width and a height, so the edges are subtracted.
    const TRect second = bar->PanelRect(1);
    const QRect secondPanel(second.Left, second.Top, second.Right - second.Left, second.Bottom - second.Top);
    EXPECT_TRUE(secondPanel.contains(gauge->geometry())) << "gauge lies inside the second panel";

    EXPECT_EQ(gauge->ForeColor(), QColor(0, 0, 160));
    EXPECT_EQ(gauge->BorderStyle(), TCGauge::TBorderStyle::None);
}

// The second show runs with the gauge already inside the status bar. Its place must be worked out
// afresh rather than shifted from where it stands, and the text switched on in between must be off
// again.
TEST_F(MainWindow, GaugeStaysInTheSecondPanelWhenShownAgain)
{
    form->show();
    const QRect place = form->CGauge1->geometry();
    form->hide();
    form->CGauge1->SetShowText(true);
    form->show();
    EXPECT_EQ(form->CGauge1->parentWidget(), form->StatusBar1);
    EXPECT_EQ(form->CGauge1->geometry(), place);
    EXPECT_TRUE(form->CGauge1->isVisible());
    EXPECT_FALSE(form->CGauge1->ShowText());
}

TEST_F(MainWindow, TypedLettersInTheSeparatorFieldBecomeUpperCase)
{
    form->TagNameSeparatorEdit->clear();
    QTest::keyClicks(form->TagNameSeparatorEdit, QStringLiteral("ab-c"));
    EXPECT_EQ(form->TagNameSeparatorEdit->text(), QStringLiteral("AB-C"));
    EXPECT_EQ(form->SeparatorText(), AnsiString("AB-C"));

    // Only to capitals that Windows-1252 holds, one for one: as the batch tool does.
    const QString typed = QStringLiteral("a\u00DFb\u00B5\u0192\u00FF\u00E0");
    form->TagNameSeparatorEdit->clear();
    form->TagNameSeparatorEdit->insert(typed);  // as typed: QTest types ASCII keys only
    EXPECT_EQ(form->TagNameSeparatorEdit->text(), QStringLiteral("A\u00DFB\u00B5\u0192\u0178\u00C0"));
    EXPECT_EQ(form->TagNameSeparatorEdit->text(), SeparatorFieldText(typed));
}

TEST_F(MainWindow, SeparatorTextIsWindows1252)
{
    form->TagNameSeparatorEdit->setText(QStringLiteral(" \u00e9\u20ac "));
    EXPECT_EQ(form->SeparatorText(), AnsiString(" \xC9\x80 "));
}

// Does not use the fixture, whose window would live through the whole test and hide the change
// back. The inner block ends the window's life, so the separator can be read both during and after
// it.
TEST(MainWindowDecimalSeparator, FullStopWhileTheWindowExistsAndTheFormerOneAfter)
{
    SeparatorGuard regional(',');
    {
        TTAGDefaultValuesForm form;
        EXPECT_EQ(DecimalSeparator(), '.');
        EXPECT_EQ(TextToFloat("1.5"), 1.5);
        EXPECT_EQ(FloatToStr(1.5), AnsiString("1.5"));
    }
    EXPECT_EQ(DecimalSeparator(), ',');
    EXPECT_EQ(TextToFloat("1,5"), 1.5);
}

TEST_F(MainWindow, EditDefaultsWithoutTheWorkbookShowsTheAbsentMessageOnly)
{
    TempDir folder;
    EnvironmentGuard environment;
    // The user and system data folders are pointed at empty places, so a workbook installed on the
    // machine running the test cannot be found by the search.
    PointUserDataHome(environment, folder.Path(QStringLiteral("home")));
    PointSystemDataFolders(environment, {folder.Path(QStringLiteral("share"))});
    form->SetProgramFolder(FolderOf(folder));
    form->Button1->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("TAG File"));
    // The text every command gives, then the places looked at in the order they were tried.
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls\n\n") +
                  PlacesLines({FolderOf(folder) + QStringLiteral("TAG File Default Values.xls"),
                               folder.Path(QStringLiteral("home/tagfilegen/TAG File Default Values.xls")),
                               InSystemDataFolder(
                                   folder.Path(QStringLiteral("share/tagfilegen/TAG File Default Values.xls")))}));
    EXPECT_STREQ(IconName(dialogs.boxes[0].icon), "Information");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(folder.Entries().isEmpty()) << "no file is created";
}

TEST_F(MainWindow, EditDefaultsOpensTheWorkbookBesideTheProgramUnderTheHourglass)
{
    TempDir folder;
    const QString path = folder.Write(QStringLiteral("TAG File Default Values.xls"), "workbook");
    form->SetProgramFolder(FolderOf(folder));
    // The current folder plays no part.
    TempDir elsewhere;
    elsewhere.Write(QStringLiteral("TAG File Default Values.xls"), "other");
    const QString current = QDir::currentPath();
    QDir::setCurrent(QDir(elsewhere.Path(QStringLiteral("."))).absolutePath());
    form->Button1->click();
    // The second click shows that the cursor was restored and that the command can be run again
    // with the same result.
    form->Button1->click();
    // Put back before the checks, because a failing ASSERT leaves the test at once and would keep
    // the process in a temporary folder about to be deleted.
    QDir::setCurrent(current);

    EXPECT_TRUE(dialogs.boxes.empty());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(path));
    EXPECT_EQ(busyWhileOpening, std::vector<bool>({true, true}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, EditDefaultsOpensACopyOfTheShippedWorkbookInTheUsersFolder)
{
    TempDir program, home, share;
    EnvironmentGuard environment;
    PointUserDataHome(environment, home.Path(QStringLiteral("data")));
#ifdef _WIN32
    // An installed program's own workbook is the shipped one: it lies beside the program, in
    // Program Files.
    environment.Set("ProgramFiles", QDir::toNativeSeparators(share.Path(QStringLiteral("."))).toUtf8());
    QDir().mkpath(share.Path(QStringLiteral("TAG File Generator")));
    const QString shipped = share.Write(QStringLiteral("TAG File Generator/TAG File Default Values.xls"), "shipped");
    form->SetProgramFolder(share.Path(QStringLiteral("TAG File Generator/")));
#else
    QDir().mkpath(share.Path(QStringLiteral("tagfilegen")));
    const QString shipped = share.Write(QStringLiteral("tagfilegen/TAG File Default Values.xls"), "shipped");
    PointSystemDataFolders(environment, {share.Path(QStringLiteral("."))});
    form->SetProgramFolder(FolderOf(program));
#endif
    const QString copy = home.Path(QStringLiteral("data/tagfilegen/TAG File Default Values.xls"));

    form->Button1->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(copy));
    EXPECT_EQ(TempDir::Read(copy), QByteArray("shipped"));

    // The next click opens the user's copy with the edits made in it, and the shipped one stays.
    home.Write(QStringLiteral("data/tagfilegen/TAG File Default Values.xls"), "edited");
    form->Button1->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(copy));
    EXPECT_EQ(TempDir::Read(copy), QByteArray("edited"));
    EXPECT_EQ(TempDir::Read(shipped), QByteArray("shipped"));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(program.Entries().isEmpty()) << "nothing is put beside the program";
}

TEST_F(MainWindow, EditDefaultsSaysSoWhenNoProgramIsSetUpForTheWorkbook)
{
    TempDir folder;
    const QString path = folder.Write(QStringLiteral("TAG File Default Values.xls"), "workbook");
    form->SetProgramFolder(FolderOf(folder));
    // The opener still records the file before it answers false, so the test sees both the attempt
    // and the message that follows it.
    desktopOpens = false;
    form->Button1->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(busyWhileOpening, std::vector<bool>({true}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, Title);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("No program is set up to open\n") + QDir::toNativeSeparators(path));
    EXPECT_STREQ(IconName(dialogs.boxes[0].icon), "None");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, ProgramFolderStartsAsTheRunningProgramsFolder)
{
    EXPECT_EQ(form->ProgramFolder(), Application::ProgramFolder());
}

// The hook throws inside a button click, and click() still returns normally: the window has to
// catch the error before it passes through Qt's signal handling, which does not support exceptions
// crossing it. The box then carries the application title and the error's own text.
TEST_F(MainWindow, CreateButtonRunsTheHookAndItsErrorsReachTheDefaultReport)
{
    int runs = 0;
    form->onCreate = [&] {
        ++runs;
        throw EFCreateError(QStringLiteral("Cannot create file \"/x/out.csv\""));
    };
    form->Button2->click();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, Title);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Cannot create file \"/x/out.csv\""));
    EXPECT_STREQ(IconName(dialogs.boxes[0].icon), "Error");
}

TEST_F(MainWindow, CloseButtonClosesTheWindow)
{
    form->show();
    // Closing only hides the window. The fixture's unique_ptr still owns it, so the form must not
    // delete itself on close.
    form->Button4->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindow, StatusTextGoesToTheFirstPanelAndTheGaugeIsCGauge1)
{
    UserInterface& ui = *form;
    ui.SetStatusText(QStringLiteral("Reading Default TAG File..."));
    EXPECT_EQ(form->StatusBar1->Panel(0).Text, QStringLiteral("Reading Default TAG File..."));
    ui.SetStatusText(QString());
    EXPECT_EQ(form->StatusBar1->Panel(0).Text, QString());
    // The cast turns the widget pointer into a pointer to its Gauge base, so both sides name the
    // same subobject and the addresses can be compared.
    EXPECT_EQ(&ui.ProgressGauge(), static_cast<Gauge*>(form->CGauge1));
    ui.SetCursor(ScreenCursor::HourGlass);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.SetCursor(ScreenCursor::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The three calls differ in caption and icon: MessageBox takes the caption given and shows
// Information, ShowMessage uses the application title without an icon, and ErrorDialog has the
// fixed caption "Error" with the error icon.
TEST_F(MainWindow, MessageKindsThroughTheWindow)
{
    UserInterface& ui = *form;
    ui.MessageBox(QStringLiteral("TAG File Created successfully!\n\n/x/a.xls"), QStringLiteral("Success"));
    ui.ShowMessage(QStringLiteral("Unable to open excel file to read: /x/a.xls"));
    ui.ErrorDialog(QStringLiteral("Invalid file"));
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Success"));
    EXPECT_STREQ(IconName(dialogs.boxes[0].icon), "Information");
    EXPECT_EQ(dialogs.boxes[1].caption, Title);
    EXPECT_STREQ(IconName(dialogs.boxes[1].icon), "None");
    EXPECT_EQ(dialogs.boxes[2].caption, QStringLiteral("Error"));
    EXPECT_STREQ(IconName(dialogs.boxes[2].icon), "Error");
}

TEST_F(MainWindow, OpenDialogSettingsAndAnswer)
{
    // The second answer covers a dialog that gives no file: the window must pass the nullopt on
    // and not repeat the earlier path.
    dialogs.openAnswers = {QStringLiteral("/plant/OPCTagsList.INI"), std::nullopt};
    EXPECT_EQ(form->ExecuteOpenDialog(), QStringLiteral("/plant/OPCTagsList.INI"));
    EXPECT_EQ(form->ExecuteOpenDialog(), std::nullopt);
    ASSERT_EQ(dialogs.openDialogs.size(), 2u);
    const FileDialogSettings& open = dialogs.openDialogs[0];
    EXPECT_EQ(open.title, QStringLiteral("Select OPCTagsList.INI File"));
    ASSERT_EQ(open.filters.size(), 1);
    EXPECT_EQ(open.filters[0].name, QStringLiteral("OPCTagsList.INI"));
    EXPECT_EQ(open.filters[0].pattern, QStringLiteral("OPCTagsList.INI"));
    EXPECT_EQ(open.defaultExt, QStringLiteral("ini"));
    EXPECT_EQ(open.initialDir, QStringLiteral("."));
    EXPECT_TRUE(open.fileMustExist);
    EXPECT_TRUE(open.hideReadOnly);
}

TEST_F(MainWindow, OpenDialogForTheTagFileToUpdate)
{
    dialogs.openAnswers = {QStringLiteral("/plant/TAG.xlsx")};
    EXPECT_EQ(form->ExecuteOpenTagFileDialog(), QStringLiteral("/plant/TAG.xlsx"));
    ASSERT_EQ(dialogs.openDialogs.size(), 1u);
    const FileDialogSettings& open = dialogs.openDialogs[0];
    EXPECT_EQ(open.title, QStringLiteral("Select the TAG File to Update"));
    ASSERT_EQ(open.filters.size(), 1);
    EXPECT_EQ(open.filters[0].name, QStringLiteral("TAG File (*.xlsx;*.xls;*.xlr;*.csv)"));
    EXPECT_EQ(open.filters[0].pattern, QStringLiteral("*.xlsx;*.xls;*.xlr;*.csv"));
    EXPECT_TRUE(open.fileMustExist);
}

TEST_F(MainWindow, SaveDialogTakesTheCommandsSettingsAndKeepsTitleAndFilter)
{
    EXPECT_EQ(form->SaveDialog1.defaultExt, QStringLiteral("xls"));
    // Values as an earlier save could have left them. The command's settings must replace both,
    // even with an empty file name, so that no old name is offered again, while the title and
    // filter stay the dialog's own.
    form->SaveDialog1.fileName = QStringLiteral("earlier.xls");
    form->SaveDialog1.filterIndex = 3;
    dialogs.saveAnswers = {QStringLiteral("/plant/TAG.xlsx")};
    SaveDialogSettings settings;
    settings.defaultExt = QStringLiteral("csv");
    settings.filterIndex = 1;
    settings.fileName = QString();
    EXPECT_EQ(form->ExecuteSaveDialog(settings), QStringLiteral("/plant/TAG.xlsx"));
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    const FileDialogSettings& save = dialogs.saveDialogs[0];
    EXPECT_EQ(save.title, QStringLiteral("Enter Name For TAG File"));
    ASSERT_EQ(save.filters.size(), 1);
    EXPECT_EQ(save.filters[0].name, QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx)"));
    EXPECT_EQ(save.filters[0].pattern, QStringLiteral("*.xls;*.xlsx"));
    EXPECT_EQ(save.defaultExt, QStringLiteral("csv"));
    EXPECT_EQ(save.filterIndex, 1);
    EXPECT_EQ(save.fileName, QString());
    EXPECT_EQ(save.initialDir, QStringLiteral("."));
    EXPECT_TRUE(save.overwritePrompt);
}

}  // namespace
