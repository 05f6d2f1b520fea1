// The OPC UA client against the tests' node-opcua plant on 127.0.0.1: endpoints, trust, users,
// the walk for tags, look-ups and reads, the job that runs them, cancelling.

#include "opcua/Endpoint.h"
#include "opcua/OpcClient.h"
#include "opcua/OpcJob.h"
#include "opcua/OpcUaError.h"
#include "opcua/TagListFromServer.h"
#include "opcua/TagWalk.h"
#include "opcua/TrustList.h"
#include "support/NeedsPlantServer.h"
#include "support/PlantServer.h"
#include "support/QStringPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// One URL and what is to come of it. A null host selects the refusal branch, which looks only at
// the reason; an accepted URL leaves the reason null.
struct EndpointCase {
    const char* url;
    const char* host;  // nullptr: refused
    int port;
    const char* path;
    const char* why;  // the refusal's reason
};

TEST(EndpointTest, TakesUrlsApartAndRefusesOthersSayingWhy)
{
    // The accepted URLs show that the scheme's case does not matter, that an IPv6 address loses
    // its brackets ("[::1]" gives "::1") and that a missing path gives an empty one. The refused
    // ports 0 and 70000 lie on either side of the range 1 to 65535.
    const EndpointCase cases[] = {
        {"opc.tcp://127.0.0.1:4840", "127.0.0.1", 4840, "", nullptr},
        {"opc.tcp://plant-gw.example:48010/OPCUA/Server", "plant-gw.example", 48010, "/OPCUA/Server", nullptr},
        {"OPC.TCP://[::1]:4841/plant", "::1", 4841, "/plant", nullptr},
        {"http://127.0.0.1:4840", nullptr, 0, nullptr, "it does not start with opc.tcp://"},
        {"opc.tcp://127.0.0.1", nullptr, 0, nullptr, "it names no port"},
        {"opc.tcp://:4840", nullptr, 0, nullptr, "it names no host"},
        {"opc.tcp://host:0", nullptr, 0, nullptr, "the port is not a number from 1 to 65535"},
        {"opc.tcp://host:70000", nullptr, 0, nullptr, "the port is not a number from 1 to 65535"},
        {"opc.tcp://[::1:4840", nullptr, 0, nullptr, "the IPv6 address has no closing \"]\""},
    };
    for (const EndpointCase& c : cases) {
        SCOPED_TRACE(c.url);
        const QString url = QString::fromLatin1(c.url);
        if (c.host != nullptr) {
            const Endpoint endpoint = ParseEndpoint(url);
            EXPECT_EQ(endpoint.host, QLatin1String(c.host));
            EXPECT_EQ(endpoint.port, c.port);
            EXPECT_EQ(endpoint.path, QLatin1String(c.path));
        } else {
            // ADD_FAILURE records the failure without leaving the test, so the rest of the table
            // still runs after a URL is wrongly accepted.
            try {
                ParseEndpoint(url);
                ADD_FAILURE() << "accepted";
            } catch (const OpcUaError& e) {
                EXPECT_EQ(e.Message(),
                          QStringLiteral("\"%1\" is not an OPC UA endpoint: %2 (opc.tcp://HOST:PORT[/PATH] is)")
                              .arg(url, QLatin1String(c.why)));
            }
        }
    }
}

