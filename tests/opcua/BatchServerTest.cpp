// The batch tool's --browse and --check --server in-process, against the tests' plant in both
// layouts, and the faults: each a clear message, exit status 1, nothing written, no file left.

#include "cli/BatchTool.h"
#include "spreadsheet/SpreadsheetApplication.h"
#include "support/DataFolderEnvironment.h"
#include "support/DefaultsWorkbook.h"
#include "support/EnvironmentGuard.h"
#include "support/NeedsPlantServer.h"
#include "support/PlantServer.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>

namespace {

struct ToolRun {
    int status;
    QString out;
    QString err;
};

QString ReadAll(FILE* stream)
{
    // C wants a flush or a repositioning between writing to a stream and reading from it. The
    // rewind also moves from the end of the written text to its start; without it the loop would
    // read nothing.
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, static_cast<qsizetype>(n));
    // Decoded once, after the last piece: a character of several bytes, such as the U+6771 in a
    // decoy's name, may lie across two reads of 4096 bytes and would be spoilt if each were
    // decoded alone.
    return QString::fromUtf8(bytes);
}

// Runs the tool inside the test's process, with temporary files in place of stdout and stderr. The
// list is taken by value, so the prepend does not touch the caller's arguments.
ToolRun RunTool(QStringList arguments)
{
    arguments.prepend(QStringLiteral("tagfilegen"));
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    const int status = RunBatchTool(arguments, out, err, false);
    // Both files are read before they are closed, as closing a tmpfile deletes it.
    ToolRun run{status, ReadAll(out), ReadAll(err)};
    std::fclose(out);
    std::fclose(err);
    return run;
}

// The folder in which one server keeps its certificate, outside the test's TempDir so that it
// outlives the test. Each server needs a name of its own: the changed certificate case works only
// if two servers do not share a certificate.
QString ServerPki(const QString& name)
{
    return qEnvironmentVariable("TFG_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/opcua-pki/") + name;
}

// The tag list the plant's twenty loops give, in the walk's order: area by area.
QByteArray PlantTagList()
{
    QByteArray bytes("[Tarvelo OPCTags List]\r\n");
    for (int area = 0; area < 2; ++area) {
        // Area 0 starts at 101 and gives FIC101, FIC103 up to FIC119; area 1 starts at 102 and
        // gives FIC102, FIC104 up to FIC120. That is ten loops an area, and not the numeric order.
        for (int i = 101 + area; i <= 120; i += 2) bytes += "FIC" + QByteArray::number(i) + "\r\n";
    }
    return bytes;
}

// The servers of the program, started once: the string layout (security None and SignAndEncrypt,
// "operator"), the numeric layout, and the faulty ones.
struct Servers {
    std::unique_ptr<PlantServer> strings, numbers, dying, silent, other;
};
// Null until SetUpTestSuite has run, and still null after it where the plant server is missing.
Servers* servers = nullptr;

