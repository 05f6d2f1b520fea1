#include "PlantServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
QString ServerFolder()
{
    const QString source = qEnvironmentVariable("TFG_SOURCE_DIR", QStringLiteral(TFG_PLANT_SOURCE_DIR));
    return source + QStringLiteral("/tests/opcua/server");
}

// Under wine the server runs natively: wine starts a Linux program as it finds it.
QString NodeProgram()
{
#ifdef _WIN32
    const QString node = qEnvironmentVariable("TFG_NODE", QStringLiteral("Z:/usr/bin/node"));
    return QFileInfo::exists(node) ? node : QString();
#else
    return QStandardPaths::findExecutable(QStringLiteral("node"));
#endif
}

// node-opcua makes the server's certificate on its first start, which takes a few seconds.
constexpr int kStartMs = 90000;
}  // namespace

std::optional<QString> PlantServer::Missing()
{
    if (NodeProgram().isEmpty()) return QStringLiteral("Node (node) is not installed: scripts/install-deps.sh --test");
    if (!QFileInfo::exists(ServerFolder() + QStringLiteral("/node_modules/node-opcua")))
        return QStringLiteral("node-opcua is not installed in %1: scripts/install-deps.sh --test").arg(ServerFolder());
    return std::nullopt;
}

int PlantServer::FreePort()
{
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    // The system hands out a free port; it is closed again at once for the server to take.
    const auto s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
#ifdef _WIN32
        int length = sizeof address;
#else
        socklen_t length = sizeof address;
#endif
        if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) port = ntohs(address.sin_port);
    }
#ifdef _WIN32
    closesocket(s);
    WSACleanup();
#else
    close(s);
#endif
    return port;
}

PlantServer::PlantServer(QStringList options, QString pkiFolder)
{
    if (const std::optional<QString> missing = Missing()) {
        failure_ = *missing;
        return;
    }
    // A port taken meanwhile by another test's server: another one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreePort();
        process_ = std::make_unique<QProcess>();
        process_->setWorkingDirectory(ServerFolder());
        process_->setProcessChannelMode(QProcess::SeparateChannels);
        QStringList arguments{ServerFolder() + QStringLiteral("/plant.js"), QStringLiteral("--port"),
                              QString::number(port_), QStringLiteral("--pki"), pkiFolder};
        arguments += options;
#ifdef _WIN32
        // Under wine the Linux server's output does not reach this program: it says it is ready in
        // a file, and stops when another file appears (or after ten minutes, whatever happens).
        // In the build folder, a path that the server and this program read alike.
        const QString control =
            qEnvironmentVariable("TFG_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/opcua-control");
        QDir().mkpath(control);
        readyFile_ = control + QStringLiteral("/ready-%1").arg(port_);
        stopFile_ = control + QStringLiteral("/stop-%1").arg(port_);
        QFile::remove(readyFile_);
        QFile::remove(stopFile_);
        arguments << QStringLiteral("--ready-file") << readyFile_ << QStringLiteral("--stop-file") << stopFile_
                  << QStringLiteral("--max-seconds") << QStringLiteral("600");
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->setStandardErrorFile(QProcess::nullDevice());
#endif
        process_->start(NodeProgram(), arguments);
        if (!process_->waitForStarted(30000)) {
            failure_ = QStringLiteral("node did not start: ") + process_->errorString();
            return;
        }
        QByteArray out;
        const QDeadlineTimer deadline(kStartMs);
#ifdef _WIN32
        while (!deadline.hasExpired() && !out.contains("ready")) {
            QFile ready(readyFile_);
            if (ready.open(QIODevice::ReadOnly)) out = ready.readAll();
            if (!out.contains("ready")) QThread::msleep(100);
        }
#else
        while (!deadline.hasExpired() && process_->state() == QProcess::Running && !out.contains("ready")) {
            process_->waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
            out += process_->readAllStandardOutput();
        }
#endif
        if (out.contains("ready")) {
            failure_.clear();
            return;
        }
        failure_ = QStringLiteral("the OPC UA test server did not start: ") +
                   QString::fromUtf8(process_->readAllStandardError()).right(2000);
        Stop();
    }
}

PlantServer::~PlantServer() { Stop(); }

QString PlantServer::Url() const { return QStringLiteral("opc.tcp://127.0.0.1:%1/plant").arg(port_); }

qint64 PlantServer::ProcessId() const { return process_ ? process_->processId() : 0; }

void PlantServer::Stop()
{
    if (!process_) return;
#ifdef _WIN32
    if (!stopFile_.isEmpty()) {
        QFile stop(stopFile_);
        stop.open(QIODevice::WriteOnly);
        stop.close();
        // The server looks for the file five times a second.
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && QFile::exists(readyFile_)) QThread::msleep(50);
        QFile::remove(stopFile_);
        // Wine never tells a Windows program that a Linux child has ended, so the process object
        // would wait for it in vain when destroyed: it is let go instead.
        (void)process_.release();
        return;
    }
#endif
    if (process_->state() != QProcess::NotRunning) {
        process_->closeWriteChannel();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}
