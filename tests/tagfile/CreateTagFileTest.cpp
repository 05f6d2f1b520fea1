// The create command end to end, with a recorder for what the user sees, a program folder of
// the test's own, the real spreadsheet application, and a server that fails at a chosen call.

#include "XlsReader.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"
#include "automation/LateBound.h"
#include "automation/SpreadsheetHandles.h"
#include "defaults/DefaultParameterTable.h"
#include "defaults/DefaultValuesReader.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DataFolderEnvironment.h"
#include "support/DefaultsWorkbook.h"
#include "support/EnvironmentGuard.h"
#include "support/FailingServer.h"
#include "support/FileNames.h"
#include "support/HandlesEmpty.h"
#include "support/RecordingUserInterface.h"
#include "support/TagListText.h"
#include "support/TempDir.h"
#include "tagfile/CreateTagFileCommand.h"
#include "tagfile/FileNameExtension.h"
#include "tagfile/TagNameSeparator.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <iterator>

namespace {

// Gives each test a folder of its own that serves as program folder and holds a standard default
// values workbook and a list of the tags T1, T2 and T3. A test sets the answers of the two dialogs
// in ui, calls RunCommand and compares the log.
class CreateTagFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSpreadsheetApplication();
        ui.programFolder = dir.Path(QString());
        // The default values path is formed by plain joining, so the folder must end in a slash;
        // it is added only where dir.Path did not leave one.
        if (!ui.programFolder.endsWith(QLatin1Char('/'))) ui.programFolder += QLatin1Char('/');
        defaults = ui.programFolder + kDefaultValuesFileName;
        WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
        tagList = dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nT1\r\nT2\r\nT3\r\n");
    }
    // Runs even when a test body stopped at a failed ASSERT, so a failure registered by one test
    // does not reach the next.
    void TearDown() override { FailingServer::Restore(); }

    // Exceptions pass through to the test, which matters for the cases where the command leaves an
    // error to its caller.
    void RunCommand() { CreateTagFile(ui, defaults); }

    TempDir dir;
    RecordingUserInterface ui;
    QString defaults;
    QString tagList;
};

TEST_F(CreateTagFileTest, CsvRunShowsEveryStepInOrder)
{
    const QString output = dir.Path(QStringLiteral("tags.csv"));
    ui.openAnswers = {tagList};
    ui.saveAnswers = {output};
    RunCommand();
    // A CSV run shows no gauge at all, unlike a workbook run, and its status text names the file.
    // The default values are read between the two dialogs, so a cancelled save comes after that
    // reading.
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("OpenDialog")} + DefaultsReadingLog() +
                       QStringList{
                           QStringLiteral("Cursor: Default"),
                           QStringLiteral("SaveDialog: DefaultExt=csv FilterIndex=1 FileName="),
                           QStringLiteral("Status: Creating TAG File: \"tags.csv\" - Please Wait..."),
                           QStringLiteral("Status: "),
                           QStringLiteral("Cursor: Default"),
                           QStringLiteral("MessageBox[Success]: TAG File Created successfully!\n\n") + output,
                       }));
    const QByteArray csv = TempDir::Read(output);
    // In a CSV file the default X1 stays bare, while a workbook gets it joined to the tag name, as
    // T2-X1 in the next test.
    EXPECT_TRUE(csv.startsWith("TAG,T1,T2,T3\r\nPARAM1,X1,X1,X1\r\n")) << csv.left(80).toStdString();
    // One heading line and 104 parameter lines, each ended by a line break, the last one included.
    EXPECT_EQ(csv.count("\r\n"), 105);
    EXPECT_TRUE(AllHandlesEmpty());
}