// The servers are shared by the whole suite, but each test has its own fixture object and with it
// its own folder, environment settings and user data home.
class BatchServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (PlantServer::Missing()) return;
        servers = new Servers;
        const QStringList decoys{QStringLiteral("--decoys"), QStringLiteral("--user"),
                                 QStringLiteral("operator:s3cret")};
        servers->strings = std::make_unique<PlantServer>(decoys, ServerPki(QStringLiteral("batch-strings")));
        servers->numbers = std::make_unique<PlantServer>(
            QStringList{QStringLiteral("--decoys"), QStringLiteral("--layout"), QStringLiteral("numeric")},
            ServerPki(QStringLiteral("batch-numbers")));
        servers->silent = std::make_unique<PlantServer>(QStringList{QStringLiteral("--silent")}, QString());
        // Another server's certificate, with the same subject: the plant's server, changed.
        servers->other = std::make_unique<PlantServer>(decoys, ServerPki(QStringLiteral("batch-other")));
    }
    static void TearDownTestSuite()
    {
        delete servers;
        servers = nullptr;
    }

    void SetUp() override
    {
        // Has to stand before the loop, which dereferences servers: the pointer is null where the
        // plant server is missing.
        TFG_NEEDS_PLANT_SERVER();
        // A server that failed to start is reported here with its own reason. A failed ASSERT in
        // SetUp keeps googletest from running the test body, which would only add errors of
        // connection.
        for (PlantServer* server :
             {servers->strings.get(), servers->numbers.get(), servers->silent.get(), servers->other.get()})
            ASSERT_TRUE(server->Failure().isEmpty()) << server->Failure().toStdString();
        RegisterSpreadsheetApplication();
        PointUserDataHome(environment, dir.Path(QStringLiteral("home")));
        // Overrides a password set in the surrounding environment. The usage case that gives
        // --user alone expects to be told that a password is needed.
        environment.Set("TAGFILEGEN_OPC_PASSWORD", QByteArray());
        defaults = QStringLiteral(TFG_DEFAULTS_WORKBOOK);
    }

    // A TAG file made from the plant's tag list, as the create command makes it.
    QString TagFile(const QString& name)
    {
        const QString list = dir.Write(QStringLiteral("OPCTagsList.INI"), PlantTagList());
        // The calls differ only in the name, so its ending decides whether a CSV file or a
        // workbook is made. The list file stays beside it, and a caller that compares the folder's
        // entries has to remove both.
        const ToolRun made = RunTool({QStringLiteral("--defaults"), defaults, list, dir.Path(name)});
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one. After a failure the test goes on with a path that may not
        // exist.
        EXPECT_EQ(made.status, 0) << made.err.toStdString();
        return dir.Path(name);
    }

    EnvironmentGuard environment;
    TempDir dir;
    QString defaults;
};

TEST_F(BatchServerTest, BrowseWritesTheTagListOfEitherLayoutAndNamesWhatItLeftOut)
{
    for (PlantServer* server : {servers->strings.get(), servers->numbers.get()}) {
        const QString output = dir.Path(QStringLiteral("OPCTagsList.INI"));
        const ToolRun run = RunTool({QStringLiteral("--browse"), server->Url(), QStringLiteral("--from"),
                                     QStringLiteral("Objects/Plant"), output});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(TempDir::Read(output), PlantTagList());
        EXPECT_EQ(run.out, QStringLiteral("20 tags written to \"OPCTagsList.INI\" (26 nodes browsed).\n"
                                          "Left out, as a tag list cannot hold them:\n"
                                          "  \"FIC\u67711\": Windows-1252 cannot hold the name\n"
                                          "  \" FIC900 \": the name has blanks at an end, which a tag list drops\n"
                                          "Found more than once, listed once:\n"
                                          "  FIC101\n"));
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    // From one area, the tags a pattern matches.
    const QString output = dir.Path(QStringLiteral("area2.ini"));
    // Area2 holds the even loops, and the ? stands for one character: FIC110 to FIC118 match,
    // while FIC102 to FIC108 and FIC120 do not. Five tags are left.
    const ToolRun area =
        RunTool({QStringLiteral("--browse"), servers->numbers->Url(), QStringLiteral("--from"),
                 QStringLiteral("Objects/Plant/Area2"), QStringLiteral("--tags"), QStringLiteral("FIC11?"), output});
    EXPECT_EQ(area.status, 0) << area.err.toStdString();
    EXPECT_EQ(TempDir::Read(output),
              QByteArray("[Tarvelo OPCTags List]\r\nFIC110\r\nFIC112\r\nFIC114\r\nFIC116\r\nFIC118\r\n"));

    // The tag rule follows the default values' PV item: with "SP.X" there, NOLOOP1 is a tag too.
    DefaultsTable table = DefaultsTable::Standard();
    table.values[0] = QStringLiteral("SP.X");
    const QString spDefaults = dir.Path(QStringLiteral("sp.xls"));
    WriteDefaultsWorkbook(spDefaults, table);
    const ToolRun sp = RunTool({QStringLiteral("--browse"), servers->strings->Url(), QStringLiteral("--defaults"),
                                spDefaults, QStringLiteral("--tags"), QStringLiteral("NO*"), output});
    EXPECT_EQ(sp.status, 0) << sp.err.toStdString();
    EXPECT_EQ(TempDir::Read(output), QByteArray("[Tarvelo OPCTags List]\r\nNOLOOP1\r\n"));
    table.values[0] = QStringLiteral("NONE");
    WriteDefaultsWorkbook(spDefaults, table);
    // The other end of the rule: where no object holds the item, the run fails instead of
    // reporting an empty list. The message names both the start node and the item, as either may
    // be the wrong one.
    const ToolRun none = RunTool({QStringLiteral("--browse"), servers->strings->Url(), QStringLiteral("--defaults"),
                                  spDefaults, QStringLiteral("--from"), QStringLiteral("Objects/Plant"), output});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, QStringLiteral("The OPC UA server at \"%1\" holds no tag below Objects/Plant (a tag is an "
                                       "object holding NONE)\n")
                            .arg(servers->strings->Url()));
}

