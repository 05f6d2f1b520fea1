// The batch tool in-process: exit codes, the texts it prints, and the files it writes.

#include "XlsReader.h"
#include "cli/BatchTool.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/CellDump.h"
#include "support/DataFolderEnvironment.h"
#include "support/DefaultsWorkbook.h"
#include "support/EnvironmentGuard.h"
#include "support/QStringPrinting.h"
#include "support/RecordingUserInterface.h"
#include "support/TagListText.h"
#include "support/TempDir.h"
#include "tagfile/CreateTagFileCommand.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// Calls RunBatchTool with the argument lists a shell would pass and compares its status, its two
// output texts and the files left behind with fixed expectations. RunTool gives each call its own
// pair of temporary streams and returns their text in a ToolRun, so no run sees the output of
// another. BatchToolTest lays out a folder with a defaults workbook and a list of two tags;
// SetValuesTest adds a three-tag CSV file made by the tool itself. Many tests chain runs over the
// same files, so the order of the calls inside a test matters.
QString ReadAll(FILE* stream)
{
    // The tool has just written to this stream. C allows a change from writing to reading only
    // after a flush or a move, and without the rewind the read would begin at the end and give
    // nothing.
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    // A text longer than the buffer arrives in several pieces. fread gives 0 at the end of the
    // file and also on a read error, so either one ends the loop.
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, static_cast<qsizetype>(n));
    // Decoded once, after the last piece, because a character of several bytes may be split
    // between two reads and would be spoiled if each piece were decoded alone.
    return QString::fromLocal8Bit(bytes);
}

// What one run left behind. The texts are copies, so they stay valid after the streams are closed.
struct ToolRun {
    // 0 for success, 1 when the work failed or a check found errors, 2 for wrong usage. The tests
    // keep 1 and 2 apart throughout.
    int status;
    QString out;
    QString err;
};

// Takes the list by value because it puts the program name in front; the case tables of the
// callers keep their lists unchanged.
ToolRun RunTool(QStringList arguments)
{
    // The tool expects the program name as the first entry, as argv has it. Without it the first
    // real argument would be taken for the name.
    arguments.prepend(QStringLiteral("tagfilegen"));
    // tmpfile opens in binary update mode, so it can be read back and line ends are not
    // translated. That is why the expected texts can hold a plain "\n" on Windows too.
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    // The last argument says that standard error is no terminal. With true, a progress bar could
    // mix with the error texts that the tests compare.
    const int status = RunBatchTool(arguments, out, err, false);
    // Both streams have to be read before they are closed, since closing a tmpfile deletes it.
    ToolRun run{status, ReadAll(out), ReadAll(err)};
    std::fclose(out);
    std::fclose(err);
    return run;
}

// The common ground of the tests. GoogleTest makes a new fixture object for each test, so each
// starts with its own folder and no file of another test.
class BatchToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test of the process, so this registration has to bear being
        // repeated.
        RegisterSpreadsheetApplication();
        defaults = dir.Path(QStringLiteral("TAG File Default Values.xls"));
        // The exact texts below rest on this table: the default of PARAM1 is X1, of PARAM14 3, of
        // PARAM19 and PARAM40 2. A change there changes the expected output of many tests.
        WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
        // The second tag holds a comma on purpose: CSV output has to quote it as "TIC-2,A", and a
        // reader that split at the comma would count three tags instead of two.
        tagList = dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nFIC101\r\nTIC-2,A\r\n");
    }

    TempDir dir;
    QString defaults;
    // FIC101 and TIC-2,A, which land in columns B and C of a created file, because column A holds
    // the parameter names.
    QString tagList;
};

