#pragma once

#include "platform/Exception.h"

#include <QString>

// A failure to talk to an OPC UA server: the message names the endpoint's URL and the cause.
class OpcUaError : public Exception {
public:
    using Exception::Exception;
};

// What a certificate shows a person deciding whether to trust it.
struct CertificateFacts {
    QString subject;
    QString validFrom;  // ISO dates, UTC
    QString validTo;
    QString thumbprint;  // SHA-1 of the DER form, as hex pairs joined by ":"
};

// The server's certificate is not in the user's trust list (or differs from the one trusted
// before): nothing was exchanged beyond the handshake.
class UntrustedServerError : public OpcUaError {
public:
    UntrustedServerError(const QString& message, CertificateFacts facts) : OpcUaError(message), facts_(std::move(facts))
    {}
    const CertificateFacts& Facts() const { return facts_; }

private:
    CertificateFacts facts_;
};

// The work was cancelled by the user before it ended.
class OpcUaCancelled : public OpcUaError {
public:
    OpcUaCancelled() : OpcUaError(QStringLiteral("Cancelled.")) {}
};
