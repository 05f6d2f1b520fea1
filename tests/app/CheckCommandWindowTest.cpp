// The check command from the real main window, offscreen: the button, the grid window's
// findings with their sorting, the check box and "Save Report..." answered through the dialog
// seam, and a clean file's counts.

#include "platform/AnsweringDialogs.h"
#include "platform/SeparatorGuard.h"

#include "GridWindowFixture.h"
#include "app/TagGridView.h"
#include "app/TagGridWindow.h"
#include "app/Unit4.h"
#include "platform/StatusBar.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Created makes a TAG file, then Check opens it in the grid window and runs the test's work while
// that window is there. The dialogs used in making the file stay in the recorded lists, so the
// check's own dialog is the last one, not the first.
class CheckFromWindow : public GridWindowFixture {
protected:
    // Hides the fixture's Created to fix the tag list at two tags, on which the expected counts
    // and cells rest: T1 is column B, T2 is column C, and PARAMn is row n + 1, below the heading
    // row.
    QString Created(const QString& name) { return GridWindowFixture::Created(name, "T1\r\nT2\r\n"); }
    void Check(const QString& path, const std::function<void(TagGridWindow&)>& work) { Open(path, work); }
};

// Takes the rows as the table shows them, top to bottom, so the list changes with the sorting and
// with the check box. The columns are those of the report's heading line: 0 severity, 1 cell, 4
// value, 5 finding.
QStringList Column(const TagGridWindow& dialog, int column)
{
    QStringList shown;
    for (int row = 0; row < ShownFindings(dialog); ++row) shown << ShownFinding(dialog, row, column);
    return shown;
}

TEST_F(CheckFromWindow, TheButtonHasAMnemonicOfItsOwnAndLeavesTheOtherControlsWhereTheyWere)
{
    EXPECT_EQ(form->CheckTagFileButton->text(), QStringLiteral("Chec&k TAG File"));
    for (const QPushButton* button : form->findChildren<QPushButton*>()) {
        if (button == form->CheckTagFileButton) continue;
        // Lower case makes "&K" and "&k" count as the same mnemonic, since Alt+K does not tell
        // them apart. A caption without an ampersand has none and is passed over.
        const QString caption = button->text().toLower();
        const qsizetype amp = caption.indexOf(u'&');
        if (amp >= 0) {
            EXPECT_NE(caption[amp + 1], u'k') << button->text().toStdString();
        }
    }
    EXPECT_EQ(form->Button2->geometry(), QRect(212, 60, 180, 30));
    EXPECT_EQ(form->CheckTagFileButton->parentWidget(), form->Panel1);
}

TEST_F(CheckFromWindow, AFreshFileOpensInTheGridWithNoFindings)
{
    const QString path = Created(QStringLiteral("plant.xlsx"));
    Check(path, [&](TagGridWindow& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("TAG File: plant.xlsx"));
        EXPECT_EQ(Part<QLabel>(window, "countsLabel")->text(),
                  path + QStringLiteral("\nChecked 2 tags, 104 parameters: 0 errors, 0 warnings, 0 edited values\n"
                                        "No problems found."));
        EXPECT_EQ(ShownFindings(window), 0);
        // The headings are not cells of this model: its column 0 is the first tag and its row 0
        // the first parameter, while the findings count the headings too and would name the same
        // place B2.
        EXPECT_EQ(Grid(window)->model()->columnCount(), 2);
        EXPECT_EQ(Grid(window)->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("T1"));
        EXPECT_EQ(Grid(window)->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("PARAM1"));
    });
    ASSERT_EQ(dialogs.openDialogs.size(), 2u);
    EXPECT_EQ(dialogs.openDialogs.back().title, QStringLiteral("Select the TAG File to Check"));
    EXPECT_EQ(dialogs.openDialogs.back().filters.size(), 1u);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(form->StatusBar1->Panel(0).Text, QString());
    EXPECT_FALSE(form->Busy());
}