// Neither call gives a tag list or an output, so both options have to be answered before the count
// of files is checked, which would end with 2.
TEST_F(BatchToolTest, HelpAndVersionSucceed)
{
    const ToolRun help = RunTool({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("[--separator SEP] [--defaults WORKBOOK] TAGLIST OUTPUT")))
        << help.out.toStdString();
    const ToolRun version = RunTool({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    // The whole text is compared, so a change of the version number has to be made here as well.
    EXPECT_EQ(version.out, QStringLiteral("tagfilegen 7.0.0.2\n"));
}

// Files are named as the system names them, whatever form the arguments take ("/" on Windows too),
// and the help names the places where the default values workbook and the trust list are looked
// for on this system.
TEST_F(BatchToolTest, PathsAndPlacesAreShownInTheSystemsOwnForm)
{
    // The path in the system's own form, which the messages have to show. Where the separator is
    // "/" the slashed form is the same text, so the two differ only on Windows.
    const QString output = dir.Path(QStringLiteral("plant.csv"));
    const QString slashed = QDir::fromNativeSeparators(output);
    const ToolRun created = RunTool(
        {QStringLiteral("-d"), QDir::fromNativeSeparators(defaults), QDir::fromNativeSeparators(tagList), slashed});
    ASSERT_EQ(created.status, 0) << created.err.toStdString();
    EXPECT_EQ(created.out, QStringLiteral("TAG File Created successfully!\n\n") + output + u'\n');

    // The existing file and the output are the same path, so the file is updated in place and the
    // tool keeps a backup, plant.bak.csv. The tag summary stands between the two texts compared
    // here, which is why only the start and the end are looked at.
    const ToolRun updated = RunTool({QStringLiteral("-d"), defaults, QStringLiteral("--update"), slashed,
                                     QDir::fromNativeSeparators(tagList), slashed});
    ASSERT_EQ(updated.status, 0) << updated.err.toStdString();
    EXPECT_TRUE(updated.out.startsWith(QStringLiteral("TAG File Updated successfully!\n\n") + output + u'\n'))
        << updated.out.toStdString();
    EXPECT_TRUE(updated.out.endsWith(QStringLiteral("The previous file is kept as: ") +
                                     dir.Path(QStringLiteral("plant.bak.csv")) + u'\n'))
        << updated.out.toStdString();

    // A list that does not exist is given with forward slashes, to show that error messages turn
    // the path into the system's form as the success messages do.
    const QString missing = dir.Path(QStringLiteral("none.ini"));
    const ToolRun unread = RunTool({QStringLiteral("-d"), defaults, QDir::fromNativeSeparators(missing), slashed});
    EXPECT_EQ(unread.err, QStringLiteral("Error reading file\n") + missing + u'\n');

    // simplified() turns each run of spaces and line breaks into one space, so the sentences are
    // found wherever the help wraps its lines.
    const QString help = RunTool({QStringLiteral("--help")}).out.simplified();
#ifdef _WIN32
    EXPECT_TRUE(
        help.contains(QLatin1String("(default: \"TAG File Default Values.xls\" in the program's folder, "
                                    "else the user's copy in %APPDATA%\\tagfilegen\\).")))
        << help.toStdString();
    EXPECT_TRUE(help.contains(QLatin1String("in the trust list (%APPDATA%\\tagfilegen\\pki\\trusted);")))
        << help.toStdString();
    // The Unix places must not appear in the help on Windows, where nothing is looked for in them.
    EXPECT_FALSE(help.contains(QLatin1String("/usr/share")) || help.contains(QLatin1String("~/")))
        << help.toStdString();
#else
    EXPECT_TRUE(help.contains(QLatin1String("in the trust list (~/.local/share/tagfilegen/pki/trusted);")))
        << help.toStdString();
    // The sentence gives the order of the search as well: beside the program, then the user's
    // copy, then the shipped one. A change of that order in the tool has to be matched here.
    EXPECT_TRUE(
        help.contains(QLatin1String("(default: \"TAG File Default Values.xls\" beside the program, else the "
                                    "user's copy in ~/.local/share/tagfilegen/, else the one shipped in "
                                    "/usr/share/tagfilegen/).")))
        << help.toStdString();
#endif
}

// The files named in these cases mostly do not exist, yet the status is 2 and not the 1 of a
// missing file. The arguments are therefore judged before a file is opened.
TEST_F(BatchToolTest, WrongUsageExitsWithTwo)
{
    const struct {
        const char* name;
        QStringList arguments;
        // Only a part of the error text, so usage hints may follow it. The cases that start with
        // "tagfilegen: " and end in a line break pin down one whole line.
        const char* message;
    } cases[] = {
        {"no arguments", {}, "expected TAGLIST and OUTPUT"},
        {"one argument", {QStringLiteral("list.ini")}, "expected TAGLIST and OUTPUT"},
        {"three arguments",
         {QStringLiteral("a.ini"), QStringLiteral("b.csv"), QStringLiteral("c")},
         "expected TAGLIST and OUTPUT"},
        {"tag list not .ini", {QStringLiteral("list.txt"), QStringLiteral("out.csv")}, "must end in \".ini\""},
        {"unknown option",
         {QStringLiteral("--colour"), QStringLiteral("a.ini"), QStringLiteral("b.csv")},
         "Unknown option"},
        // An option where an option's value belongs: the option is named, not taken as a file.
        {"--check before --csv",
         {QStringLiteral("--check"), QStringLiteral("--csv"), QStringLiteral("TAG.xlsx")},
         "tagfilegen: --check needs the TAG file to check, not \"--csv\"\n"},
        {"--update before -s",
         {QStringLiteral("-u"), QStringLiteral("-s"), QStringLiteral("."), QStringLiteral("a.ini"),
          QStringLiteral("b.csv")},
         "tagfilegen: --update needs the existing TAG file to update, not \"-s\"\n"},
        {"--defaults before --update=FILE",
         {QStringLiteral("--defaults"), QStringLiteral("--update=TAG.xlsx"), QStringLiteral("a.ini"),
          QStringLiteral("b.csv")},
         "tagfilegen: --defaults needs the default values workbook, not \"--update=TAG.xlsx\"\n"},
        {"--separator last, before nothing but an option",
         {QStringLiteral("a.ini"), QStringLiteral("b.csv"), QStringLiteral("--separator"), QStringLiteral("--edits")},
         "tagfilegen: --separator needs the tag name separator, not \"--edits\"\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << c.name << ": " << run.err.toStdString();
        // Usage errors belong on standard error alone, so that a script reading standard output
        // does not take them for a result.
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    // A hyphen is a separator, not an option.
    const ToolRun hyphen = RunTool({QStringLiteral("-s"), QStringLiteral("-"), QStringLiteral("-d"), defaults, tagList,
                                    dir.Path(QStringLiteral("hyphen.csv"))});
    // The counterpart to the cases above: a tool that refused each value beginning with a hyphen
    // would pass them but fail here.
    EXPECT_EQ(hyphen.status, 0) << hyphen.err.toStdString();
}

TEST_F(BatchToolTest, FailuresPrintTheWindowsMessageAndExitWithOne)
{
    // The heading differs from the right one only in the small "l" of "list", so this also shows
    // that letter case counts in it.
    const QString invalid = dir.Write(QStringLiteral("bad.ini"), "[Tarvelo OPCTags list]\r\nT1\r\n");
    // The ending .Ini has to pass the usage check, or the status would be 2 instead of 1. The
    // blank line after the heading must not count as a tag.
    const QString empty = dir.Write(QStringLiteral("empty.Ini"), "[Tarvelo OPCTags List]\r\n\r\n");
    const QString missingDefaults = dir.Path(QStringLiteral("nowhere.xls"));
    const QString output = dir.Path(QStringLiteral("out.csv"));
    const struct {
        const char* name;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"defaults missing",
         {QStringLiteral("--defaults"), missingDefaults, tagList, output},
         QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls\n\n") + PlacesLines({missingDefaults}) +
             QLatin1Char('\n')},
        {"tag list missing",
         {QStringLiteral("--defaults"), defaults, dir.Path(QStringLiteral("none.ini")), output},
         QStringLiteral("Error reading file\n") + dir.Path(QStringLiteral("none.ini")) + QLatin1Char('\n')},
        {"wrong header",
         {QStringLiteral("--defaults"), defaults, invalid, output},
         QStringLiteral("Invalid Tarvelo OPCTags List File:\n") + invalid + QLatin1Char('\n')},
        {"no tags",
         {QStringLiteral("--defaults"), defaults, empty, output},
         QStringLiteral("Tarvelo OPCTags List is empty:\n") + empty + QLatin1Char('\n')},
        {"output folder missing",
         {QStringLiteral("--defaults"), defaults, tagList, dir.Path(QStringLiteral("no/out.csv"))},
         QString()},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        // The case without a message is checked only for the path it names; the others compare the
        // whole error text, to the last line break.
        if (c.message.isEmpty())
            EXPECT_TRUE(run.err.contains(dir.Path(QStringLiteral("no/out.csv"))))
                << c.name << ": " << run.err.toStdString();
        else
            EXPECT_EQ(run.err, c.message) << c.name;
    }
    // The first four cases name this one output, so a single look after the loop shows that none
    // of them left a file, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(output));
}

// Runs the batch tool and the window's create command over the same list and defaults, then
// compares the two files byte by byte.
TEST_F(BatchToolTest, CsvIsByteIdenticalToTheWindowsCommand)
{
    const QString cliOutput = dir.Path(QStringLiteral("cli.csv"));
    // The separator is given only to the tool, and the files must still be equal: a CSV file holds
    // the bare default X1, so the separator leaves no trace in it.
    const ToolRun run = RunTool({QStringLiteral("--defaults"), defaults, QStringLiteral("--separator"),
                                 QStringLiteral(" x "), tagList, cliOutput});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("TAG File Created successfully!\n\n") + cliOutput + QLatin1Char('\n'));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    // Stands in for the file dialogs: the command gets the tag list when it asks what to open and
    // the second path when it asks where to save.
    RecordingUserInterface ui;
    const QString windowOutput = dir.Path(QStringLiteral("window.csv"));
    ui.openAnswers = {tagList};
    ui.saveAnswers = {windowOutput};
    CreateTagFile(ui, defaults);
    ASSERT_EQ(TempDir::Read(cliOutput), TempDir::Read(windowOutput));
    // Equality alone would also hold for two files that are wrong in the same way, so the first
    // lines are checked against fixed text.
    EXPECT_TRUE(TempDir::Read(cliOutput).startsWith("TAG,FIC101,\"TIC-2,A\"\r\nPARAM1,X1,X1\r\n"));
}

TEST_F(BatchToolTest, WorkbookOutputUsesTheSeparatorInUpperCase)
{
    // The ending is in capitals to show that the format is chosen whatever the letter case: the
    // file has to open as an .xls workbook below.
    const QString xls = dir.Path(QStringLiteral("out.XLS"));
    // The separator loses its outer spaces and is put in upper case. So "  x  " becomes "X", and
    // tag FIC101 with the default X1 gives FIC101 + X + X1 = "FIC101XX1".
    const ToolRun run =
        RunTool({QStringLiteral("-d"), defaults, QStringLiteral("-s"), QStringLiteral("  x  "), tagList, xls});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << "no progress bar when standard error is not a terminal";
    const auto book = ReadXlsWorkbook(xls);
    const Worksheet& sheet = book->Sheet(0);
    // Rows and columns count from 0 here, so (1, 1) is cell B2: the first parameter of the first
    // tag, beside the names in column A and below the tags in row 1.
    EXPECT_EQ(sheet.TextOf(sheet.At(1, 1)).toString(), QStringLiteral("FIC101XX1"));
    EXPECT_EQ(sheet.TextOf(sheet.At(1, 2)).toString(), QStringLiteral("TIC-2,AXX1"));

    const QString xlsx = dir.Path(QStringLiteral("out.xlsx"));
    const ToolRun second = RunTool({QStringLiteral("-d"), defaults, tagList, xlsx});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    // An .xlsx file is a ZIP archive, which begins with the letters PK. This shows that the ending
    // chose the newer format, without reading the contents.
    EXPECT_TRUE(TempDir::Read(xlsx).startsWith("PK"));
}

TEST_F(BatchToolTest, AWorkbookOutOfColumnsPrintsTheWindowsMessageWithItsReason)
{
    // One tag too many: an .xlsx sheet has 16,384 columns and the first holds the parameter names,
    // which leaves 16,383 for tags.
    const QString tooMany = dir.Write(QStringLiteral("many.ini"), TagListText(16384));
    const QString output = dir.Path(QStringLiteral("out.xlsx"));
    const ToolRun run = RunTool({QStringLiteral("-d"), defaults, tooMany, output});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, QStringLiteral("Unable to create excel file: ") + output +
                           QStringLiteral("\n\nA workbook holds at most 16,383 tags; this tag list has 16,384. Save "
                                          "the TAG file as .csv, which has no such limit.\n"));
    // The refusal must come before the output is created, or a useless file would be left at that
    // path.
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(BatchToolTest, WithoutDefaultsTheInstalledWorkbookIsRead)
{
    // Nothing lies beside the test program: the workbook comes from the data folders.
    TempDir share;
    // The tool looks in a subfolder "tagfilegen" of each data folder, so the workbook has to lie
    // there and not in the data folder itself.
    QDir().mkpath(share.Path(QStringLiteral("tagfilegen")));
    QFile::copy(defaults, share.Path(QStringLiteral("tagfilegen/TAG File Default Values.xls")));
    EnvironmentGuard environment;
#ifdef _WIN32
    // Windows has no system data folders (an installed program's workbook lies beside it): the
    // user's own copy stands in.
    PointUserDataHome(environment, share.Path(QStringLiteral(".")));
#else
    // Points to a folder that does not exist. Otherwise a workbook in the real home of whoever
    // runs the tests could be found first and decide the result.
    PointUserDataHome(environment, dir.Path(QStringLiteral("no-home")));
    // The first folder holds no workbook and the second does, so the run succeeds only if the
    // search goes on after a miss.
    PointSystemDataFolders(environment, {dir.Path(QStringLiteral("none")), share.Path(QStringLiteral("."))});
#endif
    const QString output = dir.Path(QStringLiteral("out.csv"));
    const ToolRun run = RunTool({tagList, output});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(TempDir::Read(output).startsWith("TAG,FIC101,\"TIC-2,A\"\r\nPARAM1,X1,X1\r\n"));

    // With none anywhere, the message names every place in the order they were tried.
    PointUserDataHome(environment, dir.Path(QStringLiteral("no-home")));
    // The folder with the workbook is taken out of the search, and the user's folder was pointed
    // away just before, so no place is left that could answer.
    PointSystemDataFolders(environment, {dir.Path(QStringLiteral("none"))});
    const ToolRun none = RunTool({tagList, dir.Path(QStringLiteral("none.csv"))});
    // A missing defaults workbook is a failure of the work, not wrong usage, though no --defaults
    // was given.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(
        none.err,
        QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls\n\n") +
            PlacesLines({QCoreApplication::applicationDirPath() + QStringLiteral("/TAG File Default Values.xls"),
                         dir.Path(QStringLiteral("no-home/tagfilegen/TAG File Default Values.xls")),
                         InSystemDataFolder(dir.Path(QStringLiteral("none/tagfilegen/TAG File Default Values.xls")))}) +
            QStringLiteral("\n"));
}

TEST_F(BatchToolTest, UpdateKeepsTheListedTagsAndPrintsTheSummary)
{
    const QString existing = dir.Path(QStringLiteral("plant.xls"));
    ASSERT_EQ(RunTool({QStringLiteral("-d"), defaults, tagList, existing}).status, 0);
    // Against the existing file this list keeps TIC-2,A, adds PIC7 and drops FIC101, so each of
    // the three counts in the summary is 1.
    const QString changed = dir.Write(QStringLiteral("new.ini"), "[Tarvelo OPCTags List]\r\nTIC-2,A\r\nPIC7\r\n");
    // Shared by the dry run and the real one, which must report the same numbers. Removed tags are
    // also named, since their values are lost from the new file.
    const QString summary = QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nFIC101\n");

    const QString output = dir.Path(QStringLiteral("updated.csv"));
    // The dry run comes first, while the output does not exist yet; after the real run the check
    // for a missing file would prove nothing.
    const ToolRun dryRun = RunTool({QStringLiteral("--update"), existing, QStringLiteral("--dry-run"),
                                    QStringLiteral("-d"), defaults, changed, output});
    EXPECT_EQ(dryRun.status, 0) << dryRun.err.toStdString();
    EXPECT_EQ(dryRun.out, QStringLiteral("TAG File would be updated:\n\n") + output + summary);
    EXPECT_FALSE(QFileInfo::exists(output));

    const ToolRun run =
        RunTool({QStringLiteral("--update"), existing, QStringLiteral("-d"), defaults, changed, output});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("TAG File Updated successfully!\n\n") + output + summary);
    // TIC-2,A's first value is the create command's own: in CSV it is the bare default.
    EXPECT_TRUE(TempDir::Read(output).startsWith("TAG,\"TIC-2,A\",PIC7\r\nPARAM1,X1,X1\r\n"));

    // In place: the previous file is kept as a backup unless --no-backup says otherwise.
    const QString backup = dir.Path(QStringLiteral("plant.bak.xls"));
    // Kept to show that the next run really changed the file, and did not merely report success.
    const QByteArray before = TempDir::Read(existing);
    // Input and output are one path, the case that would normally leave a backup. The run has to
    // come before the one with a backup, or the check that none exists would fail.
    const ToolRun inPlace = RunTool({QStringLiteral("--update"), existing, QStringLiteral("--no-backup"),
                                     QStringLiteral("-d"), defaults, changed, existing});
    EXPECT_EQ(inPlace.status, 0) << inPlace.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(backup));
    const QByteArray updated = TempDir::Read(existing);
    EXPECT_NE(updated, before);
    // The same update again, now without --no-backup. The file already matches the list, yet the
    // previous file is still kept.
    const ToolRun again =
        RunTool({QStringLiteral("--update"), existing, QStringLiteral("-d"), defaults, changed, existing});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.endsWith(QStringLiteral("\nThe previous file is kept as: ") + backup + u'\n'))
        << again.out.toStdString();
    // The backup holds the file as it stood just before the last run, which is the result of the
    // first in-place update and not the file first created.
    EXPECT_EQ(TempDir::Read(backup), updated);

    const ToolRun help = RunTool({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QLatin1String("--update EXISTING [--dry-run]"))) << help.out.toStdString();
}