TEST(ThumbprintTest, AcceptsTheFormsUsersTypeAndNamesTagListRefusals)
{
    // Blanks, colons and case are the user's to choose: the 12 hex digits are put into capitals
    // and parted anew into six pairs.
    EXPECT_EQ(NormalisedThumbprint(QStringLiteral("8b8f4c7e c7:60")), QStringLiteral("8B:8F:4C:7E:C7:60"));
    // The well-known test value for the SHA-1 of "abc": 20 bytes, so 20 pairs parted by colons.
    EXPECT_EQ(Thumbprint(QByteArray("abc")),
              QStringLiteral("A9:99:3E:36:47:06:81:6A:BA:3E:25:71:78:50:C2:6C:9C:D0:D8:9D"));
    // An empty reason means that a tag list can hold the name. The name of two blanks has blanks
    // at an end as well, yet expects "the name is blank", so that check has to come first. The
    // last name passes because Windows-1252 holds both ä and €.
    const std::pair<const char16_t*, const char*> names[] = {
        {u"FIC101", ""},
        {u"FIC\u67711", "Windows-1252 cannot hold the name"},
        {u" FIC900 ", "the name has blanks at an end, which a tag list drops"},
        {u"  ", "the name is blank"},
        {u"A\tB", "the name holds a control character"},
        {u"[Tarvelo OPCTags List]", "the name is the tag list's header line"},
        {u"Zähler-€", ""},
    };
    for (const auto& [name, why] : names)
        EXPECT_EQ(TagListRefusal(QString::fromUtf16(name)), QLatin1String(why))
            << QString::fromUtf16(name).toStdString();
    // In Windows-1252 ä is the single byte E4, not two bytes as in UTF-8. A hex escape takes all
    // the hex digits that follow it, and this one ends in the right place because h is not one.
    EXPECT_EQ(TagListFileBytes({QStringLiteral("FIC101"), QStringLiteral("Zähler")}),
              QByteArray("[Tarvelo OPCTags List]\r\nFIC101\r\nZ\xe4hler\r\n"));
}

// One server for the tests below: the string layout with the decoys, security None and
// SignAndEncrypt, anonymous users and "operator".
class OpcClientTest : public ::testing::Test {
protected:
    // Runs once, before the first test. Without the plant server both pointers stay null, so SetUp
    // has its check for that ahead of the lines that use them.
    static void SetUpTestSuite()
    {
        if (PlantServer::Missing()) return;
        server_ =
            new PlantServer({QStringLiteral("--decoys"), QStringLiteral("--user"), QStringLiteral("operator:s3cret")},
                            ServerPki(QStringLiteral("client-test")));
        // A server sparing with continuation points: one per session, three references a node.
        sparing_ = new PlantServer({QStringLiteral("--decoys"), QStringLiteral("--max-continuation-points"),
                                    QStringLiteral("1"), QStringLiteral("--max-references-per-node"),
                                    QStringLiteral("3"), QStringLiteral("--security"), QStringLiteral("none")},
                                   ServerPki(QStringLiteral("client-sparing")));
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
        delete sparing_;
        sparing_ = nullptr;
    }
    static QString ServerPki(const QString& name)
    {
        // Kept in the build folder: the server makes its certificate once, not at every run.
        return qEnvironmentVariable("TFG_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/opcua-pki/") + name;
    }

    void SetUp() override
    {
        TFG_NEEDS_PLANT_SERVER();
        ASSERT_TRUE(server_->Failure().isEmpty()) << server_->Failure().toStdString();
        ASSERT_TRUE(sparing_->Failure().isEmpty()) << sparing_->Failure().toStdString();
    }

    // The default argument is evaluated at each call, so it sees the server that SetUpTestSuite
    // started. The pki folder lies in the test's own folder: the clients of one test share their
    // trust list, and the next test starts without it.
    ConnectionSettings Settings(const PlantServer* server = server_) const
    {
        ConnectionSettings settings;
        settings.url = server->Url();
        settings.pkiFolder = dir_.Path(QStringLiteral("pki"));
        settings.timeoutMs = 20000;
        return settings;
    }

    // Tries a connection and gives the error's message; the constructor connects, so nothing more
    // has to be called. The fixed text stands for success, which lets a test compare either
    // outcome as a string. A refused certificate has to arrive as an OpcUaError too, since a test
    // below reads its message through here.
    static QString Failure(const ConnectionSettings& settings)
    {
        try {
            OpcClient client(settings);
        } catch (const OpcUaError& e) {
            return e.Message();
        }
        return QStringLiteral("(connected)");
    }

