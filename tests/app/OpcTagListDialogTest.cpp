// The "Tag List from OPC Server" dialog offscreen, against the tests' node-opcua plant: the tree
// fetched as it opens, the tags below a folder ticked, the ticked ones saved, the trust question.

#include "app/OpcTagListDialog.h"
#include "app/ServerCheckDialog.h"
#include "automation/Variant.h"
#include "platform/AnsweringDialogs.h"
#include "support/DataFolderEnvironment.h"
#include "support/EnvironmentGuard.h"
#include "support/NeedsPlantServer.h"
#include "support/PlantServer.h"
#include "support/QStringPrinting.h"
#include "support/RuleDefaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Waits, pumping events, until the dialog's job has ended (a slow machine gets a minute).
bool WaitForJob(const OpcTagListDialog& dialog)
{
    for (int i = 0; i < 600 && dialog.Busy(); ++i) QTest::qWait(100);
    QCoreApplication::processEvents();
    return !dialog.Busy();
}

QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name) return item->child(i);
    return nullptr;
}

class OpcTagListDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (PlantServer::Missing()) return;
        server_ =
            new PlantServer({QStringLiteral("--decoys")}, qEnvironmentVariable("TFG_BINARY_DIR", QDir::tempPath()) +
                                                              QStringLiteral("/opcua-pki/dialog-test"));
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        TFG_NEEDS_PLANT_SERVER();
        ASSERT_TRUE(server_->Failure().isEmpty()) << server_->Failure().toStdString();
        PointUserDataHome(environment_, dir_.Path(QStringLiteral("home")));
    }

    static PlantServer* server_;
    EnvironmentGuard environment_;
    TempDir dir_;
    AnsweringDialogs dialogs_;
};

PlantServer* OpcTagListDialogTest::server_ = nullptr;

TEST_F(OpcTagListDialogTest, TheTreeOpensAsFetchedAndTheTickedTagsBelowAFolderAreSaved)
{
    OpcTagListDialog dialog;
    dialog.show();
    dialog.EndpointEdit->setText(server_->Url());
    dialog.ConnectButton->click();
    EXPECT_TRUE(dialog.Busy());
    EXPECT_TRUE(dialog.CancelButton->isEnabled());
    ASSERT_TRUE(WaitForJob(dialog));
    ASSERT_EQ(dialog.AddressTree->topLevelItemCount(), 1);
    QTreeWidgetItem* objects = dialog.AddressTree->topLevelItem(0);
    ASSERT_TRUE(WaitForJob(dialog));  // the Objects folder opened
    QTreeWidgetItem* plant = Child(objects, QStringLiteral("Plant"));
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->childCount(), 0) << "fetched only when opened";
    plant->setExpanded(true);
    ASSERT_TRUE(WaitForJob(dialog));
    QTreeWidgetItem* area2 = Child(plant, QStringLiteral("Area2"));
    ASSERT_NE(area2, nullptr);

    dialog.AddressTree->setCurrentItem(area2);
    dialog.FindTagsButton->click();
    ASSERT_TRUE(WaitForJob(dialog));
    ASSERT_EQ(dialog.TagsList->count(), 11);  // FIC102 to FIC120, and FIC101 organized by Area2 too
    EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral("11 tags found below \"Area2\"."));
    for (int i = 0; i < dialog.TagsList->count(); ++i) {
        QListWidgetItem* item = dialog.TagsList->item(i);
        EXPECT_EQ(item->checkState(), Qt::Checked);
        if (item->text() != QLatin1String("FIC102") && item->text() != QLatin1String("FIC120"))
            item->setCheckState(Qt::Unchecked);
    }
    const QString path = dir_.Path(QStringLiteral("OPCTagsList.INI"));
    dialogs_.saveAnswers.push_back(path);
    dialog.SaveButton->click();
    EXPECT_EQ(TempDir::Read(path), QByteArray("[Tarvelo OPCTags List]\r\nFIC102\r\nFIC120\r\n"));
    ASSERT_EQ(dialogs_.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs_.saveDialogs[0].fileName, QStringLiteral("OPCTagsList.INI"));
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
    dialog.askTrust = [&](const CertificateFacts& facts) {
        asked.push_back(facts);
        return answer;
    };
    dialog.EndpointEdit->setText(server_->Url());
    dialog.SecurityBox->setCurrentText(QStringLiteral("SignAndEncrypt"));
    dialog.ConnectButton->click();
    ASSERT_TRUE(WaitForJob(dialog));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].thumbprint.isEmpty());
    EXPECT_EQ(dialog.AddressTree->topLevelItemCount(), 0) << "not connected";

    answer = true;
    dialog.ConnectButton->click();
    ASSERT_TRUE(WaitForJob(dialog));  // refused, asked, trusted
    ASSERT_TRUE(WaitForJob(dialog));  // connected with it
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(dialog.AddressTree->topLevelItemCount(), 1);
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(OpcTagListDialogTest, AFailureIsShownInTheErrorDialogAndCancelEndsAJob)
{
    OpcTagListDialog dialog;
    const QString nobody = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(PlantServer::FreePort());
    dialog.EndpointEdit->setText(nobody);
    dialog.ConnectButton->click();
    ASSERT_TRUE(WaitForJob(dialog));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_TRUE(dialogs_.boxes[0].text.startsWith(
        QStringLiteral("Cannot work with the OPC UA server at \"%1\": nothing is listening").arg(nobody)))
        << dialogs_.boxes[0].text.toStdString();

    dialog.EndpointEdit->setText(server_->Url());
    dialog.ConnectButton->click();
    dialog.CancelButton->click();
    ASSERT_TRUE(WaitForJob(dialog));
    EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral("Cancelled."));
    EXPECT_EQ(dialogs_.boxes.size(), 1u);
}

