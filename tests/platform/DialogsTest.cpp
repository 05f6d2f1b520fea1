/*
 * Checks how messages and file dialogs reach the user, with Qt's real widgets never waiting for a
 * person. The message functions run while an AnsweringDialogs stands in for the process's Dialogs,
 * so each box is recorded and can be compared. The file dialog tests work on real QFileDialog
 * objects instead: settings go in through ApplyOpenSettings or ApplySaveSettings, and the dialog's
 * own state is read back without executing it. The message box test does show its box, because the
 * size with the details unfolded is part of what it checks.
 */
#include "AnsweringDialogs.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/UserMessages.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <functional>

namespace {

// One way of showing a message. Every show function must pass the same text, since the test
// compares the recorded text with a single literal.
struct MessageKind {
    const char* name;
    std::function<void()> show;
    QString caption;
    MessageIcon icon;
};

class MessageKinds : public ::testing::TestWithParam<MessageKind> {};

TEST_P(MessageKinds, CaptionAndIconOfEachKind)
{
    // ShowPlainMessage is given no caption and its case expects this title, so the title has to be
    // set before show() runs.
    Application::SetTitle(QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)"));
    // Must exist before show() is called: its constructor puts it in force, and only then does the
    // message end up in boxes.
    AnsweringDialogs dialogs;
    GetParam().show();
    // An assertion that ends the test, because boxes[0] below does not exist when nothing was
    // recorded.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, GetParam().caption);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("line 1\n\nline 2"));
    // Compared by name so that a failure prints a word such as "Error" instead of a bare enum
    // value.
    EXPECT_STREQ(IconName(dialogs.boxes[0].icon), IconName(GetParam().icon));
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageKinds,
    ::testing::Values(
        MessageKind{"MessageBox",
                    [] { ShowMessageBox(QStringLiteral("line 1\n\nline 2"), QStringLiteral("TAG File")); },
                    QStringLiteral("TAG File"), MessageIcon::Information},
        MessageKind{"PlainMessage", [] { ShowPlainMessage(QStringLiteral("line 1\n\nline 2")); },
                    QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)"), MessageIcon::None},
        MessageKind{"ErrorDialog", [] { ShowErrorDialog(QStringLiteral("line 1\n\nline 2")); }, QStringLiteral("Error"),
                    MessageIcon::Error}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogsInstance, ReplacementIsInForceUntilRemoved)
{
    // Taken before anything is replaced, so that the last check can tell that this very object is
    // back, not merely another one of its type.
    Dialogs& qt = Dialogs::Instance();
    EXPECT_NE(dynamic_cast<QtDialogs*>(&qt), nullptr);
    {
        AnsweringDialogs dialogs;
        EXPECT_EQ(&Dialogs::Instance(), &dialogs);
        {
            // The inner object remembers the outer one as its predecessor and puts it back when
            // destroyed. Replacements therefore have to end in the reverse order of their
            // beginning, which nested scopes ensure.
            AnsweringDialogs inner;
            EXPECT_EQ(&Dialogs::Instance(), &inner);
        }
        EXPECT_EQ(&Dialogs::Instance(), &dialogs);
    }
    EXPECT_EQ(&Dialogs::Instance(), &qt);
}

// A filter holds a shown name and its patterns separated by semicolons; expected is the single
// string that Qt wants for both.
struct FilterCase {
    const char* name;
    FileFilter filter;
    QString expected;
};

class QtNameFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QtNameFilters, NameThenBlankSeparatedPatterns)
{
    // The patterns are appended even when the name already lists them, so "*.xls;*.xlsx" yields a
    // second pair of parentheses. "*.*;;" splits into one pattern and two empty parts, and only
    // "(*.*)" remains.
    EXPECT_EQ(QtNameFilter(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, QtNameFilters,
    ::testing::Values(
        FilterCase{"ExactFileName",
                   {QStringLiteral("OPCTagsList.INI"), QStringLiteral("OPCTagsList.INI")},
                   QStringLiteral("OPCTagsList.INI (OPCTagsList.INI)")},
        FilterCase{"TwoPatterns",
                   {QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx)"), QStringLiteral("*.xls;*.xlsx")},
                   QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx) (*.xls *.xlsx)")},
        FilterCase{
            "EmptyPatternsSkipped", {QStringLiteral("All"), QStringLiteral("*.*;;")}, QStringLiteral("All (*.*)")}),
    [](const auto& info) { return std::string(info.param.name); });

// The type list as the user sees it.
QStringList ShownFilters(const QFileDialog& dialog)
{
    QStringList shown;
    // Finds the type list by the object name that Qt's own widget dialog gives it. A dialog
    // without that child gives an empty list, which fails the comparison in the caller.
    if (const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
    return shown;
}

// GoogleTest builds a new fixture for each test, so the tests may change settings and dialog
// without affecting one another.
class FileDialogSetup : public ::testing::Test {
protected:
    FileDialogSetup()
    {
        settings.title = QStringLiteral("Enter Name For TAG File");
        settings.filters = {{QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx)"), QStringLiteral("*.xls;*.xlsx")},
                            {QStringLiteral("Text"), QStringLiteral("*.csv")}};
        settings.defaultExt = QStringLiteral("csv");
        settings.initialDir = QStringLiteral(".");
    }
    FileDialogSettings settings;
    QFileDialog dialog;
};

TEST_F(FileDialogSetup, OpenDialogTakesEverySetting)
{
    settings.fileMustExist = true;
    ApplyOpenSettings(dialog, settings);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.windowTitle(), settings.title);
    // nameFilters() keeps the patterns, which Qt needs for matching files, while the visible list
    // below holds the bare names.
    EXPECT_EQ(dialog.nameFilters(), QStringList({QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx) (*.xls *.xlsx)"),
                                                 QStringLiteral("Text (*.csv)")}));
    EXPECT_EQ(ShownFilters(dialog),
              QStringList({QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx)"), QStringLiteral("Text")}))
        << "the names as given, without the patterns";
    // Qt's widget dialog answers with the text of its type list, hence the name without the
    // appended patterns. No filterIndex was set here, and the first filter is selected.
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx)"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("csv"));
    // The initial folder "." has to resolve to the current folder of the process.
    EXPECT_EQ(dialog.directory().absolutePath(), QDir::current().absolutePath());
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
}

TEST(MessageBoxText, ALongTextScrollsInTheDetailAreaAndTheBoxFitsA1024By768Screen)
{
    // The middle case sits exactly on kMessageBoxLines: a text of that many lines still goes into
    // the box whole, without details.
    const struct {
        const char* name;
        int lines;
        bool details;
    } cases[] = {{"short", 5, false}, {"at the limit", kMessageBoxLines, false}, {"long", 400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i) lines << QStringLiteral("Removed tag number %1 of the plant").arg(i);
        const QString text = lines.join(u'\n');
        QMessageBox box(QMessageBox::Information, QStringLiteral("Success"), QString(), QMessageBox::Ok);
        SetMessageText(box, text);
        EXPECT_EQ(box.detailedText(), c.details ? text : QString());
        // Lines are counted as line breaks plus one. For the long text the closing "..." line
        // counts too, so it has to fit within the limit.
        EXPECT_LE(box.text().count(u'\n') + 1, kMessageBoxLines);
        EXPECT_EQ(box.text().endsWith(QStringLiteral("\n...")), c.details);
        box.show();  // with the details shown too, the box stays within the screen
        // The button that unfolds the details has the action role. Clicking it brings the box to
        // its full height before it is measured.
        for (QAbstractButton* button : box.buttons())
            if (box.buttonRole(button) == QMessageBox::ActionRole) button->click();
        // Takes the larger of the wanted and the actual size in each direction, so neither can
        // hide an overflow.
        const QSize size = box.sizeHint().expandedTo(box.size());
        EXPECT_LE(size.width(), 1024);
        EXPECT_LE(size.height(), 768 - 40) << "room for the title bar and a panel";
    }
}

TEST(FileDialogFilters, TheWindowsFiltersShowTheirNamesOnly)
{
    for (const FileFilter& filter :
         {FileFilter{QStringLiteral("OPCTagsList.INI"), QStringLiteral("OPCTagsList.INI")},
          FileFilter{QStringLiteral("Tarvelo Excel TAG File (*.xls;*.xlsx)"), QStringLiteral("*.xls;*.xlsx")}}) {
        // New settings and new dialogs for each filter, so that no list can hold entries of the
        // round before.
        FileDialogSettings settings;
        settings.filters = {filter};
        QFileDialog open;
        ApplyOpenSettings(open, settings);
        EXPECT_EQ(ShownFilters(open), QStringList{filter.name});
        QFileDialog save;
        ApplySaveSettings(save, settings);
        EXPECT_EQ(ShownFilters(save), QStringList{filter.name});
    }
}

TEST_F(FileDialogSetup, SaveDialogTakesFilterIndexFileNameAndOverwritePrompt)
{
    // The index counts from one: 2 selects the second filter, "Text".
    settings.filterIndex = 2;
    settings.fileName = QStringLiteral("plant.csv");
    settings.overwritePrompt = true;
    ApplySaveSettings(dialog, settings);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Text"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    // selectedFiles() returns full paths, so only the last part is compared with the name that was
    // set.
    EXPECT_EQ(QFileInfo(dialog.selectedFiles().at(0)).fileName(), QStringLiteral("plant.csv"));

    // Applied again to the same dialog, where the option was just seen to be off, so the second
    // call itself has to turn it on.
    settings.overwritePrompt = false;
    ApplySaveSettings(dialog, settings);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
}

}  // namespace
