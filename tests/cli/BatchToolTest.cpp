// The batch tool in-process: exit codes, the texts it prints, and the files it writes.

#include "XlsReader.h"
#include "cli/BatchTool.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DataFolderEnvironment.h"
#include "support/DefaultsWorkbook.h"
#include "support/EnvironmentGuard.h"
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

QString ReadAll(FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, static_cast<qsizetype>(n));
    return QString::fromLocal8Bit(bytes);
}

struct ToolRun {
    int status;
    QString out;
    QString err;
};

ToolRun RunTool(QStringList arguments)
{
    arguments.prepend(QStringLiteral("tagfilegen"));
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    const int status = RunBatchTool(arguments, out, err, false);
    ToolRun run{status, ReadAll(out), ReadAll(err)};
    std::fclose(out);
    std::fclose(err);
    return run;
}

class BatchToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSpreadsheetApplication();
        defaults = dir.Path(QStringLiteral("TAG File Default Values.xls"));
        WriteDefaultsWorkbook(defaults, DefaultsTable::Standard());
        tagList = dir.Write(QStringLiteral("OPCTagsList.INI"), "[Tarvelo OPCTags List]\r\nFIC101\r\nTIC-2,A\r\n");
    }

    TempDir dir;
    QString defaults;
    QString tagList;
};

TEST_F(BatchToolTest, HelpAndVersionSucceed)
{
    const ToolRun help = RunTool({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("[--separator SEP] [--defaults WORKBOOK] TAGLIST OUTPUT")))
        << help.out.toStdString();
    const ToolRun version = RunTool({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("tagfilegen 7.0.0.2\n"));
}

TEST_F(BatchToolTest, WrongUsageExitsWithTwo)
{
    const struct {
        const char* name;
        QStringList arguments;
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
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    // A hyphen is a separator, not an option.
    const ToolRun hyphen = RunTool({QStringLiteral("-s"), QStringLiteral("-"), QStringLiteral("-d"), defaults, tagList,
                                    dir.Path(QStringLiteral("hyphen.csv"))});
    EXPECT_EQ(hyphen.status, 0) << hyphen.err.toStdString();
}

TEST_F(BatchToolTest, FailuresPrintTheWindowsMessageAndExitWithOne)
{
    const QString invalid = dir.Write(QStringLiteral("bad.ini"), "[Tarvelo OPCTags list]\r\nT1\r\n");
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
        if (c.message.isEmpty())
            EXPECT_TRUE(run.err.contains(dir.Path(QStringLiteral("no/out.csv"))))
                << c.name << ": " << run.err.toStdString();
        else
            EXPECT_EQ(run.err, c.message) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(BatchToolTest, CsvIsByteIdenticalToTheWindowsCommand)
{
    const QString cliOutput = dir.Path(QStringLiteral("cli.csv"));
    const ToolRun run = RunTool({QStringLiteral("--defaults"), defaults, QStringLiteral("--separator"),
                                 QStringLiteral(" x "), tagList, cliOutput});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("TAG File Created successfully!\n\n") + cliOutput + QLatin1Char('\n'));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    RecordingUserInterface ui;
    const QString windowOutput = dir.Path(QStringLiteral("window.csv"));
    ui.openAnswers = {tagList};
    ui.saveAnswers = {windowOutput};
    CreateTagFile(ui, defaults);
    ASSERT_EQ(TempDir::Read(cliOutput), TempDir::Read(windowOutput));
    EXPECT_TRUE(TempDir::Read(cliOutput).startsWith("TAG,FIC101,\"TIC-2,A\"\r\nPARAM1,X1,X1\r\n"));
}

TEST_F(BatchToolTest, WorkbookOutputUsesTheSeparatorInUpperCase)
{
    const QString xls = dir.Path(QStringLiteral("out.XLS"));
    const ToolRun run =
        RunTool({QStringLiteral("-d"), defaults, QStringLiteral("-s"), QStringLiteral("  x  "), tagList, xls});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << "no progress bar when standard error is not a terminal";
    const auto book = ReadXlsWorkbook(xls);
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.TextOf(sheet.At(1, 1)).toString(), QStringLiteral("FIC101XX1"));
    EXPECT_EQ(sheet.TextOf(sheet.At(1, 2)).toString(), QStringLiteral("TIC-2,AXX1"));

    const QString xlsx = dir.Path(QStringLiteral("out.xlsx"));
    const ToolRun second = RunTool({QStringLiteral("-d"), defaults, tagList, xlsx});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(TempDir::Read(xlsx).startsWith("PK"));
}

TEST_F(BatchToolTest, AWorkbookOutOfColumnsPrintsTheWindowsMessageWithItsReason)
{
    const QString tooMany = dir.Write(QStringLiteral("many.ini"), TagListText(16384));
    const QString output = dir.Path(QStringLiteral("out.xlsx"));
    const ToolRun run = RunTool({QStringLiteral("-d"), defaults, tooMany, output});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, QStringLiteral("Unable to create excel file: ") + output +
                           QStringLiteral("\n\nA workbook holds at most 16,383 tags; this tag list has 16,384. Save "
                                          "the TAG file as .csv, which has no such limit.\n"));
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(BatchToolTest, WithoutDefaultsTheInstalledWorkbookIsRead)
{
    // Nothing lies beside the test program: the workbook comes from the data folders.
    TempDir share;
    QDir().mkpath(share.Path(QStringLiteral("tagfilegen")));
    QFile::copy(defaults, share.Path(QStringLiteral("tagfilegen/TAG File Default Values.xls")));
    EnvironmentGuard environment;
#ifdef _WIN32
    // Windows has no system data folders (an installed program's workbook lies beside it): the
    // user's own copy stands in.
    PointUserDataHome(environment, share.Path(QStringLiteral(".")));
#else
    PointUserDataHome(environment, dir.Path(QStringLiteral("no-home")));
    PointSystemDataFolders(environment, {dir.Path(QStringLiteral("none")), share.Path(QStringLiteral("."))});
#endif
    const QString output = dir.Path(QStringLiteral("out.csv"));
    const ToolRun run = RunTool({tagList, output});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(TempDir::Read(output).startsWith("TAG,FIC101,\"TIC-2,A\"\r\nPARAM1,X1,X1\r\n"));

    // With none anywhere, the message names every place in the order they were tried.
    PointUserDataHome(environment, dir.Path(QStringLiteral("no-home")));
    PointSystemDataFolders(environment, {dir.Path(QStringLiteral("none"))});
    const ToolRun none = RunTool({tagList, dir.Path(QStringLiteral("none.csv"))});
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
    const QString changed = dir.Write(QStringLiteral("new.ini"), "[Tarvelo OPCTags List]\r\nTIC-2,A\r\nPIC7\r\n");
    const QString summary = QStringLiteral("\n\nTags kept: 1\nTags added: 1\nTags removed: 1\nFIC101\n");

    const QString output = dir.Path(QStringLiteral("updated.csv"));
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
    const QByteArray before = TempDir::Read(existing);
    const ToolRun inPlace = RunTool({QStringLiteral("--update"), existing, QStringLiteral("--no-backup"),
                                     QStringLiteral("-d"), defaults, changed, existing});
    EXPECT_EQ(inPlace.status, 0) << inPlace.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(backup));
    const QByteArray updated = TempDir::Read(existing);
    EXPECT_NE(updated, before);
    const ToolRun again =
        RunTool({QStringLiteral("--update"), existing, QStringLiteral("-d"), defaults, changed, existing});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.endsWith(QStringLiteral("\nThe previous file is kept as: ") + backup + u'\n'))
        << again.out.toStdString();
    EXPECT_EQ(TempDir::Read(backup), updated);

    const ToolRun help = RunTool({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QLatin1String("--update EXISTING [--dry-run]"))) << help.out.toStdString();
}