TEST_F(CheckFromWindow, TheFindingsSortShowTheEditsOnAskingAndSaveTheirReport)
{
    const QString path = Created(QStringLiteral("plant.csv"));
    QByteArray text = TempDir::Read(path);
    // T1 gets 1,5, quoted because a bare comma would split it into two fields, and T2 gets 30,
    // above the limit of 24.
    text.replace("PARAM19,2,2\r\n", "PARAM19,\"1,5\",30\r\n");
    // The comma after PARAM2 keeps PARAM20 and its like from matching. T2 is left without a value.
    text.replace("PARAM2,X2,X2\r\n", "PARAM2,X2,\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    const QString report = dir.Path(QStringLiteral("report.csv"));

    Check(path, [&](TagGridWindow& dialog) {
        EXPECT_EQ(form->StatusBar1->Panel(0).Text, QString());
        // Each changed cell is counted twice, once by its error or warning and once as an edited
        // value: B20, C3 and C20 give 1 + 2 and 3.
        EXPECT_EQ(Part<QLabel>(dialog, "countsLabel")->text(),
                  path + QStringLiteral("\nChecked 2 tags, 104 parameters: 1 error, 2 warnings, 3 edited values"));
        EXPECT_FALSE(Part<QCheckBox>(dialog, "showEditsBox")->isChecked());
        EXPECT_EQ(Column(dialog, 1), (QStringList{QStringLiteral("B20"), QStringLiteral("C3"), QStringLiteral("C20")}));
        EXPECT_EQ(Column(dialog, 0),
                  (QStringList{QStringLiteral("error"), QStringLiteral("warning"), QStringLiteral("warning")}));
        EXPECT_EQ(ShownFinding(dialog, 0, 5), QStringLiteral("not a number (a decimal comma? write \"1.5\")"));

        // Sorted by cell: by column, then by row, C3 before C20.
        Part<QTableView>(dialog, "findingsTable")->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
        // Compared as text, C3 would come before C20 in this falling order, since 3 is above 2;
        // the row has to be compared as a number.
        EXPECT_EQ(Column(dialog, 1), (QStringList{QStringLiteral("C20"), QStringLiteral("C3"), QStringLiteral("B20")}));
        Part<QTableView>(dialog, "findingsTable")->horizontalHeader()->setSortIndicator(4, Qt::AscendingOrder);
        EXPECT_EQ(Column(dialog, 4), (QStringList{QString(), QStringLiteral("1,5"), QStringLiteral("30")}));

        Part<QCheckBox>(dialog, "showEditsBox")->setChecked(true);
        EXPECT_EQ(ShownFindings(dialog), 6);
        EXPECT_EQ(Column(dialog, 0).count(QStringLiteral("info")), 3);

        dialogs.saveAnswers = {report};
        Part<QPushButton>(dialog, "saveReportButton")->click();
        ASSERT_EQ(dialogs.saveDialogs.size(), 2u);
        EXPECT_EQ(dialogs.saveDialogs.back().title, QStringLiteral("Save the Check Report"));
        EXPECT_EQ(dialogs.saveDialogs.back().fileName, QStringLiteral("plant check.csv"));
        EXPECT_TRUE(dialogs.saveDialogs.back().overwritePrompt);

        Part<QCheckBox>(dialog, "showEditsBox")->setChecked(false);
        dialogs.saveAnswers = {std::nullopt};
        Part<QPushButton>(dialog, "saveReportButton")->click();  // cancelled: the report stays as saved

        dialogs.saveAnswers = {dir.Path(QStringLiteral("no such folder/report.csv"))};
        Part<QPushButton>(dialog, "saveReportButton")->click();
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Error"));
        EXPECT_TRUE(dialogs.boxes[0].text.contains(QLatin1String("no such folder/report.csv")))
            << dialogs.boxes[0].text.toStdString();
        dialogs.boxes.clear();
    });
    // The report was saved with the table sorted by value, which put C3 first, yet its lines go by
    // cell, each error or warning ahead of the info line of its cell. A field with a comma or a
    // quote is quoted and its quotes doubled; the range warning has neither and stands bare.
    EXPECT_EQ(TempDir::Read(report),
              QByteArray("\xEF\xBB\xBF"
                         "Severity,Cell,Tag,Parameter,Value,Finding\r\n"
                         "error,B20,T1,PARAM19,\"1,5\",\"not a number (a decimal comma? write \"\"1.5\"\")\"\r\n"
                         "info,B20,T1,PARAM19,\"1,5\",\"edited; a new file would hold \"\"2\"\"\"\r\n"
                         "warning,C3,T2,PARAM2,,\"empty; the default is \"\"X2\"\"\"\r\n"
                         "info,C3,T2,PARAM2,,\"edited; a new file would hold \"\"X2\"\"\"\r\n"
                         "warning,C20,T2,PARAM19,30,outside the range: above 24: a default would become 2\r\n"
                         "info,C20,T2,PARAM19,30,\"edited; a new file would hold \"\"2\"\"\"\r\n"));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(form->Busy());
}

}  // namespace