TEST_F(CreateTagFileTest, WorkbookKindsAreWrittenCellByCell)
{
    for (const QString& name : {QStringLiteral("tags.xls"), QStringLiteral("tags.XLR"), QStringLiteral("tags.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        ui.log.clear();
        // The blanks around the dash are dropped before use, so the cells hold T2-X1 and not the
        // field's text with its blanks.
        ui.separatorText = "  -  ";
        const QString output = dir.Path(name);
        ui.openAnswers = {tagList};
        ui.saveAnswers = {output};
        RunCommand();
        EXPECT_EQ(TagNameSeparator(), "-");
        // Starts at the save dialog, which leaves out the log of reading the default values; the
        // CSV test already compares that part.
        const QStringList tail =
            ui.log.mid(ui.log.indexOf(QStringLiteral("SaveDialog: DefaultExt=csv FilterIndex=1 FileName=")));
        // The maximum of 416 is 104 parameters times 4 columns, the names and three tags. The
        // steps really counted end at 383, as the next test shows, so the gauge is reset before it
        // is ever full. The reset comes before the saving starts.
        EXPECT_EQ(tail, (QStringList{
                            QStringLiteral("SaveDialog: DefaultExt=csv FilterIndex=1 FileName="),
                            QStringLiteral("Status: Creating TAG File - Please Wait..."),
                            QStringLiteral("Gauge.Progress: 0"),
                            QStringLiteral("Gauge.MaxValue: 416"),
                            QStringLiteral("Gauge.ShowText: true"),
                            QStringLiteral("Gauge.Progress: 0"),
                            QStringLiteral("Gauge.ShowText: false"),
                            QStringLiteral("Status: Saving TAG File: \"") + name + QLatin1Char('"'),
                            QStringLiteral("Status: "),
                            QStringLiteral("Cursor: Default"),
                            QStringLiteral("MessageBox[Success]: TAG File Created successfully!\n\n") + output,
                        }));
        EXPECT_TRUE(AllHandlesEmpty());
        ASSERT_TRUE(QFileInfo(output).size() > 0);
        // The .XLR file is read by the same reader as the .xls file, so both must hold the same
        // format. For .xlsx this test looks only at the log and at the size being above zero.
        if (!name.endsWith(QLatin1String("xlsx"))) {
            const auto book = ReadXlsWorkbook(output);
            const Worksheet& sheet = book->Sheet(0);
            EXPECT_EQ(sheet.UsedRows(), 105u);
            EXPECT_EQ(sheet.UsedColumns(), 4u);
            EXPECT_EQ(sheet.TextOf(sheet.At(0, 0)).toString(), QStringLiteral("TAG"));
            EXPECT_EQ(sheet.TextOf(sheet.At(0, 3)).toString(), QStringLiteral("T3"));
            // At counts rows and columns from 0, so this is cell C2: PARAM1 in row 2, T2 in column
            // C.
            EXPECT_EQ(sheet.TextOf(sheet.At(1, 2)).toString(), QStringLiteral("T2-X1"));
            // Cell B14, PARAM13 of T1: the first row below the first 12 parameters.
            EXPECT_EQ(sheet.At(13, 1).kind, CellKind::Number) << "numeric text is stored as a number";
        }
    }
}

TEST_F(CreateTagFileTest, TheGaugeCountsOneStepPerPumpedCell)
{
    // The other tests leave this off, and their expected logs hold only the gauge's resets to 0;
    // here the single steps are wanted.
    ui.recordGaugeSteps = true;
    ui.openAnswers = {tagList};
    ui.saveAnswers = {dir.Path(QStringLiteral("tags.xlsx"))};
    RunCommand();
    // P + T x (P - 11) steps before the reset: 104 + 3 x 93.
    EXPECT_TRUE(ui.log.contains(QStringLiteral("Gauge.Progress: 383")));
    // Together with the line above this pins the count exactly: 383 is reached and nothing goes
    // beyond it. The 93 steps for each tag are the 104 parameters less 11.
    EXPECT_FALSE(ui.log.contains(QStringLiteral("Gauge.Progress: 384")));
}

TEST_F(CreateTagFileTest, EarlyEndsShowOnlyTheirOwnMessage)
{
    EnvironmentGuard environment;
    // The command also looks for the default values in the user's and the system's data folders.
    // Pointing these at folders that do not exist keeps a workbook installed on the test machine
    // from being found in place of the removed one.
    PointUserDataHome(environment, QStringLiteral("/nowhere/home"));
    PointSystemDataFolders(environment, {QStringLiteral("/nowhere/local"), QStringLiteral("/nowhere/share")});
    const QString txt = dir.Write(QStringLiteral("tags.txt"), "[Tarvelo OPCTags List]\r\nT1\r\n");
    // The same heading and tag as in a valid list, but after an empty line: the heading must be
    // the first line.
    const QString invalid = dir.Write(QStringLiteral("bad.ini"), "\r\n[Tarvelo OPCTags List]\r\nT1\r\n");
    const QString output = dir.Path(QStringLiteral("never.csv"));
    // The expected log is the whole log, so each case also shows how far the run came. Missing
    // default values end it before the open dialog; a list without the .ini extension ends it as
    // silently as a cancelled dialog, although its content is valid. The save answer is there in
    // all cases but is not asked for.
    const struct {
        const char* name;
        bool removeDefaults;
        std::optional<QString> open;
        std::optional<QString> save;
        QStringList expected;
    } cases[] = {
        {"defaults workbook missing",
         true,
         tagList,
         output,
         {QStringLiteral("MessageBox[TAG File]: Default TAG File Absent!\nTAG File Default Values.xls\n\n") +
          PlacesLines({defaults, QStringLiteral("/nowhere/home/tagfilegen/TAG File Default Values.xls"),
                       InSystemDataFolder(QStringLiteral("/nowhere/local/tagfilegen/TAG File Default Values.xls")),
                       InSystemDataFolder(QStringLiteral("/nowhere/share/tagfilegen/TAG File Default Values.xls"))})}},
        {"open dialog cancelled", false, std::nullopt, output, {QStringLiteral("OpenDialog")}},
        {"not an .ini file", false, txt, output, {QStringLiteral("OpenDialog")}},
        {"invalid tag list",
         false,
         invalid,
         output,
         {QStringLiteral("OpenDialog"), QStringLiteral("ErrorDialog: Invalid Tarvelo OPCTags List File:\n") + invalid}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.log.clear();
        // Assigned and not appended, so an answer that an earlier case did not use up cannot be
        // taken by this one.
        ui.openAnswers = {c.open};
        ui.saveAnswers = {c.save};
        if (c.removeDefaults) QFile::remove(defaults);
        RunCommand();
        EXPECT_EQ(ui.log, c.expected);
        EXPECT_FALSE(QFileInfo::exists(output));
        // The later cases need the workbook again, since they must get past the search for it to
        // reach the open dialog.
        if (c.removeDefaults) WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
    }
}

TEST_F(CreateTagFileTest, EveryFailureAfterTheFirstStatusTextEmptiesIt)
{
    enum class Defaults { Standard, TooFewRows, NotAWorkbook };
    const struct {
        const char* why;
        Defaults defaults;
        const char* output;
        // The first two failures are handled inside the command, which returns normally; the last
        // two come from writing the output and leave the command as exceptions. The status text
        // must be emptied on both ways out.
        bool throws;  // the error goes on to the default error report
    } cases[] = {
        {"the default values workbook has too few rows", Defaults::TooFewRows, "tags.csv", false},
        {"the default values workbook is not a workbook", Defaults::NotAWorkbook, "tags.csv", false},
        {"the CSV file cannot be written", Defaults::Standard, "missing-folder/tags.csv", true},
        {"the workbook cannot be saved", Defaults::Standard, "missing-folder/tags.xls", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ui.log.clear();
        DefaultsTable table = DefaultsTable::Standard();
        if (c.defaults == Defaults::TooFewRows) {
            // Names and values are cut to the same length, 50 of the 104 rows, so the workbook is
            // readable and only too short.
            table.names = table.names.mid(0, 50);
            table.values = table.values.mid(0, 50);
        }
        if (c.defaults == Defaults::NotAWorkbook)
            dir.Write(QStringLiteral("TAG File Default Values.xls"), "not a workbook");
        else
            WriteDefaultsWorkbook(defaults, table);
        ui.openAnswers = {tagList};
        ui.saveAnswers = {dir.Path(QString::fromLatin1(c.output))};
        bool threw = false;
        try {
            RunCommand();
        } catch (const Exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        const QStringList status = ui.Lines(QStringLiteral("Status: "));
        // Must stop the test when it fails, because the next line reads the entry before the last
        // and needs two of them.
        ASSERT_GE(status.size(), 2) << ui.log.join(u'|').toStdString();
        // An empty last status would also be seen if no text had ever been shown; the entry before
        // it proves that there was one to take away.
        EXPECT_NE(status[status.size() - 2], QStringLiteral("Status: ")) << "a text stood in the status bar";
        EXPECT_EQ(status.last(), QStringLiteral("Status: "));
        // The log tells what was sent, this tells what stands in the status bar at the end.
        EXPECT_EQ(ui.statusText, QString());
        EXPECT_TRUE(ui.Lines(QStringLiteral("MessageBox[Success]")).isEmpty());
    }
}

TEST_F(CreateTagFileTest, DefaultsOfTheFirst12ParametersInTheWorkbook)
{
    // Case i becomes the default of parameter i + 1 and is read back for T1 from row i + 2. A
    // double ends near 1.8E308 and the extended type near 1.2E4932. So 1E400 still counts as a
    // number and gets no tag name, yet no number cell can hold it and it stays text, blanks
    // included; 1E5000 is beyond both and is treated as a word, T1.1E5000.
    const struct {
        const char* why;
        const char* value;
        const char* text;  // the cell's text; nothing: the cell holds the number
        double number;
    } cases[] = {
        {"a word is qualified with the tag name", "PV", "T1.PV", 0},
        {"a number stays as it is", "0.5", nullptr, 0.5},
        {"beyond the double range: a number, only too large", "1E400", "1E400", 0},
        {"and below it", " -1E400", " -1E400", 0},
        {"beyond the extended range: not a number", "1E5000", "T1.1E5000", 0},
    };
    DefaultsTable table = DefaultsTable::Standard();
    for (size_t i = 0; i < std::size(cases); ++i)
        table.values[static_cast<qsizetype>(i)] = QString::fromLatin1(cases[i].value);
    WriteDefaultsWorkbook(defaults, table);
    const QString output = dir.Path(QStringLiteral("tags.xls"));
    ui.openAnswers = {tagList};
    ui.saveAnswers = {output};
    RunCommand();
    // Values out of range are no failure: the file is made and no message speaks of them.
    EXPECT_EQ(ui.Lines(QStringLiteral("MessageBox[Success]")).size(), 1) << ui.log.join(u'|').toStdString();
    EXPECT_TRUE(ui.Lines(QStringLiteral("ShowMessage")).isEmpty());

    const auto book = ReadXlsWorkbook(output);
    const Worksheet& sheet = book->Sheet(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        const Cell& cell = sheet.At(static_cast<uint32_t>(i + 1), 1);
        // A null text means that the cell must be a number. The kind is asserted first, so a text
        // that merely looks like the number does not pass.
        if (cases[i].text) {
            ASSERT_EQ(cell.kind, CellKind::Text);
            EXPECT_EQ(sheet.TextOf(cell).toString(), QString::fromLatin1(cases[i].text));
        } else {
            ASSERT_EQ(cell.kind, CellKind::Number);
            EXPECT_EQ(cell.number, cases[i].number);
        }
    }
}

TEST_F(CreateTagFileTest, CancellingTheSaveDialogEmptiesTheStatusText)
{
    ui.openAnswers = {tagList};
    ui.saveAnswers = {std::nullopt};
    // Only the outer blanks go; the one between A and B is part of the separator.
    ui.separatorText = " A B ";
    RunCommand();
    EXPECT_EQ(ui.log.last(), QStringLiteral("Status: "));
    // The separator and the table of default values keep what this run read, although the user
    // cancelled and no file was written.
    EXPECT_EQ(TagNameSeparator(), "A B");
    EXPECT_EQ(TheDefaultParameterTable().ParameterNames[0], "PARAM1");
    // The whole folder is compared, so a leftover temporary file would show as well as an output
    // file.
    EXPECT_EQ(dir.Entries(),
              (QStringList{QStringLiteral("OPCTagsList.INI"), QStringLiteral("TAG File Default Values.xls")}));
}

TEST_F(CreateTagFileTest, AWorkbookThatCannotBeCreatedSaysUnableToOpenToRead)
{
    const QString output = dir.Path(QStringLiteral("tags.xlsx"));
    // Makes the first call of Add fail, the point where the new workbook is made and before any
    // cell is written.
    FailingServer::Register("Add", 1);
    ui.openAnswers = {tagList};
    ui.saveAnswers = {output};
    RunCommand();
    const QStringList tail = ui.log.mid(ui.log.indexOf(QStringLiteral("Status: Creating TAG File - Please Wait...")));
    // No gauge line appears, since the gauge starts only once there is a workbook. The cursor is
    // put back before the message, so the user does not meet a busy cursor there, and the status
    // is emptied after it.
    EXPECT_EQ(tail, (QStringList{QStringLiteral("Status: Creating TAG File - Please Wait..."),
                                 QStringLiteral("Cursor: Default"),
                                 QStringLiteral("ShowMessage: Unable to open excel file to read: ") + output,
                                 QStringLiteral("Status: ")}));
    // The application was started before Add failed, so it must still be told to quit.
    EXPECT_TRUE(FailingServer::WasCalled("Quit"));
    EXPECT_TRUE(AllHandlesEmpty());
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(CreateTagFileTest, AFailingCellWriteDiscardsTheWorkbook)
{
    const QString output = dir.Path(QStringLiteral("tags.xlsx"));
    const QByteArray earlier = "an earlier TAG file";
    // Puts a file under the output name beforehand, to show that a discarded workbook leaves the
    // earlier content untouched.
    dir.Write(QStringLiteral("tags.xlsx"), earlier);
    // The 150th use of Value falls in the middle of writing the cells, when the gauge is already
    // running and the workbook is partly filled.
    FailingServer::Register("Value", 150);
    ui.openAnswers = {tagList};
    ui.saveAnswers = {output};
    RunCommand();
    const QStringList tail = ui.log.mid(ui.log.lastIndexOf(QStringLiteral("Gauge.ShowText: true")));
    // Here the gauge is reset last, after the message, while a successful run resets it before
    // saving. A change that returns early on failure must still do all of this: cursor, message,
    // status, gauge.
    EXPECT_EQ(tail, (QStringList{QStringLiteral("Gauge.ShowText: true"), QStringLiteral("Cursor: Default"),
                                 QStringLiteral("ShowMessage: Unable to create excel file: ") + output,
                                 QStringLiteral("Status: "), QStringLiteral("Gauge.Progress: 0"),
                                 QStringLiteral("Gauge.ShowText: false")}));
    EXPECT_TRUE(FailingServer::WasCalled("Quit"));
    EXPECT_TRUE(AllHandlesEmpty());
    EXPECT_EQ(TempDir::Read(output), earlier);
}

TEST_F(CreateTagFileTest, AWorkbookOutOfColumnsSaysWhyAndTheWayOut)
{
    // One tag more than a worksheet holds beside the parameter names in column A.
    const QString tooMany = dir.Write(QStringLiteral("Many.INI"), TagListText(16384));
    // Column A holds the parameter names, so an .xlsx sheet of 16,384 columns has room for 16,383
    // tags and an .xls sheet of 256 columns for 255. The list is one too long for the first and
    // far too long for the second, and the reason names the limit of the kind chosen.
    const struct {
        const char* name;
        QString reason;
    } cases[] = {
        {"tags.xlsx",
         QStringLiteral("A workbook holds at most 16,383 tags; this tag list has 16,384. Save the TAG file as .csv, "
                        "which has no such limit.")},
        {"tags.xls",
         QStringLiteral("An Excel 97-2003 workbook holds at most 255 tags; this tag list has 16,384. Save the TAG file "
                        "as .csv, which has no such limit.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = dir.Path(QString::fromLatin1(c.name));
        ui.log.clear();
        ui.openAnswers = {tooMany};
        ui.saveAnswers = {output};
        RunCommand();
        EXPECT_EQ(ui.Lines(QStringLiteral("ShowMessage")),
                  QStringList{QStringLiteral("ShowMessage: Unable to create excel file: ") + output +
                              QStringLiteral("\n\n") + c.reason});
        EXPECT_TRUE(AllHandlesEmpty());
        EXPECT_FALSE(QFileInfo::exists(output));
    }

    // A write that fails before the worksheet ends is no matter of the limit: no reason is made up.
    const QString output = dir.Path(QStringLiteral("tags.xlsx"));
    // Registered only after the loop, whose cases need the real application to run out of columns
    // by itself. The list is still too long for the sheet, so the message must depend on where the
    // writing failed and not on the length of the list.
    FailingServer::Register("Value", 150);
    ui.log.clear();
    ui.openAnswers = {tooMany};
    ui.saveAnswers = {output};
    RunCommand();
    EXPECT_EQ(ui.Lines(QStringLiteral("ShowMessage")),
              QStringList{QStringLiteral("ShowMessage: Unable to create excel file: ") + output});
}

TEST_F(CreateTagFileTest, AFailedSaveReachesTheCallerWithEverythingReleased)
{
    // The folder does not exist, so the cells are all written and only the save at the end fails.
    const QString output = dir.Path(QStringLiteral("missing-folder/tags.xls"));
    ui.openAnswers = {tagList};
    ui.saveAnswers = {output};
    try {
        RunCommand();
        // Fatal, so the checks below are not reached when no error is raised.
        FAIL() << "the save should fail";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(output)) << e.Message().toStdString();
    }
    EXPECT_TRUE(ui.Lines(QStringLiteral("MessageBox[Success]")).isEmpty());
    // The exception passes through the command, so handles and gauge must be released on the way
    // out and not by code that follows the save.
    EXPECT_TRUE(AllHandlesEmpty());
    EXPECT_EQ(ui.Progress(), 0);
    EXPECT_FALSE(ui.ShowText());
}

// A TAG file saved through a symbolic link replaces the file the link points at, in that
// file's folder, and the link stays: through one link, through a chain of two, and through a
// link to a file not yet made.
TEST_F(CreateTagFileTest, SavingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink)
{
    // The three cases vary the kind of file, the number of links and whether the target exists.
    // Each start differs from the earlier file's text, so finding it in the target proves that new
    // content was written there.
    const struct {
        const char* extension;
        const char* start;  // the first bytes of the new file
        bool chain;
        bool targetExists;
    } cases[] = {
        {"csv", "TAG,T1,T2,T3\r\n", false, true},
        {"xls", "\xD0\xCF\x11\xE0", true, true},
        {"xlsx", "PK\x03\x04", false, false},
    };
    // A folder apart from the links, so that a file written beside the link instead of beside its
    // target would be noticed.
    ASSERT_TRUE(QDir(dir.Path(QString())).mkdir(QStringLiteral("real")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const QString name = QStringLiteral("tags.") + QLatin1String(c.extension);
        const QString target = dir.Path(QStringLiteral("real/") + name);
        if (c.targetExists) dir.Write(QStringLiteral("real/") + name, "the earlier file");
        const QString link = dir.Path(QStringLiteral("link-") + name);
        TFG_SYMBOLIC_LINK_OR_SKIP(QStringLiteral("real/") + name, link);  // relative to the link's folder
        QString output = link;
        // The chosen name then leads through link-tags.xls to real/tags.xls, so following a single
        // link would end at another link and replace that.
        if (c.chain) {
            output = dir.Path(QStringLiteral("link-to-link-") + name);
            TFG_SYMBOLIC_LINK_OR_SKIP(QStringLiteral("link-") + name, output);
        }
        ui.openAnswers = {tagList};
        ui.saveAnswers = {output};
        RunCommand();
        // The success text names the path the user chose, not the file the link leads to.
        EXPECT_EQ(ui.log.last(), QStringLiteral("MessageBox[Success]: TAG File Created successfully!\n\n") + output);
        // Renaming a new file over the link itself would turn it into a plain file; the content
        // would read the same, so the link has to be checked on its own.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // symLinkTarget gives an absolute path even for a relative link, so it can be compared
        // with target.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
        EXPECT_TRUE(TempDir::Read(target).startsWith(QByteArray(c.start)))
            << TempDir::Read(target).left(16).toHex().toStdString();
        EXPECT_EQ(QDir(dir.Path(QStringLiteral("real"))).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
                  QStringList{})
            << "no temporary file is left";
    }
}

// A comma-separated TAG file stays Windows-1252: a default or a name with a character that it
// cannot hold is written with "?", and the success text names the cells; a text holding a NUL
// is refused, since the file could not be read back. Characters that it holds pass unremarked.
TEST_F(CreateTagFileTest, ACsvFileNamesTheCellsWrittenWithQuestionMarksAndRefusesANul)
{
    const QString output = dir.Path(QStringLiteral("tags.csv"));
    const QString heading = QStringLiteral("\n\nWritten with \"?\" for characters that Windows-1252 cannot hold: ");
    // A case fills either suffix and line or refusal. Index 12 of the values is PARAM13 in row 14,
    // with the tags in columns B to D, hence B14, C14 and D14. The expected bytes are split after
    // \xB0 because the letter C that follows is itself a hex digit and would be taken into the
    // escape.
    const struct {
        const char* name;
        std::function<void(DefaultsTable&)> change;
        QString suffix;   // after the path in the success text
        QByteArray line;  // a line the file holds
        QString refusal;  // or the message of the refusal
    } cases[] = {
        {"Windows-1252 holds them", [](DefaultsTable& t) { t.values[12] = QStringLiteral("\u00B0C \u20AC"); },
         QString(),
         "PARAM13,\xB0"
         "C \x80,\xB0"
         "C \x80,\xB0"
         "C \x80\r\n",
         QString()},
        {"a default without a code", [](DefaultsTable& t) { t.values[12] = QStringLiteral("5 \u03A9"); },
         heading + QStringLiteral("3 cells\nB14 (T1, PARAM13)\nC14 (T2, PARAM13)\nD14 (T3, PARAM13)"),
         "PARAM13,5 ?,5 ?,5 ?\r\n", QString()},
        {"a name and two defaults",
         [](DefaultsTable& t) {
             // One name and two defaults for three tags make 1 + 2 x 3 = 7 cells; the text lists
             // the first five, by rows, and counts the other two.
             t.names[13] = QStringLiteral("PARAM14 \u03A9");
             t.values[14] = QStringLiteral("\u65E5\u672C");
             t.values[15] = QStringLiteral("x\U0001F600");
         },
         heading + QStringLiteral("7 cells\nA15 (parameter name)\nB16 (T1, PARAM15)\nC16 (T2, PARAM15)\nD16 (T3, "
                                  "PARAM15)\nB17 (T1, PARAM16)\n... and 2 more"),
         "PARAM16,x?,x?,x?\r\n", QString()},
        {"a NUL in a default",
         [](DefaultsTable& t) { t.values[12] = QStringLiteral("a") + QChar(0) + QStringLiteral("b"); }, QString(),
         QByteArray(),
         QStringLiteral("Cannot create file \"%1\". The cell B14 (T1, PARAM13) holds a NUL character, which a "
                        "comma-separated file cannot hold.")
             .arg(output)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the file of an earlier case would still be there, and the check that a
        // refusal leaves no file would fail.
        QFile::remove(output);
        DefaultsTable table = DefaultsTable::Standard();
        c.change(table);
        WriteDefaultsWorkbook(defaults, table);
        ui.log.clear();
        ui.openAnswers = {tagList};
        ui.saveAnswers = {output};
        if (!c.refusal.isEmpty()) {
            try {
                RunCommand();
                ADD_FAILURE() << "the NUL should be refused";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.refusal);
            }
            // The refusal must come without a partly written file under the output name.
            EXPECT_FALSE(QFileInfo::exists(output));
            continue;
        }
        RunCommand();
        EXPECT_EQ(ui.log.last(),
                  QStringLiteral("MessageBox[Success]: TAG File Created successfully!\n\n") + output + c.suffix);
        EXPECT_TRUE(TempDir::Read(output).contains(c.line)) << TempDir::Read(output).toStdString();
    }
}

// A tag name of 18 digits and a default typed as text that needs 17 significant digits both
// become numbers in a workbook, which holds them exactly in either form (the .xlsx writer's
// library is built to write every number so), so the success text names no cell changed; a CSV
// file holds them as their text.
TEST_F(CreateTagFileTest, NumbersThatNeedSeventeenDigitsAreKeptInEveryForm)
{
    // Doubles of this size lie 16 apart, so the digits stand for 123456789012345680. Sixteen
    // significant digits would give 123456789012345700, another double. In the same way
    // 0.30000000000000004 would fall to 0.3.
    const double code = 123456789012345678.0;
    const double sum = 0.30000000000000004;
    // The number is the second tag, so it heads column C and is looked for in C1 below.
    tagList =
        dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nT1\r\n123456789012345678\r\nT3\r\n");
    DefaultsTable table = DefaultsTable::Standard();
    table.values[13] = QStringLiteral("0.30000000000000004");  // PARAM14, in row 15
    table.valuesAsTexts = true;                                // a number cell would be read with 15 digits
    WriteDefaultsWorkbook(defaults, table);

    for (const char* name : {"tags.xlsx", "tags.xls", "tags.csv"}) {
        SCOPED_TRACE(name);
        const QString output = dir.Path(QString::fromLatin1(name));
        ui.log.clear();
        ui.openAnswers = {tagList};
        ui.saveAnswers = {output};
        RunCommand();
        // The text must end with the path: a list of changed cells would follow it and make the
        // comparison fail.
        EXPECT_EQ(ui.log.last(), QStringLiteral("MessageBox[Success]: TAG File Created successfully!\n\n") + output);
    }
    {
        // Where the library kept 16 significant digits (stood in for), the cells would be named.
        const XlsxNumberFormStandIn sixteenDigits(XlsxNumberForm::SixteenDigits);
        // A name of its own, so that tags.xlsx, which is read back below, stays the file written
        // with all digits.
        const QString output = dir.Path(QStringLiteral("rounded.xlsx"));
        ui.log.clear();
        ui.openAnswers = {tagList};
        ui.saveAnswers = {output};
        RunCommand();
        // Both numbers lose digits here: the tag name once in C1, the default once for each of the
        // three tags, which makes 4 cells. The column of the numeric tag is still named by its
        // text as listed.
        EXPECT_EQ(ui.log.last(),
                  QStringLiteral("MessageBox[Success]: TAG File Created successfully!\n\n") + output +
                      QStringLiteral("\n\nNumbers changed by rounding to 16 significant digits, the most this "
                                     "system's .xlsx writer keeps: 4 cells\nC1 (tag name)\nB15 (T1, PARAM14)\nC15 "
                                     "(123456789012345678, PARAM14)\nD15 (T3, PARAM14)"));
    }

    const auto xlsx = ReadXlsxWorkbook(dir.Path(QStringLiteral("tags.xlsx")));
    const auto xls = ReadXlsWorkbook(dir.Path(QStringLiteral("tags.xls")));
    // Both formats must give the very same doubles, so they are held to exact equality with no
    // tolerance.
    for (const WorkbookModel* book : {xlsx.get(), xls.get()}) {
        const Worksheet& sheet = book->Sheet(0);
        EXPECT_EQ(sheet.At(0, 2).number, code) << "C1";
        for (uint32_t column = 1; column <= 3; ++column)
            EXPECT_EQ(sheet.At(14, column).number, sum) << "row 15, column " << column;
        EXPECT_EQ(sheet.At(0, 2).kind, CellKind::Number);
    }
    // The CSV heading keeps the digits as typed, ending in 678, where a number turned back into
    // text would end in 680.
    EXPECT_TRUE(TempDir::Read(dir.Path(QStringLiteral("tags.csv"))).contains("TAG,T1,123456789012345678,T3\r\n"));
}

TEST(CreateTagFileRules, KindFollowsTheLowerCasedExtension)
{
    // Only the part after the last dot of the file name decides: a dot in the folder name does not
    // count, .xls.bak is no workbook, and a name that is nothing but .xls is one. The .xlsm
    // extension is not among the workbook kinds.
    const struct {
        const char* path;
        bool workbook;
    } cases[] = {
        {"/a/t.xls", true},  {"/a/t.XLSX", true}, {"/a/t.xlr", true},      {"/a/t.Xls", true},
        {"/a/t.csv", false}, {"/a/t.txt", false}, {"/a/t.xlsm", false},    {"/a/t", false},
        {"/a.xls/t", false}, {"/a/.xls", true},   {"/a/t.xls.bak", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWorkbookTagFileName(QString::fromLatin1(c.path)), c.workbook) << c.path;
}

TEST(CreateTagFileRules, SeparatorFromTheField)
{
    // Blanks, tabs and line ends are dropped at both ends only, and a field with nothing left
    // gives the dot.
    const struct {
        const char* field;
        const char* separator;
    } cases[] = {{"", "."}, {"   ", "."}, {"  -  ", "-"}, {" A B ", "A B"}, {"\t::\r", "::"}, {".", "."}};
    for (const auto& c : cases) EXPECT_EQ(SeparatorFromField(c.field), c.separator) << c.field;
    // The field shows capitals. In the longer text below, the sharp s stays because its usual
    // capital is two letters, and the micro sign and the hooked f stay because Windows-1252 lacks
    // their capitals; y with diaeresis changes, since its capital is in that code page.
    EXPECT_EQ(SeparatorFieldText(QStringLiteral("a-b")), QStringLiteral("A-B"));
    // One character for one, and only to capitals that Windows-1252 holds.
    EXPECT_EQ(SeparatorFieldText(QStringLiteral("a\u00DFb\u00B5\u0192\u00FF")),
              QStringLiteral("A\u00DFB\u00B5\u0192\u0178"));
}

}  // namespace