TEST_F(BatchServerTest, CheckFindsTheItemsTheServerLacksCannotReadOrHoldsAsTextInEitherLayoutAndForm)
{
    const QString csv = TagFile(QStringLiteral("TAG.csv"));
    const QString workbook = TagFile(QStringLiteral("TAG.xlsx"));
    for (PlantServer* server : {servers->strings.get(), servers->numbers.get()}) {
        for (const QString& file : {csv, workbook}) {
            SCOPED_TRACE((server->Url() + u' ' + file).toStdString());
            // A CSV TAG file holds the items unqualified; the server is asked for them qualified.
            const auto cell = [&](const char* tag, const char* item) {
                return file == csv ? QLatin1String(item) : QLatin1String(tag) + u'.' + QLatin1String(item);
            };
            // Only the quoted cell follows the form of the file: for FIC103 it is "PV.EUHI" in the
            // CSV file and "FIC103.PV.EUHI" in the workbook. The OPC item named in the message is
            // the qualified one in both.
            const QString findings =
                QStringLiteral(
                    "C6  FIC103  \"PV High Range Item\"  \"%1\"  warning: the OPC item \"FIC103.PV.EUHI\" "
                    "holds a range or a limit, but its value on the server is not a number (\"high\")\n"
                    "L8  FIC102  \"OP High Limit Item\"  \"%2\"  error: the OPC item \"FIC102.OP.HILIM\" "
                    "is not on the server\n"
                    "M9  FIC104  \"OP Low Limit Item\"  \"%3\"  warning: the OPC item \"FIC104.OP.LOLIM\" "
                    "cannot be read from the server: BadNotReadable\n"
                    "Checked 20 tags, 104 parameters: 1 error, 2 warnings\n")
                    .arg(cell("FIC103", "PV.EUHI"), cell("FIC102", "OP.HILIM"), cell("FIC104", "OP.LOLIM"));
            const ToolRun run = RunTool({QStringLiteral("--check"), file, QStringLiteral("--defaults"), defaults,
                                         QStringLiteral("--server"), server->Url()});
            // One error is enough for status 1, yet the findings go to the output stream and the
            // error stream stays empty: a check that finds something is not a tool that failed.
            EXPECT_EQ(run.status, 1) << run.err.toStdString();
            EXPECT_EQ(run.out, findings);
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        }
    }
    // The rule stated: a NodeId template finds the string layout's items, not the numeric one's;
    // the browse path rule finds both.
    const std::tuple<PlantServer*, const char*, const char*> rules[] = {
        {servers->strings.get(), "ns=1;s={item}", "1 error, 2 warnings"},
        {servers->numbers.get(), "ns=1;s={item}", "240 errors, 0 warnings"},
        {servers->numbers.get(), "path", "1 error, 2 warnings"},
    };
    for (const auto& [server, rule, counts] : rules) {
        const ToolRun run =
            RunTool({QStringLiteral("--check"), workbook, QStringLiteral("--defaults"), defaults,
                     QStringLiteral("--server"), server->Url(), QStringLiteral("--items"), QLatin1String(rule)});
        EXPECT_TRUE(run.out.endsWith(QStringLiteral(": %1\n").arg(QLatin1String(counts))))
            << rule << run.out.toStdString();
    }
}

