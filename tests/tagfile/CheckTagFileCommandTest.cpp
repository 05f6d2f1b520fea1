// The check command end to end with a recorder for what the user sees: the steps in order,
// the status text and the gauge, the outcome, and every early end.

#include "defaults/DefaultValueRules.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DataFolderEnvironment.h"
#include "support/DefaultsWorkbook.h"
#include "support/HandlesEmpty.h"
#include "support/QStringPrinting.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "tagfile/CheckReportText.h"
#include "tagfile/CheckTagFileCommand.h"

#include <gtest/gtest.h>

namespace {

// The check's own dialog and report, recorded into the same log as the user interface.
class RecordingReport : public CheckReportView {
public:
    // Keeps only a reference, so the user interface must outlive this object; one shared log is
    // what lets a test check dialogs, status texts and report lines in a single order.
    explicit RecordingReport(RecordingUserInterface& ui) : ui_(ui) {}
    // Empty stands for a cancelled dialog. The fixture's Check sets it before each run, so a test
    // of cancelling has to call CheckTagFile itself.
    std::optional<QString> answer;
    std::optional<QString> ExecuteOpenCheckDialog() override
    {
        ui_.log << QStringLiteral("OpenCheckDialog");
        return answer;
    }
    // Flattens the report into text lines: the path, one line for each finding in the order given,
    // then the summary, so a test can compare a whole report as a list of strings.
    void ShowCheckReport(const TagFileCheckReport& report, const CheckedTagFile& checked) override
    {
        ui_.log << QStringLiteral("Report: ") + checked.path;
        for (const Finding& finding : report.findings) ui_.log << FindingLine(finding);
        ui_.log << CheckSummaryLine(report, true);
    }

private:
    RecordingUserInterface& ui_;
};

// A CSV TAG file of two tags as the create command writes it with the standard defaults (after
// the row rules), with the lines given replaced.
QByteArray TagCsv(const QList<std::pair<QByteArray, QByteArray>>& changes = {})
{
    // Both tags get the same value, so a change to one column shows up as a finding for that tag
    // alone.
    const DefaultsTable table = DefaultsTable::Standard();
    QByteArray text = "TAG,T1,T2\r\n";
    for (qsizetype i = 0; i < table.names.size(); ++i) {
        const QByteArray name = table.names[i].toLatin1();
        AnsiString rawValue = table.values[i].toStdString();
        // The row rules go by worksheet row: row 1 is the heading, so index 0 is row 2, and
        // PARAM19 at index 18 is row 20, the row a finding names as C20. The rule edits rawValue
        // in place.
        ApplyDefaultValueRules(static_cast<int>(i) + 2, rawValue);
        const QByteArray value = QByteArray::fromStdString(rawValue);
        text += name + ',' + value + ',' + value + "\r\n";
    }
    // Replaces each occurrence and says nothing when there is none, so a change should carry the
    // parameter name, as "PARAM19,2,2" does, to hit one line only.
    for (const auto& [from, to] : changes) text.replace(from, to);
    return text;
}

class CheckTagFileCommandTest : public ::testing::Test {
protected:
    CheckTagFileCommandTest()
    {
        RegisterSpreadsheetApplication();
        defaults = dir.Path(QStringLiteral("TAG File Default Values.xls"));
        WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
    }

    CommandOutcome Check(const QString& path, const CheckOptions& options = {})
    {
        // Sets the answer anew on each call, so several runs in one test do not depend on each
        // other; the log does carry over unless the test clears it.
        report.answer = path;
        return CheckTagFile(ui, report, defaults, options);
    }

