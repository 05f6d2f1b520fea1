// The "Tag List from OPC Server" dialog offscreen, against the tests' node-opcua plant: the tree
// fetched as it opens, the tags below a folder ticked, the ticked ones saved, the trust question;
// and the grid window's check against the server, whose findings join the window's by cell.

#include "app/CellMarkLook.h"
#include "app/FindingsModel.h"
#include "app/OpcTagListDialog.h"
#include "app/ServerCheckDialog.h"
#include "app/TagGridModel.h"
#include "app/TagGridWindow.h"
#include "automation/Variant.h"
#include "platform/AnsweringDialogs.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DataFolderEnvironment.h"
#include "support/EnvironmentGuard.h"
#include "support/NeedsPlantServer.h"
#include "support/PlantServer.h"
#include "support/QStringPrinting.h"
#include "support/RuleDefaults.h"
#include "support/TempDir.h"
#include "tagfile/CellNames.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Waits, pumping events, until the dialog's job has ended (a slow machine gets a minute).
bool WaitForJob(const OpcTagListDialog& dialog)
{
    // Up to 600 waits of 100 ms make the minute. The loop stops at the first one that finds the
    // job ended, so a fast machine loses at most about 100 ms.
    for (int i = 0; i < 600 && dialog.Busy(); ++i) QTest::qWait(100);
    // Events still queued when the job ends are handled before the caller looks at the dialog.
    // Busy() is then read afresh, because one of them may have started another job.
    QCoreApplication::processEvents();
    return !dialog.Busy();
}

// Searches the direct children only, by the text of the first column, and returns the first match.
// A folder not fetched yet has no children and gives null, so callers assert on the result before
// using it.
QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name) return item->child(i);
    return nullptr;
}

// One server process serves the whole suite, while the environment, the folder and the dialog
// answers are new for each test. A test must therefore not count on what another did to the
// server.
class OpcTagListDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // server_ stays null here, so SetUp() has to run TFG_NEEDS_PLANT_SERVER() before it
        // touches the pointer.
        if (PlantServer::Missing()) return;
        // The server's certificates go below TFG_BINARY_DIR, or below the temporary folder when
        // that variable is not set.
        server_ =
            new PlantServer({QStringLiteral("--decoys")}, qEnvironmentVariable("TFG_BINARY_DIR", QDir::tempPath()) +
                                                              QStringLiteral("/opcua-pki/dialog-test"));
    }
    static void TearDownTestSuite()
    {
        // Deleting null does nothing, which covers the suite without a server. Resetting the
        // pointer keeps a repeated run of the suite from meeting a dangling one.
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        TFG_NEEDS_PLANT_SERVER();
        ASSERT_TRUE(server_->Failure().isEmpty()) << server_->Failure().toStdString();
        // Set before the test body builds a dialog, so that user data is looked for in this test's
        // own folder and not in the home of whoever runs the tests.
        PointUserDataHome(environment_, dir_.Path(QStringLiteral("home")));
    }

    static PlantServer* server_;
    EnvironmentGuard environment_;
    TempDir dir_;
    // Answers the program's dialogs without a user: a test queues the answers beforehand and
    // afterwards reads which dialogs and boxes were asked for.
    AnsweringDialogs dialogs_;
};

PlantServer* OpcTagListDialogTest::server_ = nullptr;