TEST_F(BatchToolTest, UpdateFailuresAndWrongUsage)
{
    // The first cell holds TAGS, so the file is refused only if the whole cell is compared with
    // TAG and not just its beginning.
    const QString notTag = dir.Write(QStringLiteral("notes.csv"), "TAGS,T1\r\n");
    const QString output = dir.Path(QStringLiteral("out.csv"));
    const ToolRun refused =
        RunTool({QStringLiteral("--update"), notTag, QStringLiteral("-d"), defaults, tagList, output});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(notTag)) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));

    // Ignoring the option here would create a real file for a user who asked for none to be
    // written, so the tool refuses it as wrong usage.
    const ToolRun dryRunAlone = RunTool({QStringLiteral("--dry-run"), tagList, output});
    EXPECT_EQ(dryRunAlone.status, 2);
    EXPECT_TRUE(dryRunAlone.err.contains(QLatin1String("--dry-run needs --update or --set")))
        << dryRunAlone.err.toStdString();
    const ToolRun noBackupAlone = RunTool({QStringLiteral("--no-backup"), tagList, output});
    EXPECT_EQ(noBackupAlone.status, 2);
    EXPECT_TRUE(noBackupAlone.err.contains(QLatin1String("--no-backup needs --update or --set")))
        << noBackupAlone.err.toStdString();
}