    static PlantServer* server_;
    static PlantServer* sparing_;
    TempDir dir_;
};

PlantServer* OpcClientTest::server_ = nullptr;
PlantServer* OpcClientTest::sparing_ = nullptr;

// The walk's tag names, sorted.
QStringList SortedNames(const TagWalkResult& walk)
{
    // Sorted because the walk goes area by area while PlantTags counts straight up; with three
    // digits in each number, text order is number order. Repeats are kept, so a loop listed twice
    // fails the comparison.
    QStringList names;
    for (const FoundTag& tag : walk.tags) names << tag.name;
    std::sort(names.begin(), names.end());
    return names;
}

QStringList PlantTags()
{
    QStringList expected;
    for (int i = 101; i <= 120; ++i) expected << QStringLiteral("FIC%1").arg(i);
    return expected;
}

// Cancels its walk at the first progress it hears, which a Browse tells after its first answer.
class CancelAtFirstReport : public JobContext {
public:
    const std::atomic<bool>& CancelFlag() const override { return cancel; }
    void Report(const JobProgress&) override { cancel = true; }
    // Public, since the test hands its address to the client and clears it to use the session
    // again.
    std::atomic<bool> cancel{false};
};

TEST_F(OpcClientTest, WalkFindsEveryLoopOnceEndsOnTheCycleAndNamesTheDecoys)
{
    // Whoever limits the references of an answer, continuation points bring the rest; a server
    // out of them for the session refuses nodes, which are browsed again.
    const struct {
        const char* what;
        const PlantServer* server;
        uint32_t referencesPerNode;
    } cases[] = {
        {"all references in one answer", server_, 1000},
        {"the client asks for two a node", server_, 2},
        {"the server gives three a node and holds one point", sparing_, 1000},
        {"both", sparing_, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionSettings settings = Settings(c.server);
        settings.referencesPerNode = c.referencesPerNode;
        OpcClient client(settings);
        // TagListRefusal is the rule for names: a name for which it gives a reason goes to leftOut
        // with that reason, and not to tags. The nullptr after it means that no job listens for
        // progress.
        const TagWalkResult walk = WalkForTags(client, client.Resolve(QStringLiteral("Objects/Plant")),
                                               QStringLiteral("PV"), TagListRefusal, nullptr);
        EXPECT_EQ(SortedNames(walk), PlantTags());  // NOLOOP1 holds no PV
        EXPECT_EQ(walk.leftOut, QStringList({QStringLiteral("\"FIC\u67711\": Windows-1252 cannot hold the name"),
                                             QStringLiteral("\" FIC900 \": the name has blanks at an end, which a "
                                                            "tag list drops")}));
        EXPECT_EQ(walk.duplicates, QStringList{QStringLiteral("FIC101")});
        // The same number in all four cases: a node that is answered in pieces, or refused and
        // browsed again, counts once.
        EXPECT_EQ(walk.nodesBrowsed, 26);
    }
}

TEST_F(OpcClientTest, AWalkCancelledAmidContinuationPointsReleasesThemAndTheSessionWalksOn)
{
    ConnectionSettings settings = Settings(sparing_);
    // With two references an answer, an area of ten loops cannot be told at once, so the server
    // still holds a continuation point when the first report sets the flag.
    settings.referencesPerNode = 2;
    CancelAtFirstReport context;
    OpcClient client(settings, &context.cancel);
    const NodeIdText area = client.Resolve(QStringLiteral("Objects/Plant/Area1"));
    // The cancelled walk has to release that point on its way out. This server has one for the
    // session, and a point left behind would be missing from the next walk.
    EXPECT_THROW(WalkForTags(client, area, QStringLiteral("PV"), nullptr, &context), OpcUaCancelled);
    // The client keeps the address of this flag, and its next request would end as cancelled too
    // if it stayed set.
    context.cancel = false;
    // The plant tells here how many points are held. It is asked over the same session, as
    // continuation points belong to a session.
    EXPECT_EQ(client.Read({QStringLiteral("ns=1;s=ContinuationPointsHeld")})[0].text, QStringLiteral("0"));
    // The server's one point is free again for the next walk of the session.
    const TagWalkResult walk = WalkForTags(client, client.Resolve(QStringLiteral("Objects/Plant")),
                                           QStringLiteral("PV"), TagListRefusal, nullptr);
    EXPECT_EQ(SortedNames(walk), PlantTags());
}

TEST_F(OpcClientTest, ResolvesNodeIdsAndBrowsePathsAndReadsWithEachItemsStatus)
{
    OpcClient client(Settings());
    // Resolve takes both forms: a browse path becomes the NodeId at its end, and a NodeId comes
    // back unchanged. The unknown NodeId below is refused with a status, so a NodeId is looked up
    // on the server as well.
    EXPECT_EQ(client.Resolve(QStringLiteral("Objects/Plant/Area2")), QStringLiteral("ns=1;s=Area2"));
    EXPECT_EQ(client.Resolve(QStringLiteral("ns=1;s=Plant")), QStringLiteral("ns=1;s=Plant"));
    const std::pair<const char*, const char*> wrong[] = {
        {"Objects/Plant/Area9", "it has no node at the browse path \"Objects/Plant/Area9\" (nothing named \"Area9\")"},
        {"ns=1;s=Nowhere", "it has no node ns=1;s=Nowhere (BadNodeIdUnknown)"},
    };
    for (const auto& [text, why] : wrong) {
        try {
            client.Resolve(QLatin1String(text));
            ADD_FAILURE() << text;
        } catch (const OpcUaError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot work with the OPC UA server at \"%1\": %2")
                                       .arg(server_->Url(), QLatin1String(why)));
        }
    }
    // In turn a number, a text where a number belongs, an item that cannot be read and one that
    // does not exist. Read does not throw for the bad ones: the answers come in the order asked,
    // each with its own status.
    const std::vector<NodeValue> values =
        client.Read({QStringLiteral("ns=1;s=FIC101.PV.EUHI"), QStringLiteral("ns=1;s=FIC103.PV.EUHI"),
                     QStringLiteral("ns=1;s=FIC104.OP.LOLIM"), QStringLiteral("ns=1;s=FIC102.OP.HILIM")});
    ASSERT_EQ(values.size(), 4u);
    EXPECT_TRUE(values[0].isNumber);
    EXPECT_EQ(values[0].text, QStringLiteral("100"));
    EXPECT_FALSE(values[1].isNumber);
    EXPECT_EQ(values[1].text, QStringLiteral("high"));
    EXPECT_EQ(values[2].statusName, QStringLiteral("BadNotReadable"));
    EXPECT_EQ(values[3].statusName, QStringLiteral("BadNodeIdUnknown"));
    // Each path starts at a node and names the steps below it. The result keeps the order of the
    // paths and holds nullopt for one that leads nowhere: HILIM of FIC102 is the item that Read
    // found unknown.
    const std::vector<std::optional<NodeIdText>> paths =
        client.Translate({{QStringLiteral("ns=1;s=FIC101"), {QStringLiteral("PV"), QStringLiteral("EUHI")}},
                          {QStringLiteral("ns=1;s=FIC102"), {QStringLiteral("OP"), QStringLiteral("HILIM")}}});
    EXPECT_EQ(paths[0], std::optional<NodeIdText>(QStringLiteral("ns=1;s=FIC101.PV.EUHI")));
    EXPECT_EQ(paths[1], std::nullopt);
}

