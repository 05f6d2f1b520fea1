// The create command from the real main window, offscreen, with answered dialogs and a
// program folder of the test's own.

#include "platform/AnsweringDialogs.h"
#include "platform/SeparatorGuard.h"

#include "XlsReader.h"
#include "app/Unit4.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/StatusBar.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DataFolderEnvironment.h"
#include "support/DefaultsWorkbook.h"
#include "support/EnvironmentGuard.h"
#include "support/TagListText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Dialogs that can act while the command waits for the user, as a user clicking around would.
class InterferingDialogs : public AnsweringDialogs {
public:
    std::function<void()> whileOpenDialogShows;
    // The hook runs inside the command's own call for a file, before the prepared answer is taken,
    // so whatever it does meets a command that is still running.
    std::optional<QString> ExecuteOpen(const FileDialogSettings& settings) override
    {
        if (whileOpenDialogShows) whileOpenDialogShows();
        return AnsweringDialogs::ExecuteOpen(settings);
    }
};

// The window with a look at every pump of the command it runs.
class PumpWatchedForm : public TTAGDefaultValuesForm {
public:
    std::function<void()> onPump;
    // The hook looks first, so it sees the window as the command left it, before the waiting
    // events are handled.
    void ProcessMessages() override
    {
        if (onPump) onPump();
        TTAGDefaultValuesForm::ProcessMessages();
    }
};

// The names of the window's enabled buttons.
QStringList EnabledButtons(const QWidget& form)
{
    QStringList enabled;
    for (const QPushButton* button : form.findChildren<QPushButton*>())
        if (button->isEnabled()) enabled << button->objectName();
    return enabled;
}

// Each test gets a new window whose program folder is a temporary one, holding the default values
// workbook and a list of three tags. The answers set in dialogs stand in for the user, and what
// the command showed is read back from its records.
class CreateFromWindow : public ::testing::Test {
protected:
    CreateFromWindow()
    {
        RegisterSpreadsheetApplication();
        form = std::make_unique<PumpWatchedForm>();
        // Path gives the folder joined with x; dropping that last letter leaves the folder with
        // its closing separator.
        form->SetProgramFolder(dir.Path(QStringLiteral("x")).chopped(1));
        WriteDefaultsWorkbook(dir.Path(QStringLiteral("TAG File Default Values.xls")), DefaultsTable::Standard());
        tagList = dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nT1\r\nT2\r\nT3\r\n");
        form->show();
    }

    // Members are destroyed from the last to the first: the window goes before the dialogs and the
    // folder it works with, so form has to stay last.
    TempDir dir;
    SeparatorGuard regionalSeparator{','};
    InterferingDialogs dialogs;
    QString tagList;
    std::unique_ptr<PumpWatchedForm> form;
};

TEST_F(CreateFromWindow, EachKindOfTagFileIsWrittenAndNamedInTheSuccessBox)
{
    for (const QString& name : {QStringLiteral("tags.csv"), QStringLiteral("tags.xls"), QStringLiteral("tags.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        dialogs.boxes.clear();
        const QString output = dir.Path(name);
        dialogs.openAnswers = {tagList};
        dialogs.saveAnswers = {output};
        form->TagNameSeparatorEdit->setText(QStringLiteral("_"));
        form->Button2->click();

        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Success"));
        EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("TAG File Created successfully!\n\n") + output);
        EXPECT_STREQ(IconName(dialogs.boxes[0].icon), "Information");
        EXPECT_EQ(dialogs.saveDialogs.back().defaultExt, QStringLiteral("csv"));
        EXPECT_EQ(form->StatusBar1->Panel(0).Text, QString());
        EXPECT_EQ(form->CGauge1->Progress(), 0);
        EXPECT_FALSE(form->CGauge1->ShowText());
        EXPECT_GT(QFileInfo(output).size(), 0);
    }
    // Progress is back at 0 after a run but the maximum stays, so it can still be read here.
    EXPECT_EQ(form->CGauge1->MaxValue(), 416) << "3 tags: (3 + 1) x 104";
    const auto book = ReadXlsWorkbook(dir.Path(QStringLiteral("tags.xls")));
    // Indexes are from 0, so this is PARAM1 of T1, past the heading row and the column of
    // parameter names. The workbook puts the tag name and the separator before the item, T1_X1,
    // while the .csv made with the same separator has a bare X1.
    EXPECT_EQ(book->Sheet(0).TextOf(book->Sheet(0).At(1, 1)).toString(), QStringLiteral("T1_X1"));
    EXPECT_TRUE(TempDir::Read(dir.Path(QStringLiteral("tags.csv"))).startsWith("TAG,T1,T2,T3\r\nPARAM1,X1,X1,X1\r\n"));
}

TEST_F(CreateFromWindow, TheMessagesThatEndARunSayWhy)
{
    // Too many tags for a workbook: the plain message, then its reason and the way out.
    const QString tooMany = dir.Write(QStringLiteral("Many.INI"), TagListText(16384));
    const QString output = dir.Path(QStringLiteral("tags.xlsx"));
    dialogs.openAnswers = {tooMany};
    dialogs.saveAnswers = {output};
    form->Button2->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Unable to create excel file: ") + output +
                                         QStringLiteral("\n\nA workbook holds at most 16,383 tags; this tag list has "
                                                        "16,384. Save the TAG file as .csv, which has no such limit."));
    EXPECT_STREQ(IconName(dialogs.boxes[0].icon), "None");

    // No default values workbook anywhere: the places looked at, in the order tried.
    EnvironmentGuard environment;
    // Both data folders are moved into the test's folder, where neither has a workbook, so that
    // one installed on the machine is not found and used instead.
    PointUserDataHome(environment, dir.Path(QStringLiteral("home")));
    PointSystemDataFolders(environment, {dir.Path(QStringLiteral("share"))});
    QFile::remove(dir.Path(QStringLiteral("TAG File Default Values.xls")));
    dialogs.boxes.clear();
    // Needs no new answers: the run stops at the missing workbook, so the count of open dialogs
    // stays at the first run's one.
    form->Button2->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("TAG File"));
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls\n\n") +
                  PlacesLines(
                      {dir.Path(QStringLiteral("TAG File Default Values.xls")),
                       dir.Path(QStringLiteral("home/tagfilegen/TAG File Default Values.xls")),
                       InSystemDataFolder(dir.Path(QStringLiteral("share/tagfilegen/TAG File Default Values.xls")))}));
    EXPECT_STREQ(IconName(dialogs.boxes[0].icon), "Information");
    EXPECT_EQ(dialogs.openDialogs.size(), 1u) << "the run ends before the open dialog";
}

