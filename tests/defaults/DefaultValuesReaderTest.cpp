// The default values workbook reader against the real spreadsheet application, with workbooks
// written by our own BIFF8 writer, and against a server that fails at a chosen call.

#include "BiffWriter.h"
#include "automation/LateBound.h"
#include "automation/SpreadsheetHandles.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DefaultsWorkbook.h"
#include "support/FailingServer.h"
#include "support/HandlesEmpty.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Runs the reader from a file on disk to the shared table. The user interface is a recorder whose
// log shows the messages, status texts and gauge steps in the order they came.
class DefaultValuesReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader starts the application through its registration, so this has to stand before
        // any test body runs.
        RegisterSpreadsheetApplication();
        // The table belongs to the process, not to the test. Without the reset, rows read by an
        // earlier test would break the checks that a failed read leaves it empty.
        TheDefaultParameterTable() = DefaultParameterTable{};
    }
    // Runs after a failed assertion or an escaped exception too, so a server set to fail does not
    // reach the next test.
    void TearDown() override { FailingServer::Restore(); }

    // A workbook whose first sheet holds the given cells (texts; rows and columns from 0).
    QString Workbook(const QString& name, const std::function<void(Worksheet&)>& fill, int sheets = 1)
    {
        // All sheets are added before the first is filled, and the others stay empty. A second
        // call with the same name writes to the same path, which the loops over cases make use of.
        WorkbookModel book;
        for (int i = 0; i < sheets; ++i) book.AddWorksheet(QStringLiteral("Sheet%1").arg(i + 1), kBiff8Limits);
        fill(book.Sheet(0));
        const QString path = dir.Path(name);
        WriteXlsWorkbook(book, path);
        return path;
    }

    // The texts count from 1 although the cells count from 0: cell (1, 1) holds "r2c2", the first
    // value that the reader takes.
    static void Table(Worksheet& sheet, int rows, int columns)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) sheet.SetText(r, c, QStringLiteral("r%1c%2").arg(r + 1).arg(c + 1));
    }

    TempDir dir;
    RecordingUserInterface ui;
};

TEST_F(DefaultValuesReaderTest, ReadsTheTableWithItsStatusTextsAndReleasesEverything)
{
    const QString path = dir.Path(QStringLiteral("TAG File Default Values.xls"));
    DefaultsTable table = DefaultsTable::Standard();
    table.values[26] = QStringLiteral("0");  // sheet row 28: a zero becomes 0.275
    WriteDefaultsWorkbook(path, table);

    // Stops the test on failure, since the checks below would otherwise compare an unfilled table.
    ASSERT_TRUE(ReadDefaultValuesWorkbook(path, ui));
    EXPECT_EQ(ui.log, DefaultsReadingLog());
    // A lower limit and not an exact count, so the reader may let the window process its messages
    // more often.
    EXPECT_GE(ui.processMessagesCalls, 2);
    const DefaultParameterTable& read = TheDefaultParameterTable();
    EXPECT_EQ(read.ParameterNames[0], "PARAM1");
    EXPECT_EQ(read.ParameterNames[103], "PARAM104");
    EXPECT_EQ(read.DefaultValues[0], "X1");
    EXPECT_EQ(read.DefaultValues[12], "2");  // 13 % 3 + 1, stored as a number, read as text
    EXPECT_EQ(read.DefaultValues[26], "0.275");
    // Checked after the return: the reader must have let go of every automation object by then, or
    // the application could be kept running.
    EXPECT_TRUE(AllHandlesEmpty());
}