TEST_F(OpcTagListDialogTest, TheTreeOpensAsFetchedAndTheTickedTagsBelowAFolderAreSaved)
{
    OpcTagListDialog dialog;
    dialog.show();
    dialog.EndpointEdit->setText(server_->Url());
    dialog.ConnectButton->click();
    // The click only starts the job and returns. The connection is made while WaitForJob() pumps
    // events.
    EXPECT_TRUE(dialog.Busy());
    EXPECT_TRUE(dialog.CancelButton->isEnabled());
    ASSERT_TRUE(WaitForJob(dialog));
    ASSERT_EQ(dialog.AddressTree->topLevelItemCount(), 1);
    QTreeWidgetItem* objects = dialog.AddressTree->topLevelItem(0);
    // Fetching the children of Objects is a job of its own after the connection. Without this
    // second wait Child() could search a folder that is still empty; if the job has ended already,
    // the wait returns at once.
    ASSERT_TRUE(WaitForJob(dialog));  // the Objects folder opened
    QTreeWidgetItem* plant = Child(objects, QStringLiteral("Plant"));
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->childCount(), 0) << "fetched only when opened";
    // Expanding the item is what starts the fetch of its children, so Area2 can be looked up only
    // after the next wait.
    plant->setExpanded(true);
    ASSERT_TRUE(WaitForJob(dialog));
    QTreeWidgetItem* area2 = Child(plant, QStringLiteral("Area2"));
    ASSERT_NE(area2, nullptr);

    // The search starts from the tree's current item, so the folder is chosen before the button is
    // pressed.
    dialog.AddressTree->setCurrentItem(area2);
    dialog.FindTagsButton->click();
    ASSERT_TRUE(WaitForJob(dialog));
    ASSERT_EQ(dialog.TagsList->count(), 11);  // FIC102 to FIC120, and FIC101 organized by Area2 too
    EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral("11 tags found below \"Area2\"."));
    // All 11 tags arrive ticked. Nine are unticked here, so the file saved below shows that the
    // ticks decide and not the mere presence in the list.
    for (int i = 0; i < dialog.TagsList->count(); ++i) {
        QListWidgetItem* item = dialog.TagsList->item(i);
        EXPECT_EQ(item->checkState(), Qt::Checked);
        if (item->text() != QLatin1String("FIC102") && item->text() != QLatin1String("FIC120"))
            item->setCheckState(Qt::Unchecked);
    }
    const QString path = dir_.Path(QStringLiteral("OPCTagsList.INI"));
    // The save dialog is asked for within click(), so its answer has to be queued first.
    dialogs_.saveAnswers.push_back(path);
    dialog.SaveButton->click();
    // Compared byte for byte: a section line, then one tag to a line in the list's order, each
    // line ended by CR LF, the last one too.
    EXPECT_EQ(TempDir::Read(path), QByteArray("[Tarvelo OPCTags List]\r\nFIC102\r\nFIC120\r\n"));
    ASSERT_EQ(dialogs_.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs_.saveDialogs[0].fileName, QStringLiteral("OPCTagsList.INI"));
    // A plain save leaves this path empty. Only a filled path tells the caller to go on to the
    // create command.
    EXPECT_TRUE(dialog.TagListForCreate().isEmpty());

    // Straight on to a TAG file: the list is saved and the dialog ends for the create command.
    const QString forCreate = dir_.Path(QStringLiteral("forCreate.INI"));
    dialogs_.saveAnswers.push_back(forCreate);
    dialog.CreateButton->click();
    EXPECT_EQ(dialog.TagListForCreate(), forCreate);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OpcTagListDialogTest, AnUnknownCertificateIsTrustedOnlyWhenTheUserSaysSo)
{
    OpcTagListDialog dialog;
    std::vector<CertificateFacts> asked;
    bool answer = false;
    // The lambda holds answer by reference, so setting it to true further down changes the reply
    // without installing a new callback.
    dialog.askTrust = [&](const CertificateFacts& facts) {
        asked.push_back(facts);
        return answer;
    };
    dialog.EndpointEdit->setText(server_->Url());
    dialog.SecurityBox->setCurrentText(QStringLiteral("SignAndEncrypt"));
    dialog.ConnectButton->click();
    ASSERT_TRUE(WaitForJob(dialog));
    // Exactly one question for one attempt. The assertion also guards asked[0] below.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].thumbprint.isEmpty());
    EXPECT_EQ(dialog.AddressTree->topLevelItemCount(), 0) << "not connected";

    answer = true;
    dialog.ConnectButton->click();
    ASSERT_TRUE(WaitForJob(dialog));  // refused, asked, trusted
    ASSERT_TRUE(WaitForJob(dialog));  // connected with it
    // The refusal was not remembered, so the second attempt asks again (1 + 1 = 2). The connection
    // that follows the yes asks nothing more, or there would be 3.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(dialog.AddressTree->topLevelItemCount(), 1);
    // Covers both attempts: neither the unknown certificate nor the user's refusal is reported as
    // an error.
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(OpcTagListDialogTest, AFailureIsShownInTheErrorDialogAndCancelEndsAJob)
{
    OpcTagListDialog dialog;
    // A port found free a moment ago has nobody listening, so the connection fails without the
    // plant server taking part.
    const QString nobody = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(PlantServer::FreePort());
    dialog.EndpointEdit->setText(nobody);
    dialog.ConnectButton->click();
    ASSERT_TRUE(WaitForJob(dialog));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    // Only the beginning is compared, up to the reason. What the message says after it is left
    // open.
    EXPECT_TRUE(dialogs_.boxes[0].text.startsWith(
        QStringLiteral("Cannot work with the OPC UA server at \"%1\": nothing is listening").arg(nobody)))
        << dialogs_.boxes[0].text.toStdString();

    dialog.EndpointEdit->setText(server_->Url());
    dialog.ConnectButton->click();
    // No events are pumped between the two clicks, so the job cannot have reported its end and
    // Cancel meets it running.
    dialog.CancelButton->click();
    ASSERT_TRUE(WaitForJob(dialog));
    EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral("Cancelled."));
    // Still the one box of the failure above: a cancelled job speaks through the status label
    // only.
    EXPECT_EQ(dialogs_.boxes.size(), 1u);
}