TEST_F(CreateFromWindow, WhileARunOnlyCloseIsEnabledAndEveryEndingEnablesTheButtonsAgain)
{
    // The heading differs from the accepted one by the small l of "list", which is enough for the
    // file to be refused.
    const QString refused = dir.Write(QStringLiteral("bad.ini"), "[Tarvelo OPCTags list]\r\nT1\r\n");
    const struct {
        const char* name;
        QString tagList;
        std::optional<QString> save;
        const char* outcome;  // the caption of the box the run ends with
        // Whether the run gets as far as handling events: a refused list ends it before the first
        // pump, while a run with a cancelled save dialog has pumped by its end.
        bool pumps;
    } cases[] = {
        {"comma-separated file written", tagList, dir.Path(QStringLiteral("tags.csv")), "Success", true},
        {"workbook written", tagList, dir.Path(QStringLiteral("tags.xlsx")), "Success", true},
        {"save dialog cancelled", tagList, std::nullopt, "", true},
        {"tag list refused", refused, std::nullopt, "Error", false},
        {"an error for the default report", tagList, dir.Path(QStringLiteral("no-folder/tags.csv")),
         "TARVELO TAG File Generator Utility (version 7.0.0.2)", true},
    };
    // The last case ends in a box that has the application's title as its caption, so the title is
    // set to a known text first.
    Application::SetTitle(QStringLiteral("TARVELO TAG File Generator Utility (version 7.0.0.2)"));
    // In the order EnabledButtons returns them, as whole lists are compared; a button added to the
    // window has to be added here at its place.
    const QStringList all = {QStringLiteral("Button1"),
                             QStringLiteral("Button2"),
                             QStringLiteral("Button3"),
                             QStringLiteral("Button4"),
                             QStringLiteral("UpdateTagFileButton"),
                             QStringLiteral("CheckTagFileButton"),
                             QStringLiteral("OpenTagFileButton"),
                             QStringLiteral("TagListFromServerButton")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.boxes.clear();
        dialogs.openAnswers = {c.tagList};
        dialogs.saveAnswers = {c.save};
        QList<QStringList> whileRunning;
        // Gives a look at the buttons even in the run that does not pump, so the list is not empty
        // there.
        dialogs.whileOpenDialogShows = [&] { whileRunning << EnabledButtons(*form); };
        int pumps = 0;
        form->onPump = [&] {
            ++pumps;
            whileRunning << EnabledButtons(*form);
        };
        form->Button2->click();
        // The hook refers to variables of this pass and must not be called after it.
        form->onPump = nullptr;

        EXPECT_EQ(pumps > 0, c.pumps);
        ASSERT_FALSE(whileRunning.isEmpty());
        for (const QStringList& enabled : whileRunning) EXPECT_EQ(enabled, QStringList{QStringLiteral("Button4")});
        EXPECT_EQ(EnabledButtons(*form), all) << "after the run";
        EXPECT_FALSE(form->Busy());
        const QString outcome = dialogs.boxes.empty() ? QString() : dialogs.boxes.back().caption;
        EXPECT_EQ(outcome, QString::fromLatin1(c.outcome));
    }
}

TEST_F(CreateFromWindow, ClicksDuringARunAreIgnoredAndACloseWaitsForItsEnd)
{
    const QString output = dir.Path(QStringLiteral("tags.csv"));
    dialogs.openAnswers = {tagList};
    dialogs.saveAnswers = {output};
    bool busyMeanwhile = false;
    dialogs.whileOpenDialogShows = [&] {
        dialogs.whileOpenDialogShows = nullptr;
        busyMeanwhile = form->Busy();
        // The run has disabled this button and the next, and click() does nothing on a disabled
        // button.
        form->Button2->click();  // a second run would ask for another tag list
        form->Button1->click();  // the edit-defaults command would open the workbook
        // Two requests to close, by the button that stays enabled and by the window itself;
        // neither may end the run before its file is written.
        form->Button4->click();
        form->close();
    };
    form->Button2->click();

    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(dialogs.openDialogs.size(), 1u);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Success"));
    EXPECT_TRUE(form->isVisible()) << "the run ended before the window closed";
    // The close put off during the run is carried out from the event loop, so events have to be
    // handled before the window is gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Busy());
}

}  // namespace