TEST_F(BatchToolTest, CheckOfAFileTheCreateCommandWroteIsCleanInEveryFormAndUnderAnySeparator)
{
    // Each tag has 52 parameters, so two tags give 2 x 52 = 104. The number changes with the count
    // of parameters in the defaults.
    const QString clean = QStringLiteral("Checked 2 tags, 104 parameters: 0 errors, 0 warnings\n");
    for (const char* name : {"plant.xlsx", "plant.xls", "plant.csv"}) {
        for (const char* separator : {".", " -> "}) {
            SCOPED_TRACE(std::string(name) + " with \"" + separator + '"');
            const QString file = dir.Path(QLatin1String(name));
            const QString sep = QLatin1String(separator);
            // The check below gets the same separator. In a workbook it is part of the first
            // value, as in FIC101.X1, so another one there could make an untouched cell look
            // edited. The second round writes over the file of the first.
            ASSERT_EQ(RunTool({QStringLiteral("-s"), sep, QStringLiteral("-d"), defaults, tagList, file}).status, 0);
            const ToolRun run =
                RunTool({QStringLiteral("--check"), file, QStringLiteral("-s"), sep, QStringLiteral("-d"), defaults});
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_EQ(run.out, clean);
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            // With the tag list the tags are compared too, and with --edits the last line gains a
            // third count. A file just created has to give 0 there as well.
            const ToolRun withList = RunTool({QStringLiteral("--check"), file, QStringLiteral("--edits"),
                                              QStringLiteral("-s"), sep, QStringLiteral("-d"), defaults, tagList});
            EXPECT_EQ(withList.status, 0) << withList.err.toStdString();
            EXPECT_EQ(withList.out, QStringLiteral("Checked 2 tags, 104 parameters: 0 errors, 0 warnings, 0 edited "
                                                   "values\n"));
        }
    }
}