    TempDir dir;
    QString defaults;
    RecordingUserInterface ui;
    // Declared after ui because it is built from a reference to it; members are made in the order
    // of declaration.
    RecordingReport report{ui};
};

TEST_F(CheckTagFileCommandTest, ARunShowsEveryStepInOrder)
{
    // Only T2's value changes, from 2 to 25, one above the upper limit of 24 that the finding
    // names; a warning alone still counts as success.
    const QString path = dir.Write(QStringLiteral("plant.csv"), TagCsv({{"PARAM19,2,2", "PARAM19,2,25"}}));
    EXPECT_EQ(Check(path), CommandOutcome::Succeeded) << "warnings only";
    QStringList expected{QStringLiteral("OpenCheckDialog")};
    // The default values are read after the dialog and before the TAG file.
    expected << DefaultsReadingLog();
    expected << QStringList{
        QStringLiteral("Status: Reading TAG File: \"plant.csv\""),
        QStringLiteral("Status: "),
        QStringLiteral("Status: Checking TAG File: \"plant.csv\""),
        QStringLiteral("Gauge.Progress: 0"),
        QStringLiteral("Gauge.MaxValue: 2"),
        QStringLiteral("Gauge.ShowText: true"),
        QStringLiteral("Gauge.Progress: 0"),
        QStringLiteral("Gauge.ShowText: false"),
        QStringLiteral("Status: "),
        QStringLiteral("Cursor: Default"),
        QStringLiteral("Report: ") + path,
        QStringLiteral("C20  T2  \"PARAM19\"  \"25\"  warning: outside the range: above 24: a default would become 2"),
        QStringLiteral("Checked 2 tags, 104 parameters: 0 errors, 1 warning, 0 edited values"),
    };
    EXPECT_EQ(ui.log, expected);
    EXPECT_TRUE(AllHandlesEmpty());
}

TEST_F(CheckTagFileCommandTest, ErrorsFailTheRunAndTheTagListAndTheEditsAreTakenWhenAskedFor)
{
    // The quotes keep 1,5 in one field; without them the comma would shift T2's value a column to
    // the right.
    const QString path = dir.Write(QStringLiteral("plant.csv"), TagCsv({{"PARAM20,3,3", "PARAM20,\"1,5\",3"}}));
    // The list has T1 and T3 while the file has T1 and T2, so one tag is too many and one is
    // missing: the first is an error, the second a warning.
    const QString list = dir.Write(QStringLiteral("list.ini"), "[Tarvelo OPCTags List]\r\nT1\r\nT3\r\n");
    EXPECT_EQ(Check(path, {list, true}), CommandOutcome::Failed);
    // Skips the steps before the report. Were the report line absent, indexOf would give -1 and
    // the whole log would be compared, which shows in the failure what happened instead.
    const QStringList report = ui.log.mid(ui.log.indexOf(QStringLiteral("Report: ") + path) + 1);
    // Cell B21 gives two lines, an error for the text and an info for the edit. The info line
    // counts as an edited value, not as an error or warning; in the run with default options above
    // the changed cell counts as none.
    EXPECT_EQ(report, (QStringList{
                          QStringLiteral("C1  T2  \"T2\"  error: not in the tag list"),
                          QStringLiteral("B21  T1  \"PARAM20\"  \"1,5\"  error: not a number (a decimal comma? "
                                         "write \"1.5\")"),
                          QStringLiteral("B21  T1  \"PARAM20\"  \"1,5\"  info: edited; a new file would hold \"3\""),
                          QStringLiteral("1:1  T3  warning: listed tag missing from the file"),
                          QStringLiteral("Checked 2 tags, 104 parameters: 2 errors, 1 warning, 1 edited value"),
                      }));
}

TEST_F(CheckTagFileCommandTest, EarlyEndsShowTheirMessageAndEmptyTheStatus)
{
    const QString good = dir.Write(QStringLiteral("plant.csv"), TagCsv());
    const QString notTag = dir.Write(QStringLiteral("notes.csv"), "Notes,x\r\n");
    const QString badList = dir.Write(QStringLiteral("bad.ini"), "[other]\r\nT1\r\n");

    report.answer = std::nullopt;
    // Calls the command directly, since Check would put a path in place of the empty answer.
    // Nothing but the dialog is logged, not even a status text.
    EXPECT_EQ(CheckTagFile(ui, report, defaults), CommandOutcome::Cancelled);
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("OpenCheckDialog")});

    ui.log.clear();
    EXPECT_EQ(Check(notTag), CommandOutcome::Failed);
    EXPECT_EQ(ui.log.last(), QStringLiteral("Status: "));
    EXPECT_TRUE(ui.log.contains(QStringLiteral("ErrorDialog: Not a TAG file:\n") + notTag +
                                QStringLiteral("\nIts first cell must hold TAG.")));
    EXPECT_FALSE(ui.Lines(QStringLiteral("Report")).size());

    ui.log.clear();
    // A bad tag list ends the run before any status text is shown, so neither the default values
    // nor the TAG file has been announced as being read.
    EXPECT_EQ(Check(good, {badList, false}), CommandOutcome::Failed);
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("OpenCheckDialog"),
                                   QStringLiteral("ErrorDialog: Invalid Tarvelo OPCTags List File:\n") + badList}));

    ui.log.clear();
    report.answer = good;
    // The missing default values workbook is reported before the dialog opens, so the user is not
    // asked for a file that could not be checked.
    EXPECT_EQ(CheckTagFile(ui, report, dir.Path(QStringLiteral("none.xls"))), CommandOutcome::Failed);
    // The create command's text: the place looked at follows.
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("MessageBox[TAG File]: Default TAG File Absent!\nTAG File Default "
                                                 "Values.xls\n\n") +
                                  PlacesLines({dir.Path(QStringLiteral("none.xls"))})});
    EXPECT_TRUE(AllHandlesEmpty());
}

}  // namespace
