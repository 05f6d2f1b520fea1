// The OPC UA benchmark: the batch tool browsing a plant of 10,000 loops into a tag list and
// checking a 10,000-tag TAG file against it, each beside the same work done by a small
// node-opcua client script (tests/opcua/server/peer.js), in one run, against one server. Prints
// the median wall and processor times, the peak resident memory of each client, and the
// server's own processor time during each run (its share of the work).
//
//   build/bin/tagfilegen-opcua-bench [--loops N] [--runs N]

#include "ChildRun.h"
#include "support/PlantServer.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The server's user and system time so far, from /proc.
double ServerCpuSeconds(qint64 pid)
{
    // The counters grow over the life of the process, so a caller takes the difference of two
    // readings. A process that cannot be read gives 0.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The command's name stands in brackets and may itself hold spaces or brackets, so the split
    // begins after the last one. State, the 3rd field of the line, is then index 0, which puts
    // user time (14th) at 11 and system time (15th) at 12.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    // The kernel counts in clock ticks: at 100 ticks a second, 200 + 50 ticks are 2.5 s.
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What one command gave over its runs: one entry per run in each vector, the highest peak of the
// runs, and the answer of the last run that printed one.
struct Figures {
    std::vector<double> wall, cpu, server;
    long peakKb = 0;
    std::string output;
};

// Takes its own copy, so the caller's order of runs survives the sort. An even count gives the
// upper of the two middle values: of four, the third smallest.
double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the command `runs` times, one after the other, and reads the server's clock just before and
// after each, so the server's share also holds whatever else it did in that time.
Figures Measure(const std::vector<std::string>& argv, qint64 serverPid, int runs)
{
    Figures figures;
    for (int i = 0; i < runs; ++i) {
        const double before = ServerCpuSeconds(serverPid);
        const ChildResult result = RunChild(argv);
        figures.server.push_back(ServerCpuSeconds(serverPid) - before);
        figures.wall.push_back(result.seconds);
        figures.cpu.push_back(result.cpuSeconds);
        figures.peakKb = std::max(figures.peakKb, result.peakKb);
        // The script's answer is its "result: " line; node-opcua logs around it.
        const size_t at = result.output.find("result: ");
        // The 8 is the length of "result: ". In "result: 5 tags" with its line end at 14, the text
        // starts at 8 and is 14 - 0 - 8 = 6 characters long. Without a line end the length is huge
        // and substr stops at the end of the output.
        if (at != std::string::npos)
            figures.output = result.output.substr(at + 8, result.output.find('\n', at) - at - 8);
        // A status of 1 passes without a message; a higher one is reported, but the run's times
        // still count.
        if (result.exitStatus > 1)
            std::fprintf(stderr, "%s ended with status %d\n", argv[0].c_str(), result.exitStatus);
    }
    return figures;
}

void PrintRow(const char* what, const Figures& f)
{
    // The widths here must match the heading and the rule line in main: a column of 38 with a
    // space on each side needs 40 dashes. The peak comes in KB, so 51200 prints as 50.0.
    std::printf("| %-38s | %7.3f | %7.3f | %9.3f | %8.1f |\n", what, Median(f.wall), Median(f.cpu), Median(f.server),
                static_cast<double>(f.peakKb) / 1024.0);
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int loops = 10000;
    int runs = 3;
    // Options come in pairs of name and value; a last argument without a value is ignored, and so
    // is an unknown pair.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--loops") loops = std::atoi(argv[i + 1]);
        // At least one run is made, so that --runs 0 or a text that is no number still gives
        // medians.
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (const std::optional<QString> missing = PlantServer::Missing()) {
        std::fprintf(stderr, "%s\n", qPrintable(*missing));
        return 1;
    }
    // Declared before the server, so it is destroyed after it: the folder with the server's pki
    // data outlives the server.
    const QTemporaryDir work;
    const QString bin = QCoreApplication::applicationDirPath();
    // Set before the server and the clients start, since a child process takes over the
    // environment as it is at its start.
    qputenv("XDG_DATA_HOME", work.filePath(QStringLiteral("home")).toUtf8());
    std::printf("Starting the plant of %d loops...\n", loops);
    std::fflush(stdout);
    PlantServer server({QStringLiteral("--loops"), QString::number(loops), QStringLiteral("--areas"),
                        QStringLiteral("10"), QStringLiteral("--security"), QStringLiteral("none")},
                       work.filePath(QStringLiteral("pki")));
    if (!server.Failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Failure()));
        return 1;
    }
    const std::string url = server.Url().toStdString();
    const std::string tool = (bin + QStringLiteral("/tagfilegen")).toStdString();
    const std::string node = QStandardPaths::findExecutable(QStringLiteral("node")).toStdString();
    // The environment variable wins over the source folder compiled in.
    const std::string peer = (qEnvironmentVariable("TFG_SOURCE_DIR", QStringLiteral(TFG_SOURCE_DIR)) +
                              QStringLiteral("/tests/opcua/server/peer.js"))
                                 .toStdString();
    const std::string list = work.filePath(QStringLiteral("OPCTagsList.INI")).toStdString();
    const std::string tagFile = work.filePath(QStringLiteral("TAG.xlsx")).toStdString();

    // The order of the steps matters: this browse writes the tag list, the TAG file is made from
    // that list, and the two checks below read the TAG file and the list.
    const Figures browse = Measure({tool, "--browse", url, "--from", "Objects/Plant", list}, server.ProcessId(), runs);
    const Figures browsePeer = Measure({node, peer, "browse", url}, server.ProcessId(), runs);
    // Made outside Measure, so its time is in none of the rows.
    if (RunChild({tool, list, tagFile}).exitStatus != 0) {
        std::fprintf(stderr, "the TAG file of the browsed list could not be made\n");
        return 1;
    }
    const Figures check = Measure({tool, "--check", tagFile, "--server", url}, server.ProcessId(), runs);
    const Figures checkPeer = Measure({node, peer, "check", url, list}, server.ProcessId(), runs);

    std::printf("\n%d loops, medians of %d runs; the server is node-opcua on 127.0.0.1\n\n", loops, runs);
    std::printf("| %-38s | %7s | %7s | %9s | %8s |\n", "work", "wall s", "cpu s", "server s", "peak MB");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(40, '-').c_str(), std::string(9, '-').c_str(),
                std::string(9, '-').c_str(), std::string(11, '-').c_str(), std::string(10, '-').c_str());
    PrintRow("browse into a tag list, tagfilegen", browse);
    PrintRow("browse, node-opcua client script", browsePeer);
    PrintRow("check a TAG file's items, tagfilegen", check);
    PrintRow("read the same items, node-opcua script", checkPeer);
    // A ratio below 1 means tagfilegen took less time: 1.5 s against 3.0 s prints 0.50. The floor
    // of 1e-9 keeps a median of 0 from dividing by zero.
    std::printf("\ntagfilegen's browse against the script's: %.2f of its wall time; check: %.2f\n",
                Median(browse.wall) / std::max(1e-9, Median(browsePeer.wall)),
                Median(check.wall) / std::max(1e-9, Median(checkPeer.wall)));
    std::printf("The script found %s; and read %s.\n", browsePeer.output.c_str(), checkPeer.output.c_str());
    return 0;
}