TEST_F(BatchToolTest, CheckPrintsOneFindingALineThenTheCountsAndExitsWithOneOnErrors)
{
    // A CSV TAG file edited by hand: a decimal comma, a value outside its rule, a text where the
    // default is a number, and a tag that the list no longer holds.
    const QString file = dir.Path(QStringLiteral("plant.csv"));
    ASSERT_EQ(RunTool({QStringLiteral("-d"), defaults, tagList, file}).status, 0);
    QByteArray text = TempDir::Read(file);
    // PARAM19 stands in row 20, one below its number, because row 1 holds the tags. B20 becomes
    // 1,5, quoted so that it stays one cell, and C20 becomes 30. If the line were not found,
    // replace would change nothing and the findings below would be missing.
    text.replace("PARAM19,2,2\r\n", "PARAM19,\"1,5\",30\r\n");
    text.replace("PARAM14,3,3\r\n", "PARAM14,3,3 s\r\n");
    QFile edited(file);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write(text);
    // Closing writes out what is still buffered; the tool opens the file by its path and would
    // otherwise read it incomplete.
    edited.close();
    // The list drops TIC-2,A, which gives the error at C1, and adds PIC7, which has no column and
    // is therefore reported at 1:1 instead of at a cell.
    const QString list = dir.Write(QStringLiteral("list.ini"), "[Tarvelo OPCTags List]\r\nFIC101\r\nPIC7\r\n");

    // The errors C1 and B20 are expected before the warnings, although B20 stands below C15 in the
    // file.
    const ToolRun run = RunTool({QStringLiteral("--check"), file, QStringLiteral("-d"), defaults, list});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(run.out,
              QStringLiteral("C1  TIC-2,A  \"TIC-2,A\"  error: not in the tag list\n"
                             "B20  FIC101  \"PARAM19\"  \"1,5\"  error: not a number (a decimal comma? write \"1.5\")\n"
                             "C15  TIC-2,A  \"PARAM14\"  \"3 s\"  warning: text where the default is a number (3)\n"
                             "C20  TIC-2,A  \"PARAM19\"  \"30\"  warning: outside the range: above 24: a default "
                             "would become 2\n"
                             "1:1  PIC7  warning: listed tag missing from the file\n"
                             "Checked 2 tags, 104 parameters: 2 errors, 3 warnings\n"));

    // Without a list the findings on C1 and PIC7 go away. --edits adds an info row after the
    // finding of the same cell, and the CSV form has no line of counts. The status stays 1 because
    // of B20.
    const ToolRun csv = RunTool({QStringLiteral("--check"), file, QStringLiteral("--csv"), QStringLiteral("--edits"),
                                 QStringLiteral("-d"), defaults});
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.out, QStringLiteral(
                           "Severity,Cell,Tag,Parameter,Value,Finding\r\n"
                           "error,B20,FIC101,PARAM19,\"1,5\",\"not a number (a decimal comma? write \"\"1.5\"\")\"\r\n"
                           "info,B20,FIC101,PARAM19,\"1,5\",\"edited; a new file would hold \"\"2\"\"\"\r\n"
                           "warning,C15,\"TIC-2,A\",PARAM14,3 s,text where the default is a number (3)\r\n"
                           "info,C15,\"TIC-2,A\",PARAM14,3 s,\"edited; a new file would hold \"\"3\"\"\"\r\n"
                           "warning,C20,\"TIC-2,A\",PARAM19,30,outside the range: above 24: a default would "
                           "become 2\r\n"
                           "info,C20,\"TIC-2,A\",PARAM19,30,\"edited; a new file would hold \"\"2\"\"\"\r\n"));

    const ToolRun help = RunTool({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QLatin1String("--check TAGFILE [--csv] [--edits]"))) << help.out.toStdString();
}

