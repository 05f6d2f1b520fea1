#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The tests' OPC UA server (tests/opcua/server/plant.js, node-opcua) as a child process on
// 127.0.0.1, on a port of its own with a PKI folder of its own; it is stopped when this object
// goes (its standard input closed, then killed if it lingers), so no test leaves it running.
// The options are plant.js's ("--layout", "numeric", "--decoys", ...).
class PlantServer {
public:
    explicit PlantServer(QStringList options, QString pkiFolder);
    ~PlantServer();
    PlantServer(const PlantServer&) = delete;
    PlantServer& operator=(const PlantServer&) = delete;

    // Empty when the server is up; else why it could not start.
    const QString& Failure() const { return failure_; }
    QString Url() const;
    int Port() const { return port_; }
    qint64 ProcessId() const;
    // Stops it now (as the destructor does).
    void Stop();

    // Why no server can start here (Node or the installed node-opcua missing), or nothing.
    static std::optional<QString> Missing();
    // A port on 127.0.0.1 that nothing listens on at the moment.
    static int FreePort();

private:
    std::unique_ptr<QProcess> process_;
#ifdef _WIN32
    QString readyFile_;
    QString stopFile_;
#endif
    int port_ = 0;
    QString failure_;
};