TEST_F(OpcClientTest, AnUnknownCertificateIsRefusedWithItsFactsUntilTrustedByThumbprint)
{
    ConnectionSettings settings = Settings();
    settings.mode = SecurityMode::SignAndEncrypt;
    QString thumbprint;
    try {
        OpcClient client(settings);
        FAIL() << "connected to an untrusted server";
    } catch (const UntrustedServerError& e) {
        thumbprint = e.Facts().thumbprint;
        EXPECT_TRUE(e.Facts().subject.contains(QLatin1String("CN="))) << e.Facts().subject.toStdString();
        EXPECT_FALSE(e.Facts().validTo.isEmpty());
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot work with the OPC UA server at \"%1\": its "
                                                          "certificate is not trusted.\nSubject: ")
                                               .arg(server_->Url())))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\nSHA-1 thumbprint: ") + thumbprint));
    }
    // The refused certificate is kept under its thumbprint without the colons, "A9:99:3E" giving
    // "A9993E". The thumbprint is copied first because remove changes the string it is called on,
    // and the colons are still there for the next step.
    const QString rejected = settings.pkiFolder + QStringLiteral("/rejected/certs/") +
                             QString(thumbprint).remove(u':') + QStringLiteral(".der");
    EXPECT_TRUE(QFileInfo::exists(rejected));
    // Trusted once, by its thumbprint as a user types it, it is remembered.
    settings.trustThumbprint = thumbprint.toLower().remove(u':');
    {
        // Constructing the client is the whole step: it connects, stores the trust and clears the
        // rejected copy. The block ends this connection before the next client is made.
        OpcClient trusted(settings);
    }
    EXPECT_FALSE(QFileInfo::exists(rejected));
    // Without the thumbprint the next connection can rest only on what was stored in the pki
    // folder.
    settings.trustThumbprint.clear();
    OpcClient remembered(settings);
    EXPECT_FALSE(remembered.Read({QStringLiteral("ns=1;s=FIC101.PV")})[0].text.isEmpty());