TEST_F(BatchToolTest, CheckFailuresAndWrongUsage)
{
    const QString notTag = dir.Write(QStringLiteral("notes.csv"), "TAGS,T1\r\n");
    const ToolRun refused = RunTool({QStringLiteral("--check"), notTag, QStringLiteral("-d"), defaults});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    EXPECT_EQ(refused.err,
              QStringLiteral("Not a TAG file:\n") + notTag + QStringLiteral("\nIts first cell must hold TAG.\n"));

    const ToolRun missing =
        RunTool({QStringLiteral("--check"), dir.Path(QStringLiteral("none.xlsx")), QStringLiteral("-d"), defaults});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(dir.Path(QStringLiteral("none.xlsx")))) << missing.err.toStdString();

    // The file is no TAG file either, but the message is about the defaults, so those are looked
    // for before the file is judged.
    const ToolRun noDefaults =
        RunTool({QStringLiteral("--check"), notTag, QStringLiteral("-d"), dir.Path(QStringLiteral("nowhere.xls"))});
    EXPECT_EQ(noDefaults.status, 1);
    EXPECT_EQ(noDefaults.err, QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls\n\n") +
                                  PlacesLines({dir.Path(QStringLiteral("nowhere.xls"))}) + QLatin1Char('\n'));

    // --check takes its file as its own value, so only the tag list may stand alone. With notTag,
    // tagList, notTag, the last two are left over, one more than allowed.
    const struct {
        const char* name;
        QStringList arguments;
        const char* message;
    } usage[] = {
        {"csv without check", {QStringLiteral("--csv"), tagList, notTag}, "--csv and --edits need --check"},
        {"edits without check", {QStringLiteral("--edits"), tagList, notTag}, "--csv and --edits need --check"},
        {"check and update",
         {QStringLiteral("--check"), notTag, QStringLiteral("--update"), notTag, tagList},
         "--check cannot go with --update"},
        {"two positional", {QStringLiteral("--check"), notTag, tagList, notTag}, "expected at most TAGLIST"},
        {"tag list not .ini", {QStringLiteral("--check"), notTag, notTag}, "must end in \".ini\""},
    };
    for (const auto& c : usage) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
}