TEST_F(DefaultValuesReaderTest, RecognisedFailuresAreReportedAndAnswerFalse)
{
    // The row count is that of the connected region around A1, not of the used part of the sheet,
    // which is why single cells beside or inside the table decide the outcome.
    const struct {
        const char* name;
        std::function<void(Worksheet&)> fill;
        int sheets;
        QString message;  // %1 stands for the path
    } cases[] = {
        {"104 rows", [](Worksheet& s) { Table(s, 104, 3); }, 1,
         QStringLiteral("ErrorDialog: Error: Wrong Number of Rows in TAG File:\n%1\nSelect Another TAG File.")},
        {"106 rows", [](Worksheet& s) { Table(s, 106, 3); }, 1,
         QStringLiteral("ErrorDialog: Error: Wrong Number of Rows in TAG File:\n%1\nSelect Another TAG File.")},
        {"a neighbour at row 106 joins the region",
         [](Worksheet& s) {
             // Fills sheet rows 1 to 105 in columns A to C. The next cell, D106, touches C105 at
             // its corner alone, yet that is enough to make the region 106 rows high.
             Table(s, 105, 3);
             s.SetText(105, 3, QStringLiteral("diagonal"));
         },
         1, QStringLiteral("ErrorDialog: Error: Wrong Number of Rows in TAG File:\n%1\nSelect Another TAG File.")},
        {"an empty row splits the table",
         [](Worksheet& s) {
             Table(s, 105, 3);
             // Index 50 is sheet row 51. With that row blank, the region around A1 ends at row 50,
             // although the sheet still has data down to row 105.
             for (int c = 0; c < 3; ++c) s.Set(50, c, Cell{});
         },
         1, QStringLiteral("ErrorDialog: Error: Wrong Number of Rows in TAG File:\n%1\nSelect Another TAG File.")},
        {"empty first sheet", [](Worksheet&) {}, 2, QStringLiteral("ShowMessage: No Data in Excel file: %1")},
        {"A1 alone",
         [](Worksheet& s) {
             // C3 does not touch A1, even at a corner, so the region is the single cell A1, and
             // this is reported as no data and not as a wrong row count.
             s.SetText(0, 0, QStringLiteral("TAG"));
             s.SetText(2, 2, QStringLiteral("far"));
         },
         1, QStringLiteral("ShowMessage: No Data in Excel file: %1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all cases, and the message check below expects exactly one
        // entry.
        ui.log.clear();
        const QString path = Workbook(QStringLiteral("case.xls"), c.fill, c.sheets);
        EXPECT_FALSE(ReadDefaultValuesWorkbook(path, ui));
        // Both kinds of message are joined, so an extra dialog of either kind would fail the case
        // as well as a wrong text.
        EXPECT_EQ(ui.Lines(QStringLiteral("ShowMessage")) + ui.Lines(QStringLiteral("ErrorDialog")),
                  QStringList{c.message.arg(path)});
        EXPECT_TRUE(ui.Lines(QStringLiteral("Gauge")).isEmpty()) << "the gauge is not touched";
        // The same file name in each case keeps this text constant. It is still the reading status
        // because the reader gives up without setting another one.
        EXPECT_EQ(ui.statusText, QStringLiteral("Reading DCS File: \"case.xls\" - Please Wait..."));
        EXPECT_TRUE(AllHandlesEmpty());
        // The checks of the region come before the fill, so not even the first name has been
        // written.
        EXPECT_EQ(TheDefaultParameterTable().ParameterNames[0], "") << "the table stays as it was";
    }
}

TEST_F(DefaultValuesReaderTest, ExtraColumnsAreAcceptedAndTheSecondSheetIsNotRead)
{
    const QString path = Workbook(
        QStringLiteral("wide.xls"), [](Worksheet& s) { Table(s, 105, 5); }, 2);
    // Five columns are more than the fill needs, but just the row count is strict; the number of
    // columns is free to grow.
    ASSERT_TRUE(ReadDefaultValuesWorkbook(path, ui));
    // The tag count leaves out the first column, 5 - 1 = 4, while the data points count all 105
    // rows, heading included.
    EXPECT_TRUE(ui.log.contains(QStringLiteral("Status: Tags:4  Data Points:105")));
    EXPECT_EQ(TheDefaultParameterTable().DefaultValues[0], "r2c2");
}

TEST_F(DefaultValuesReaderTest, OpenFailuresSayUnableToOpen)
{
    // A workbook that can be read, so in the cases that use it the failure comes from the server
    // and not from the file.
    const QString good = dir.Path(QStringLiteral("good.xls"));
    WriteDefaultsWorkbook(good, DefaultsTable::Standard());
    // Text is read as comma-separated values; a NUL byte makes it no workbook at all.
    const QString notAWorkbook = dir.Write(QStringLiteral("text.xls"), QByteArray("just text,\0renamed", 18));
    const QString missing = dir.Path(QStringLiteral("missing.xls"));

    const auto cannotOpen = [](const QString& path, const char* reason) {
        // Both texts are put in by one call of arg, so a "%2" that happened to be in the path
        // would not be taken for the second place.
        return QStringLiteral("Cannot open \"%1\": %2").arg(path, QLatin1String(reason));
    };
    // The fixed text, a blank line, and what the application said.
    const struct {
        // The server function runs just before the read and decides what the reader will find.
        // quitSent is false where no application came up, as there is then nothing to quit.
        const char* name;
        QString path;
        std::function<void()> server;
        bool quitSent;
        QString reason;
    } cases[] = {
        {"no spreadsheet application", good, [] { FailingServer::RegisterNone(); }, false,
         QStringLiteral("Invalid class string")},
        {"the application cannot start", good, [] { FailingServer::RegisterFailingStart(); }, false,
         QStringLiteral("Server execution failed")},
        {"not a workbook", notAWorkbook, [] { FailingServer::Register(); }, true,
         cannotOpen(notAWorkbook, "not a workbook (it is neither an Excel workbook nor comma-separated text)")},
        {"missing file", missing, [] { FailingServer::Register(); }, true, cannotOpen(missing, kMissingFileText)},
        {"Workbooks fails", good, [] { FailingServer::Register("Workbooks", 1); }, true,
         QStringLiteral("Injected failure of call 1 of \"Workbooks\"")},
        {"Worksheets fails", good, [] { FailingServer::Register("Worksheets", 1); }, true,
         QStringLiteral("Injected failure of call 1 of \"Worksheets\"")},
        {"Item fails", good, [] { FailingServer::Register("Item", 1); }, true,
         QStringLiteral("Injected failure of call 1 of \"Item\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.log.clear();
        // Replaces the registration made in SetUp or by the case before, so each case meets its
        // own server.
        c.server();
        EXPECT_FALSE(ReadDefaultValuesWorkbook(c.path, ui));
        // Compares the whole log: the reader must stop after the opening status, show one message
        // and put the cursor back, with no reading status in between.
        EXPECT_EQ(ui.log, (QStringList{QStringLiteral("Status: Opening Default TAG File. Please Wait..."),
                                       QStringLiteral("ShowMessage: Unable to open excel file: ") + c.path +
                                           QStringLiteral("\n\n") + c.reason,
                                       QStringLiteral("Cursor: Default")}));
        // Once the application has started it must be told to quit, even when the workbook was not
        // opened or its sheet not reached.
        EXPECT_EQ(FailingServer::WasCalled("Quit"), c.quitSent);
        EXPECT_TRUE(AllHandlesEmpty());
    }
}

TEST_F(DefaultValuesReaderTest, UnhandledErrorsGoOnAfterClosingAndQuitting)
{
    // Both sheets have the right 105 rows and so pass the checks that answer false. They fail
    // later, while the cells are taken into the table, and there the error is thrown to the
    // caller.
    const struct {
        const char* name;
        std::function<void(Worksheet&)> fill;
        const char* message;  // before " in " and the path
    } cases[] = {
        {"one column", [](Worksheet& s) { Table(s, 105, 1); }, "Variant or safe array index out of bounds"},
        {"an error cell",
         [](Worksheet& s) {
             Table(s, 105, 3);
             // Indices from 0: row 40 and column 1 are cell B41, the address that the message
             // names.
             s.Set(40, 1, Cell::Error(CellError::Div0));
         },
         "Could not convert variant of type (Error) into type (String): cell B41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No call is named to fail here; the errors come from the data. The server is used so that
        // WasCalled can tell whether Close and Quit arrived.
        FailingServer::Register();
        const QString path = Workbook(QStringLiteral("bad.xls"), c.fill);
        // A try block and not EXPECT_THROW, because the text has to be checked: the reader adds
        // the path to the message of the original error.
        try {
            ReadDefaultValuesWorkbook(path, ui);
            // Records a failure without leaving the test, so the checks on closing and quitting
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.message) + QStringLiteral(" in \"%1\"").arg(path));
        }
        // By now the exception has left the reader, so closing, quitting and releasing must have
        // happened on its way out.
        EXPECT_TRUE(FailingServer::WasCalled("Close"));
        EXPECT_TRUE(FailingServer::WasCalled("Quit"));
        EXPECT_TRUE(AllHandlesEmpty());
    }
}

}  // namespace
