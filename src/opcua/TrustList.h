#pragma once

#include "OpcUaError.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The user's trust list and own certificate under one PKI folder, in the layout OPC UA
// applications share: own/certs, own/private, trusted/certs, rejected/certs. Certificates are
// known by their SHA-1 thumbprint, the file name of each (THUMBPRINT.der).
class TrustList {
public:
    explicit TrustList(QString folder);

    const QString& Folder() const { return folder_; }

    // Whether the certificate (DER) is trusted.
    bool IsTrusted(const QByteArray& der) const;
    // Puts the certificate into trusted/ (and takes it out of rejected/).
    void Trust(const QByteArray& der) const;
    // Keeps a refused certificate in rejected/, where the user can look at it.
    void Reject(const QByteArray& der) const;
    // The facts of a trusted certificate with the same subject as `der`, when one differs from it.
    std::optional<CertificateFacts> TrustedWithSameSubject(const QByteArray& der) const;

    // The client's own certificate and private key (DER); empty when not made yet.
    struct Identity {
        QByteArray certificate;
        QByteArray privateKey;
    };
    Identity OwnIdentity() const;
    // Keeps a new identity; the key file is readable by the user only.
    void StoreOwnIdentity(const Identity& identity) const;

    QString OwnCertificatePath() const;
    QString OwnKeyPath() const;

private:
    QString folder_;
};

// The facts of a DER certificate; empty texts where it cannot be parsed.
CertificateFacts FactsOf(const QByteArray& der);
// "AB:CD:..." thumbprint of the DER bytes.
QString Thumbprint(const QByteArray& der);
// A thumbprint as the user may type it, in the form Thumbprint gives ("ab cd..." -> "AB:CD:...").
QString NormalisedThumbprint(const QString& text);

// The PKI folder in the user's data folder (~/.local/share/tagfilegen/pki).
QString DefaultPkiFolder();

// The trusted certificates' folder of DefaultPkiFolder as people are told of it, in the system's
// own form: "~/.local/share/tagfilegen/pki/trusted" on Linux, "%APPDATA%\tagfilegen\pki\trusted"
// on Windows (UserDataHomeAsNamed).
QString DefaultTrustedFolderAsNamed();