// --set: a TAG file of three tags, as the create command writes it.
class SetValuesTest : public BatchToolTest {
protected:
    void SetUp() override
    {
        // Comes first because it sets the defaults and the two-tag list that the tests and the
        // lines below use.
        BatchToolTest::SetUp();
        threeTags = dir.Write(QStringLiteral("three.ini"), "[Tarvelo OPCTags List]\r\nFIC101\r\nFIC102\r\nTIC-3\r\n");
        plant = dir.Path(QStringLiteral("plant.csv"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // file that was not created.
        ASSERT_EQ(RunTool({QStringLiteral("-d"), defaults, threeTags, plant}).status, 0);
    }

    // The line of a parameter in a CSV TAG file.
    static QByteArray LineOf(const QString& path, const char* parameter)
    {
        // The comma is part of the search, or PARAM1 would also match PARAM19. The split is at
        // "\n", and trimmed() takes off the "\r" that stays at the end of each line.
        for (const QByteArray& line : TempDir::Read(path).split('\n'))
            if (line.startsWith(QByteArray(parameter) + ',')) return line.trimmed();
        // An unknown parameter gives an empty array, which cannot equal an expected line.
        return {};
    }

    // FIC101, FIC102 and TIC-3, in columns B, C and D: two tags that share a beginning and one
    // that does not, for the patterns of --tags.
    QString threeTags;
    QString plant;
};

TEST_F(SetValuesTest, ValuesGoIntoEveryTagAsTypedAndThePreviousFileIsKept)
{
    // A workbook and not the CSV file, because only a workbook tells the number 12 from the text
    // "0012" by the kind of the cell.
    const QString xls = dir.Path(QStringLiteral("plant.xls"));
    ASSERT_EQ(RunTool({QStringLiteral("-d"), defaults, tagList, xls}).status, 0);
    const QByteArray before = TempDir::Read(xls);
    // Shows both ways to write the option, with a space and with "=". The apostrophe marks a text
    // and is not stored, so the leading zeros of 0012 survive.
    const ToolRun run = RunTool({QStringLiteral("--set"), QStringLiteral("PARAM19=12"), QStringLiteral("--set"),
                                 QStringLiteral("PARAM14='0012"), QStringLiteral("--set=PARAM40=a=b"),
                                 QStringLiteral("-d"), defaults, xls});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QString backup = dir.Path(QStringLiteral("plant.bak.xls"));
    // Three parameters in two tags give 3 x 2 = 6 cells. A warning is printed but does not stop
    // the write, and the status stays 0.
    EXPECT_EQ(run.out,
              QStringLiteral("TAG File Updated successfully!\n\n") + xls +
                  QStringLiteral("\n\nValues set: 3 parameters for 2 tags, 6 cells changed\n\n"
                                 "Warnings of the values set: 2\n"
                                 "B41  FIC101  \"PARAM40\"  \"a=b\"  warning: text where the default is a "
                                 "number (2)\n"
                                 "C41  TIC-2,A  \"PARAM40\"  \"a=b\"  warning: text where the default is a "
                                 "number (2)\n\n"
                                 "Tags kept: 2\nTags added: 0\nTags removed: 0\nThe previous file is kept as: ") +
                  backup + u'\n');
    EXPECT_EQ(TempDir::Read(backup), before);

    // A number where it reads as one, a text behind an apostrophe, a value split at its first "=".
    const QStringList cells = read_test_support::DumpCells(ReadXlsWorkbook(xls)->Sheet(0));
    // The row is the parameter's number plus one, so PARAM14, PARAM19 and PARAM40 are rows 15, 20
    // and 41. B2 was not set and has to keep its qualified name.
    for (const char* line : {"B20 number 12", "C20 number 12", "B15 text \"0012\"", "C15 text \"0012\"",
                             "B41 text \"a=b\"", "C41 text \"a=b\"", "B2 text \"FIC101.X1\""})
        EXPECT_TRUE(cells.contains(QLatin1String(line))) << line;
}

TEST_F(SetValuesTest, TagsChoosesTheTagsByPatternAndWarningsAreNamed)
{
    const QString output = dir.Path(QStringLiteral("fic.csv"));
    const QByteArray before = TempDir::Read(plant);
    // Two paths are given, the file to read and the file to write. FIC* takes in two of the three
    // tags, and 30 lies above the limit of 24 but is only warned about.
    const ToolRun run = RunTool({QStringLiteral("--set"), QStringLiteral("PARAM19=30"), QStringLiteral("--tags"),
                                 QStringLiteral("FIC*"), QStringLiteral("-d"), defaults, plant, output});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("TAG File Updated successfully!\n\n") + output +
                           QStringLiteral("\n\nValues set: 1 parameter for 2 tags, 2 cells changed\n\n"
                                          "Warnings of the values set: 2\n"
                                          "B20  FIC101  \"PARAM19\"  \"30\"  warning: outside the range: above 24: a "
                                          "default would become 2\n"
                                          "C20  FIC102  \"PARAM19\"  \"30\"  warning: outside the range: above 24: a "
                                          "default would become 2\n\n"
                                          "Tags kept: 3\nTags added: 0\nTags removed: 0\n"));
    // The last value is that of TIC-3, which the pattern leaves out, so it keeps the default 2.
    EXPECT_EQ(LineOf(output, "PARAM19"), QByteArray("PARAM19,30,30,2"));
    EXPECT_EQ(LineOf(output, "PARAM18"), LineOf(plant, "PARAM18"));
    // The file read is left as it was, and no backup is made of a file that was not there.
    EXPECT_EQ(TempDir::Read(plant), before);
    EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("fic.bak.csv"))));

    // "?" is one character; the later of two values of one parameter wins; an empty value empties.
    const ToolRun second = RunTool({QStringLiteral("--set"), QStringLiteral("PARAM19=7"), QStringLiteral("--set"),
                                    QStringLiteral("PARAM19=9"), QStringLiteral("--set"), QStringLiteral("PARAM40="),
                                    QStringLiteral("--tags"), QStringLiteral("TIC-?"), QStringLiteral("--no-backup"),
                                    QStringLiteral("-d"), defaults, output});
    // With a single path the file is changed in place. PARAM19 is given twice but counts once, so
    // the text says 2 parameters, and with the one tag TIC-3 that makes 2 cells.
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(
        second.out.contains(QLatin1String("Values set: 2 parameters for 1 tag, 2 cells changed\n\nWarnings of "
                                          "the values set: 1\nD41  TIC-3  \"PARAM40\"  \"\"  warning: empty")))
        << second.out.toStdString();
    // The two 30s come from the run before and must survive: a run changes only the tags its
    // pattern takes in, and the later value 9 wins over 7.
    EXPECT_EQ(LineOf(output, "PARAM19"), QByteArray("PARAM19,30,30,9"));
    EXPECT_EQ(LineOf(output, "PARAM40"), QByteArray("PARAM40,2,2,"));
    // An in-place change would leave this backup; --no-backup prevents it.
    EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("fic.bak.csv"))));
}