TEST_F(OpcTagListDialogTest, TheGridsItemsAreCheckedAgainstTheServerAndTheFindingsListedByCell)
{
    DefaultParameterTable table = RuleDefaults();
    const char* items[] = {"PV",       "SP",       "OP", "MODE", "PV.EUHI", "PV.EULO",
                           "OP.HILIM", "OP.LOLIM", "K",  "TI",   "TD",      "DESC"};
    for (int k = 0; k < 12; ++k) table.DefaultValues[k] = items[k];
    VariantArray grid(kParameterCount + 1, 3);
    grid.At(1, 1) = Variant(QStringLiteral("TAG"));
    grid.At(1, 2) = Variant(QStringLiteral("FIC102"));
    grid.At(1, 3) = Variant(QStringLiteral("FIC104"));
    for (int k = 0; k < kParameterCount; ++k) {
        grid.At(k + 2, 1) = Variant(QString::fromStdString(table.ParameterNames[k]));
        for (int column = 2; column <= 3; ++column) {
            const QString tag = grid.At(1, column).AsString();
            grid.At(k + 2, column) =
                Variant(k < 12 ? tag + u'.' + QLatin1String(items[k]) : QString::fromStdString(table.DefaultValues[k]));
        }
    }
    TagFileCheckInput input;
    input.grid = &grid;
    input.table = &table;
    ServerCheckDialog dialog(input);
    dialog.EndpointEdit->setText(server_->Url());
    dialog.CheckButton->click();
    ASSERT_TRUE(dialog.Busy());
    for (int i = 0; i < 600 && dialog.Busy(); ++i) QTest::qWait(100);
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialog.Busy());
    ASSERT_EQ(dialog.FindingsTable->rowCount(), 2) << dialog.StatusLabel->text().toStdString();
    const auto row = [&](int r) {
        QStringList texts;
        for (int c = 0; c < dialog.FindingsTable->columnCount(); ++c) texts << dialog.FindingsTable->item(r, c)->text();
        return texts;
    };
    EXPECT_EQ(row(0), QStringList({QStringLiteral("B8"), QStringLiteral("FIC102"), QStringLiteral("PARAM7"),
                                   QStringLiteral("error"),
                                   QStringLiteral("the OPC item \"FIC102.OP.HILIM\" is not on the server")}));
    EXPECT_EQ(row(1), QStringList({QStringLiteral("C9"), QStringLiteral("FIC104"), QStringLiteral("PARAM8"),
                                   QStringLiteral("warning"),
                                   QStringLiteral("the OPC item \"FIC104.OP.LOLIM\" cannot be read from the server: "
                                                  "BadNotReadable")}));
    EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral("1 errors, 1 warnings."));
}

}  // namespace