#ifndef _WIN32
    // The client's own key, made on the first connection, is the user's alone.
    EXPECT_EQ(QFile::permissions(settings.pkiFolder + QStringLiteral("/own/private/tagfilegen.key")),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
#endif
}

TEST_F(OpcClientTest, FailuresNameTheUrlAndTheCause)
{
    // A password goes only to a certificate the user trusts, even on a channel without security,
    // where the password is encrypted with the server's certificate alone.
    ConnectionSettings untrustedUser = Settings();
    // A folder of its own keeps this refused attempt apart from the one that the cases below
    // share.
    untrustedUser.pkiFolder = dir_.Path(QStringLiteral("pki-of-a-user"));
    untrustedUser.user = QStringLiteral("operator");
    untrustedUser.password = QStringLiteral("s3cret");
    const QString refusal = Failure(untrustedUser);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Cannot work with the OPC UA server at \"%1\": its certificate is "
                                                  "not trusted.\nSubject: ")
                                       .arg(untrustedUser.url)))
        << refusal.toStdString();
    const QString thumbprint = refusal.section(QStringLiteral("SHA-1 thumbprint: "), 1).section(u'\n', 0, 0);
    ASSERT_FALSE(thumbprint.isEmpty());

    ConnectionSettings wrongPassword = Settings();
    wrongPassword.user = QStringLiteral("operator");
    wrongPassword.password = QStringLiteral("guess");
    // This trust is stored in the shared folder although the password is then refused. The last
    // connection of the test gives no thumbprint and relies on it, so this case has to run before
    // that one.
    wrongPassword.trustThumbprint = thumbprint;
    ConnectionSettings sign = Settings();
    sign.mode = SecurityMode::Sign;
    ConnectionSettings nobody = Settings();
    nobody.url = QStringLiteral("opc.tcp://127.0.0.1:%1/plant").arg(PlantServer::FreePort());
    ConnectionSettings unresolved = Settings();
    // The top-level name "invalid" is reserved for names that do not exist, so the look-up has to
    // fail.
    unresolved.url = QStringLiteral("opc.tcp://no-such-host.invalid:4840");
    // A server for users alone: the session without security is refused, saying why.
    const PlantServer usersOnly({QStringLiteral("--no-anonymous"), QStringLiteral("--security"), QStringLiteral("none"),
                                 QStringLiteral("--user"), QStringLiteral("operator:s3cret")},
                                ServerPki(QStringLiteral("client-users-only")));
    ASSERT_TRUE(usersOnly.Failure().isEmpty()) << usersOnly.Failure().toStdString();
    const ConnectionSettings anonymous = Settings(&usersOnly);
    const std::pair<ConnectionSettings, QString> cases[] = {
        {wrongPassword, QStringLiteral("it refused the user \"operator\" with that password (BadUserAccessDenied)")},
        {sign, QStringLiteral("it does not offer security mode Sign; it offers None, SignAndEncrypt (Basic256Sha256)")},
        {nobody, QStringLiteral("nothing is listening at 127.0.0.1 port %1 (BadConnectionRejected)")
                     .arg(nobody.url.section(u':', 2).section(u'/', 0, 0))},
        {unresolved, QStringLiteral("the name \"no-such-host.invalid\" is not resolved to an address")},
        {anonymous, QStringLiteral("it offers no anonymous session with security mode None")},
    };
    for (const auto& [settings, cause] : cases) {
        EXPECT_EQ(Failure(settings),
                  QStringLiteral("Cannot work with the OPC UA server at \"%1\": %2").arg(settings.url, cause));
    }
    ConnectionSettings user = Settings();
    user.user = QStringLiteral("operator");
    user.password = QStringLiteral("s3cret");
    EXPECT_EQ(Failure(user), QStringLiteral("(connected)"));  // trusted by the wrong password's run
}