TEST_F(BatchToolTest, UpdateFailuresAndWrongUsage)
{
    const QString notTag = dir.Write(QStringLiteral("notes.csv"), "TAGS,T1\r\n");
    const QString output = dir.Path(QStringLiteral("out.csv"));
    const ToolRun refused =
        RunTool({QStringLiteral("--update"), notTag, QStringLiteral("-d"), defaults, tagList, output});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(notTag)) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));

    const ToolRun dryRunAlone = RunTool({QStringLiteral("--dry-run"), tagList, output});
    EXPECT_EQ(dryRunAlone.status, 2);
    EXPECT_TRUE(dryRunAlone.err.contains(QLatin1String("--dry-run needs --update"))) << dryRunAlone.err.toStdString();
    const ToolRun noBackupAlone = RunTool({QStringLiteral("--no-backup"), tagList, output});
    EXPECT_EQ(noBackupAlone.status, 2);
    EXPECT_TRUE(noBackupAlone.err.contains(QLatin1String("--no-backup needs --update")))
        << noBackupAlone.err.toStdString();
}

TEST_F(BatchToolTest, CheckOfAFileTheCreateCommandWroteIsCleanInEveryFormAndUnderAnySeparator)
{
    const QString clean = QStringLiteral("Checked 2 tags, 104 parameters: 0 errors, 0 warnings\n");
    for (const char* name : {"plant.xlsx", "plant.xls", "plant.csv"}) {
        for (const char* separator : {".", " -> "}) {
            SCOPED_TRACE(std::string(name) + " with \"" + separator + '"');
            const QString file = dir.Path(QLatin1String(name));
            const QString sep = QLatin1String(separator);
            ASSERT_EQ(RunTool({QStringLiteral("-s"), sep, QStringLiteral("-d"), defaults, tagList, file}).status, 0);
            const ToolRun run =
                RunTool({QStringLiteral("--check"), file, QStringLiteral("-s"), sep, QStringLiteral("-d"), defaults});
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_EQ(run.out, clean);
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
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
    text.replace("PARAM19,2,2\r\n", "PARAM19,\"1,5\",30\r\n");
    text.replace("PARAM14,3,3\r\n", "PARAM14,3,3 s\r\n");
    QFile edited(file);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write(text);
    edited.close();
    const QString list = dir.Write(QStringLiteral("list.ini"), "[Tarvelo OPCTags List]\r\nFIC101\r\nPIC7\r\n");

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

    const ToolRun noDefaults =
        RunTool({QStringLiteral("--check"), notTag, QStringLiteral("-d"), dir.Path(QStringLiteral("nowhere.xls"))});
    EXPECT_EQ(noDefaults.status, 1);
    EXPECT_EQ(noDefaults.err, QStringLiteral("Default TAG File Absent!\nTAG File Default Values.xls\n\n") +
                                  PlacesLines({dir.Path(QStringLiteral("nowhere.xls"))}) + QLatin1Char('\n'));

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

}  // namespace