TEST_F(BatchServerTest, FaultsAreClearMessagesWithStatusOneAndLeaveNoFile)
{
    // A server that stops at its third Browse request: started again for each run.
    std::unique_ptr<PlantServer> dying;
    // A server that has stopped cannot serve the next run, so each run gets a fresh one. The reset
    // comes first because the assignment alone would start the new server while the old one still
    // uses the same certificate folder. The URL is returned as the port may change.
    const auto startDying = [&] {
        dying.reset();
        dying = std::make_unique<PlantServer>(QStringList{QStringLiteral("--layout"), QStringLiteral("numeric"),
                                                          QStringLiteral("--exit-after-browses"), QStringLiteral("3")},
                                              ServerPki(QStringLiteral("batch-dying")));
        EXPECT_TRUE(dying->Failure().isEmpty()) << dying->Failure().toStdString();
        return dying->Url();
    };
    const QString dyingUrl = startDying();
    const QString nobody = QStringLiteral("opc.tcp://127.0.0.1:%1/plant").arg(PlantServer::FreePort());
    const QString password = dir.Write(QStringLiteral("password.txt"), "guess\n");
    // The plant's server trusted, then presenting another certificate.
    const QString trustedUrl = servers->strings->Url();
    const QString probe = dir.Path(QStringLiteral("probe.ini"));
    // Nothing is trusted in this test's home yet, so this run is refused and its message carries
    // the thumbprint. The first section call takes what follows the label, the second cuts that at
    // the end of the line; without the label the result is empty and the ASSERT stops the test.
    const ToolRun refused = RunTool({QStringLiteral("--browse"), trustedUrl, QStringLiteral("--security"),
                                     QStringLiteral("SignAndEncrypt"), probe});
    const QString thumbprint = refused.err.section(QStringLiteral("SHA-1 thumbprint: "), 1).section(u'\n', 0, 0);
    ASSERT_FALSE(thumbprint.isEmpty()) << refused.err.toStdString();
    // Two later cases build on this trust: the changed certificate is compared with it, and the
    // wrong password gets as far as the server's refusal, as a password goes only to a trusted
    // certificate.
    ASSERT_EQ(RunTool({QStringLiteral("--browse"), trustedUrl, QStringLiteral("--security"),
                       QStringLiteral("SignAndEncrypt"), QStringLiteral("--trust-server"), thumbprint, probe})
                  .status,
              0);
    QFile::remove(probe);

    const struct {
        const char* name;
        QString url;
        QStringList options;
        QString message;  // the start of what is printed
    } cases[] = {
        {"nothing listening",
         nobody,
         {},
         QStringLiteral("Cannot work with the OPC UA server at \"%1\": nothing is listening at 127.0.0.1 port %2")
             .arg(nobody, nobody.section(u':', 2).section(u'/', 0, 0))},
        {"stopped in the middle of the walk",
         dyingUrl,
         {},
         QStringLiteral("Cannot work with the OPC UA server at \"%1\": the server closed the connection")
             .arg(dyingUrl)},
        {"slower than the time-out",
         QStringLiteral("opc.tcp://127.0.0.1:%1").arg(servers->silent->Port()),
         {QStringLiteral("--timeout"), QStringLiteral("1")},
         QStringLiteral("Cannot work with the OPC UA server at \"opc.tcp://127.0.0.1:%1\": the server did not answer "
                        "within 1 seconds (BadTimeout; --timeout sets the time)")
             .arg(servers->silent->Port())},
        {"untrusted",
         servers->numbers->Url(),
         {QStringLiteral("--security"), QStringLiteral("SignAndEncrypt")},
         QStringLiteral("Cannot work with the OPC UA server at \"%1\": its certificate is not trusted")
             .arg(servers->numbers->Url())},
        {"changed certificate",
         servers->other->Url(),
         {QStringLiteral("--security"), QStringLiteral("SignAndEncrypt")},
         QStringLiteral("Cannot work with the OPC UA server at \"%1\": its certificate is not trusted; it differs from "
                        "the one trusted before (thumbprint %2).\nSubject: ")
             .arg(servers->other->Url(), thumbprint)},
        {"wrong password",
         trustedUrl,
         {QStringLiteral("--user"), QStringLiteral("operator"), QStringLiteral("--password-file"), password},
         QStringLiteral("Cannot work with the OPC UA server at \"%1\": it refused the user \"operator\" with that "
                        "password (BadUserAccessDenied)\n")
             .arg(trustedUrl)},
    };
    const QStringList before = dir.Entries();
    for (const auto& c : cases) {
        for (const bool check : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (check ? " (check)" : " (browse)"));
            const QString output = dir.Path(QStringLiteral("OPCTagsList.INI"));
            QString url = c.url;
            if (url == dyingUrl) url = startDying();
            QStringList arguments = check
                                        ? QStringList{QStringLiteral("--check"),    TagFile(QStringLiteral("TAG.xlsx")),
                                                      QStringLiteral("--defaults"), defaults,
                                                      QStringLiteral("--server"),   url}
                                        : QStringList{QStringLiteral("--browse"), url};
            arguments += c.options;
            if (!check) arguments << output;
            // Noted after TagFile has made its two files, so that the comparison below sees only
            // what the run itself adds or takes away.
            const QStringList files = dir.Entries();
            const ToolRun run = RunTool(arguments);
            EXPECT_EQ(run.status, 1);
            // The table's message holds the URL of the first dying server, which gives way to that
            // of the one started for this run. In the other cases the replacement finds nothing to
            // change.
            EXPECT_TRUE(run.err.startsWith(QString(c.message).replace(dyingUrl, url))) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_EQ(dir.Entries(), files);
            if (check) {
                // The next case needs this too: its browse is given OPCTagsList.INI as output, and
                // with that file already there the entries would look the same whether the run
                // left one or not.
                QFile::remove(dir.Path(QStringLiteral("TAG.xlsx")));
                QFile::remove(dir.Path(QStringLiteral("OPCTagsList.INI")));
            }
        }
    }
    EXPECT_EQ(dir.Entries(), before);
}