TEST_F(SetValuesTest, ARefusalExitsWithOneAndWritesNothing)
{
    // The change is made whole or not at all. In the third case PARAM19=3 is valid, but the
    // unknown name after it stops that value too. In the first, 1,5 would be wrong in three cells:
    // one is shown in full and the other two are counted.
    const struct {
        const char* name;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"an error in every tag",
         {QStringLiteral("--set"), QStringLiteral("PARAM19=1,5")},
         QStringLiteral("A value set would be an error; nothing was written.\n\nB20 (FIC101, PARAM19) \"1,5\": not a "
                        "number (a decimal comma? write \"1.5\")\n... and 2 more cells with an error\n")},
        {"an error in the one tag of the pattern",
         {QStringLiteral("--set"), QStringLiteral("PARAM25=10 s"), QStringLiteral("--tags"), QStringLiteral("TIC*")},
         QStringLiteral("A value set would be an error; nothing was written.\n\nD26 (TIC-3, PARAM25) \"10 s\": not a "
                        "number\n")},
        {"a parameter the file has no row for, after one it has",
         {QStringLiteral("--set"), QStringLiteral("PARAM19=3"), QStringLiteral("--set"), QStringLiteral("PARAM 19=3")},
         QStringLiteral("\"plant.csv\" has no row for the parameter \"PARAM 19\" (column A names the parameters of "
                        "the default values); nothing was written.\n")},
        {"a pattern no tag matches",
         {QStringLiteral("--set"), QStringLiteral("PARAM19=3"), QStringLiteral("--tags"), QStringLiteral("PIC*")},
         QStringLiteral("No tag of \"plant.csv\" matches \"PIC*\"; nothing was written.\n")},
        {"letter case counts",
         {QStringLiteral("--set"), QStringLiteral("PARAM19=3"), QStringLiteral("--tags"), QStringLiteral("fic*")},
         QStringLiteral("No tag of \"plant.csv\" matches \"fic*\"; nothing was written.\n")},
    };
    const QByteArray before = TempDir::Read(plant);
    // The names in the folder, taken before the runs, so that a new output, a backup or a
    // forgotten temporary file shows up as a difference.
    const QStringList entries = dir.Entries();
    for (const auto& c : cases) {
        // The common arguments are added to a copy, because the entries of the table are const.
        // The file comes last and alone, so each case would change it in place.
        const ToolRun run = RunTool(QStringList(c.arguments) << QStringLiteral("-d") << defaults << plant);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name << ": " << run.out.toStdString();
        EXPECT_EQ(run.err, c.message) << c.name;
        EXPECT_EQ(dir.Entries(), entries) << c.name;
        EXPECT_EQ(TempDir::Read(plant), before) << c.name;
    }

    // Here the file to read is missing while the output exists. The error has to name the missing
    // one, and the folder must gain no file.
    const QString missing = dir.Path(QStringLiteral("none.xlsx"));
    const ToolRun run =
        RunTool({QStringLiteral("--set"), QStringLiteral("PARAM19=3"), QStringLiteral("-d"), defaults, missing, plant});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
    EXPECT_EQ(dir.Entries(), entries);
}

// One parameter in three tags gives 3 cells. The texts say "would be", down to the backup that
// would be kept, and the file and the folder are compared with their state before the run.
TEST_F(SetValuesTest, ADryRunSaysWhatItWouldWriteAndWritesNothing)
{
    const QByteArray before = TempDir::Read(plant);
    const QStringList entries = dir.Entries();
    const ToolRun run = RunTool({QStringLiteral("--set"), QStringLiteral("PARAM19=12"), QStringLiteral("--dry-run"),
                                 QStringLiteral("-d"), defaults, plant});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("TAG File would be updated:\n\n") + plant +
                           QStringLiteral("\n\nValues set: 1 parameter for 3 tags, 3 cells changed\n\nTags kept: 3\n"
                                          "Tags added: 0\nTags removed: 0\nThe previous file would be kept as: ") +
                           dir.Path(QStringLiteral("plant.bak.csv")) + u'\n');
    EXPECT_EQ(TempDir::Read(plant), before);
    EXPECT_EQ(dir.Entries(), entries);
}

TEST_F(SetValuesTest, WrongUsageExitsWithTwo)
{
    // The two arguments most cases begin with. The pair is valid in itself, so those cases are
    // refused for what is combined with it.
    const QString set = QStringLiteral("--set");
    const QString value = QStringLiteral("PARAM19=3");
    const struct {
        const char* name;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"no \"=\"",
         {set, QStringLiteral("PARAM19"), plant},
         "tagfilegen: --set needs PARAMETER=VALUE, not \"PARAM19\"\n"},
        {"no parameter", {set, QStringLiteral("=3"), plant}, "tagfilegen: --set needs PARAMETER=VALUE, not \"=3\"\n"},
        {"an option for the value",
         {set, QStringLiteral("--dry-run"), plant},
         "tagfilegen: --set needs PARAMETER=VALUE, not \"--dry-run\"\n"},
        {"an option for the pattern",
         {set, value, QStringLiteral("--tags"), QStringLiteral("--no-backup"), plant},
         "tagfilegen: --tags needs a pattern of tag names, not \"--no-backup\"\n"},
        {"--tags alone",
         {QStringLiteral("--tags"), QStringLiteral("FIC*"), tagList, plant},
         "tagfilegen: --tags needs --set or --browse\n"},
        {"--tags with --check",
         {QStringLiteral("--check"), plant, QStringLiteral("--tags"), QStringLiteral("FIC*")},
         "tagfilegen: --tags needs --set or --browse\n"},
        {"with --update",
         {set, value, QStringLiteral("--update"), plant, tagList, plant},
         "tagfilegen: --set cannot go with --update or --check\n"},
        {"with --check",
         {set, value, QStringLiteral("--check"), plant},
         "tagfilegen: --set cannot go with --update or --check\n"},
        {"with --csv", {set, value, QStringLiteral("--csv"), plant}, "tagfilegen: --csv and --edits need --check\n"},
        {"no TAG file", {set, value}, "tagfilegen: expected TAGFILE and at most OUTPUT with --set\n"},
        {"three files",
         {set, value, plant, plant, plant},
         "tagfilegen: expected TAGFILE and at most OUTPUT with --set\n"},
    };
    // Several cases pair a valid --set with this file, so a tool that wrote first and complained
    // later would be caught by the comparison after the loop.
    const QByteArray before = TempDir::Read(plant);
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.name;
        // The message has to open the error text, so no other complaint may come before it; what
        // follows is left open.
        EXPECT_TRUE(run.err.startsWith(QLatin1String(c.message))) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    EXPECT_EQ(TempDir::Read(plant), before);

    const ToolRun help = RunTool({QStringLiteral("--help")});
    EXPECT_TRUE(
        help.out.contains(QLatin1String("tagfilegen --set PARAMETER=VALUE [--set ...] [--tags PATTERN] "
                                        "[--dry-run] [--no-backup] [--separator SEP] [--defaults WORKBOOK] "
                                        "TAGFILE [OUTPUT]")))
        << help.out.toStdString();
}

}  // namespace