TEST_F(OpcClientTest, AJobTellsItsProgressAndEndAndStopsWhenCancelled)
{
    // The job's functions write to these by reference, so they are declared outside its block and
    // outlive it. The test reads them only after Wait.
    std::vector<JobProgress> progress;
    std::exception_ptr end;
    TagWalkResult walk;
    const ConnectionSettings settings = Settings();
    {
        OpcJob job(
            [&](JobContext& context) {
                OpcClient client(settings, &context.CancelFlag());
                // i=85 is the standard NodeId of the Objects folder, so this walk starts above the
                // plant. The client takes the cancel flag and the walk takes the context, to which
                // it reports.
                walk = WalkForTags(client, QStringLiteral("i=85"), QStringLiteral("PV"), nullptr, &context);
            },
            [&](const JobProgress& p) { progress.push_back(p); }, [&](const std::exception_ptr& e) { end = e; });
        job.Wait();
        EXPECT_TRUE(job.Ended());
    }
    EXPECT_FALSE(end);
    // 20 loops and 2 refused names make 22; FIC101 is found twice but counts once.
    EXPECT_EQ(walk.tags.size(), 22u);  // with the two names a tag list refuses: no rule was given
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().done, walk.nodesBrowsed);
    EXPECT_TRUE(progress.back().text.contains(QStringLiteral("22 tags found")));

    // Cancelled while it runs: it ends with OpcUaCancelled at its next request.
    std::atomic<bool> cancelled{false};
    {
        OpcJob job(
            [&](JobContext& context) {
                OpcClient client(settings, &context.CancelFlag());
                WalkForTags(client, QStringLiteral("i=85"), QStringLiteral("PV"), nullptr, &context);
            },
            [&](const JobProgress&) {}, [&](const std::exception_ptr& e) { end = e; });
        // Comes at once, perhaps before the client has connected. The client has the flag from its
        // construction on, so the job is expected to end with OpcUaCancelled at either stage.
        job.Cancel();
        job.Wait();
        try {
            // Rethrowing a null exception_ptr is undefined, so an end without an error is left to
            // the check below. An exception of another type passes this catch and fails the test.
            if (end) std::rethrow_exception(end);
        } catch (const OpcUaCancelled&) {
            cancelled = true;
        }
    }
    EXPECT_TRUE(cancelled);
}

}  // namespace