TEST_F(OpcTagListDialogTest, TheServersFindingsJoinTheGridWindowsByCellUntilEditedOrSaved)
{
    RegisterSpreadsheetApplication();
    QStandardPaths::setTestModeEnabled(true);  // the window's place in the tests' settings
    DefaultParameterTable table = RuleDefaults();
    const char* items[] = {"PV",       "SP",       "OP", "MODE", "PV.EUHI", "PV.EULO",
                           "OP.HILIM", "OP.LOLIM", "K",  "TI",   "TD",      "DESC"};
    // The first 12 parameters get OPC items as defaults, the rest keep those of RuleDefaults().
    // Index 6, "OP.HILIM", is PARAM7 and index 7, "OP.LOLIM", is PARAM8.
    for (int k = 0; k < 12; ++k) table.DefaultValues[k] = items[k];
    // One row more than there are parameters, for the tag names, and three columns: the parameter
    // names and two tags. At() counts from 1.
    VariantArray grid(kParameterCount + 1, 3);
    grid.At(1, 1) = Variant(QStringLiteral("TAG"));
    grid.At(1, 2) = Variant(QStringLiteral("FIC102"));
    grid.At(1, 3) = Variant(QStringLiteral("FIC104"));
    for (int k = 0; k < kParameterCount; ++k) {
        grid.At(k + 2, 1) = Variant(QString::fromStdString(table.ParameterNames[k]));
        for (int column = 2; column <= 3; ++column) {
            const QString tag = grid.At(1, column).AsString();
            // Items are qualified with their tag, the other values are the defaults as text. For k
            // = 6 and column 2 this puts "FIC102.OP.HILIM" into row 8, which is cell B8.
            grid.At(k + 2, column) =
                Variant(k < 12 ? tag + u'.' + QLatin1String(items[k]) : QString::fromStdString(table.DefaultValues[k]));
        }
    }
    ExistingTagFile file;
    file.grid = std::make_shared<const VariantArray>(grid);
    file.tagSheetName = QStringLiteral("TAG");
    // The document is made from the grid above and not read from this path. The separator "."
    // matches the one the items were built with, so the window starts without findings of its own.
    TagGridWindow window(std::make_unique<TagGridDocument>(std::move(file), table, "."),
                         dir_.Path(QStringLiteral("plant.xlsx")));
    window.show();
    auto* counts = window.findChild<QLabel*>(QStringLiteral("countsLabel"));
    auto* findings = window.findChild<QTableView*>(QStringLiteral("findingsTable"));
    ASSERT_TRUE(counts && findings);
    // The view shows a filter model, and the casts rely on that. Going to its source gives indexes
    // that do not shift when columns are filtered out.
    auto& model = *static_cast<TagGridModel*>(
        static_cast<QSortFilterProxyModel*>(window.findChild<QTableView*>(QStringLiteral("grid"))->model())
            ->sourceModel());
    // Takes the row and column of the sheet. The model leaves out the row of tag names and the
    // column of parameter names and counts from 0, so B8, (8, 2), is index (6, 0).
    const auto marks = [&](int row, int column) {
        return model.data(model.index(row - 2, column - 2), Qt::BackgroundRole).value<QColor>();
    };
    const QColor none = marks(2, 2);
    ASSERT_EQ(findings->model()->rowCount(), 0);

    // The check, in its dialog modal to the window; its result is in the window.
    window.findChild<QPushButton*>(QStringLiteral("checkServerButton"))->click();
    // The dialog is a child of the window and is only hidden when it closes, so this pointer
    // serves for the second check at the end too.
    auto* dialog = window.findChild<ServerCheckDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->EndpointEdit->setText(server_->Url());
    dialog->CheckButton->click();
    // Were the check not running yet, the wait below would end at once and pass for a finished
    // check.
    ASSERT_TRUE(dialog->Busy());
    for (int i = 0; i < 600 && dialog->Busy(); ++i) QTest::qWait(100);
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialog->Busy());
    EXPECT_FALSE(dialog->isVisible()) << dialog->StatusLabel->text().toStdString();
    EXPECT_TRUE(dialogs_.boxes.empty());

    const auto shown = [&](int r) {
        QStringList texts;
        for (int c : {FindingsModel::kSeverity, FindingsModel::kCell, FindingsModel::kTag, FindingsModel::kParameter,
                      FindingsModel::kFinding})
            texts << findings->model()->index(r, c).data().toString();
        return texts;
    };
    // An item missing on the server is an error, one that is there but cannot be read a warning.
    // PARAM7 of the first tag is B8, PARAM8 of the second C9.
    ASSERT_EQ(findings->model()->rowCount(), 2);
    const QStringList hilim{QStringLiteral("error"), QStringLiteral("B8"), QStringLiteral("FIC102"),
                            QStringLiteral("PARAM7"),
                            QStringLiteral("the OPC item \"FIC102.OP.HILIM\" is not on the server")};
    EXPECT_EQ(shown(0), hilim);
    EXPECT_EQ(shown(1), QStringList({QStringLiteral("warning"), QStringLiteral("C9"), QStringLiteral("FIC104"),
                                     QStringLiteral("PARAM8"),
                                     QStringLiteral("the OPC item \"FIC104.OP.LOLIM\" cannot be read from the server: "
                                                    "BadNotReadable")}));
    EXPECT_TRUE(counts->text().endsWith(QStringLiteral(": 1 error, 1 warning, 0 edited values\nOf them from the "
                                                       "server %1: 1 error, 1 warning")
                                            .arg(server_->Url())))
        << counts->text().toStdString();
    EXPECT_EQ(marks(8, 2), MarkBackground(kErrorMark));
    EXPECT_EQ(marks(9, 3), MarkBackground(kWarningMark));
    // The same parameter of the other tag stays unmarked: a finding belongs to one cell, not to
    // its row.
    EXPECT_EQ(marks(8, 3), none);
    EXPECT_TRUE(model.data(model.index(8 - 2, 2 - 2), Qt::ToolTipRole)
                    .toString()
                    .endsWith(QStringLiteral("\nerror: the OPC item \"FIC102.OP.HILIM\" is not on the server")));
    // Choosing a finding selects its cell.
    findings->selectionModel()->setCurrentIndex(findings->model()->index(1, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(window.CurrentCell());
    EXPECT_EQ(CellName(*window.CurrentCell()), QStringLiteral("C9"));
    // The report holds them.
    const QString report = dir_.Path(QStringLiteral("report.csv"));
    dialogs_.saveAnswers.push_back(report);
    window.findChild<QPushButton*>(QStringLiteral("saveReportButton"))->click();
    EXPECT_TRUE(TempDir::Read(report).contains("is not on the server"));

    // An edited item has not been checked against the server: its finding goes, the other stays.
    model.Change({{{9, 3}, Variant(QStringLiteral("FIC104.OP.LOLIM2"))}}, QStringLiteral("Edit"));
    ASSERT_EQ(findings->model()->rowCount(), 1);
    EXPECT_EQ(shown(0), hilim);
    // The cell loses the warning's colour together with the finding and shows as edited.
    EXPECT_EQ(marks(9, 3), MarkBackground(kEditedMark));
    EXPECT_TRUE(counts->text().endsWith(QStringLiteral("server %1: 1 error, 0 warnings").arg(server_->Url())));

    // The saved file is read and checked again: the server's findings were of the file as checked.
    window.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes.front().text.toStdString();
    // B8 was not edited and its item is still not on the server, yet its finding goes too. It
    // takes a new check to bring it back.
    EXPECT_EQ(findings->model()->rowCount(), 0);
    EXPECT_EQ(marks(8, 2), none);
    EXPECT_FALSE(counts->text().contains(QStringLiteral("from the server"))) << counts->text().toStdString();

    // The dialog keeps its settings; closed while a check runs, it ends the check and nothing joins.
    window.findChild<QPushButton*>(QStringLiteral("checkServerButton"))->click();
    EXPECT_EQ(dialog->EndpointEdit->text(), server_->Url());
    dialog->CheckButton->click();
    dialog->CloseButton->click();
    // Close only asks the running check to stop. The dialog hides once the job has ended, which
    // the wait below allows for.
    EXPECT_TRUE(dialog->isVisible()) << "until the check has ended";
    for (int i = 0; i < 600 && dialog->Busy(); ++i) QTest::qWait(100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(findings->model()->rowCount(), 0);
    EXPECT_FALSE(counts->text().contains(QStringLiteral("from the server")));
    window.close();
}

}  // namespace
