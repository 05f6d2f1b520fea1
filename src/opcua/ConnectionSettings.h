#pragma once

#include <QString>
#include <cstdint>

enum class SecurityMode { None, Sign, SignAndEncrypt };

// Where and how to reach a server. The password lives here only while a connection is made; it
// is never written anywhere.
struct ConnectionSettings {
    QString url;  // opc.tcp://HOST:PORT[/PATH]
    SecurityMode mode = SecurityMode::None;
    // A policy's short name ("Basic256Sha256"); empty: the strongest one the server offers for
    // the mode.
    QString policy;
    QString user;  // empty: anonymous
    QString password;
    // Each request's time-out, and the connection's; a plant network over a slow link or a
    // gateway in front of a busy server answers within it.
    int timeoutMs = kDefaultTimeoutMs;
    // The trust list and the client's own certificate: pki/own, pki/trusted, pki/rejected.
    QString pkiFolder;
    // A server certificate's thumbprint the user has just said to trust (any case, with or
    // without ":"); it joins the trust list when the server presents it.
    QString trustThumbprint;
    // The references a Browse asks for per node in one answer; more come by continuation points.
    // A server may give fewer.
    uint32_t referencesPerNode = 1000;

    static constexpr int kDefaultTimeoutMs = 30000;
};

// The mode's name as OPC UA tools write it ("SignAndEncrypt").
QString SecurityModeName(SecurityMode mode);
// The mode a name gives (case does not count); false for any other name.
bool ParseSecurityMode(const QString& name, SecurityMode& mode);