// Wrong usage gives status 2, where a fault of the server gives 1. The URL is that of a running
// server, so a refusal comes from the arguments and not from the connection.
TEST_F(BatchServerTest, WrongServerOptionsAreUsageErrors)
{
    // This file is not made beforehand. The cases that name it as the file to check or as the
    // password file therefore also need the options to be judged before a file is opened.
    const QString output = dir.Path(QStringLiteral("out.ini"));
    const QString url = servers->strings->Url();
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("--browse"), url, dir.Path(QStringLiteral("out.csv"))},
         "tagfilegen: the tag list file must end in \".ini\": "},
        {{QStringLiteral("--browse"), url}, "tagfilegen: expected OUTPUT.ini after --browse URL\n"},
        {{QStringLiteral("--browse"), QStringLiteral("http://plant:80"), output},
         "tagfilegen: \"http://plant:80\" is not an OPC UA endpoint: it does not start with opc.tcp://"},
        {{QStringLiteral("--browse"), url, QStringLiteral("--security"), QStringLiteral("Encrypt"), output},
         "tagfilegen: --security needs None, Sign or SignAndEncrypt, not \"Encrypt\"\n"},
        {{QStringLiteral("--browse"), url, QStringLiteral("--timeout"), QStringLiteral("soon"), output},
         "tagfilegen: --timeout needs seconds from 0 to 3600, not \"soon\"\n"},
        {{QStringLiteral("--browse"), url, QStringLiteral("--user"), QStringLiteral("operator"), output},
         "tagfilegen: the password of operator is needed: give --password-file FILE or set TAGFILEGEN_OPC_PASSWORD "
         "(a password is never taken on the command line)\n"},
        {{QStringLiteral("--browse"), url, QStringLiteral("--password-file"), output, output},
         "tagfilegen: --password-file needs --user\n"},
        {{QStringLiteral("--server"), url, output}, "tagfilegen: --server needs --check\n"},
        {{QStringLiteral("--from"), QStringLiteral("i=85"), output, output},
         "tagfilegen: --from needs --browse or --server\n"},
        {{QStringLiteral("--check"), output, QStringLiteral("--server"), url, QStringLiteral("--items"),
          QStringLiteral("ns=1;s=X")},
         "tagfilegen: --items needs auto, path or a NodeId holding {item}, not \"ns=1;s=X\"\n"},
        {{QStringLiteral("--browse"), url, QStringLiteral("--check"), output, output},
         "tagfilegen: --browse goes with --from, --tags, --defaults and the server options only\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(message))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(output));
}

}  // namespace
