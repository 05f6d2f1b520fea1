/*
 * Keeps certificates as DER files under one PKI folder, each named by the SHA-1 of its bytes, so a
 * certificate's path follows from its content and no index is needed. TrustList holds only the
 * folder's path: each question reads the disk afresh, and a change made there by another program
 * counts at once. Writing goes through WriteNew, which throws OpcUaError on failure, while reading
 * answers with empty bytes. The free functions below turn certificates and thumbprints into the
 * texts that are shown and compared.
 */
#include "TrustList.h"

#include "platform/DataFolders.h"

#include <mbedtls/sha1.h>
#include <mbedtls/x509_crt.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString CertsFolder(const QString& pki, const char* which)
{
    return pki + QLatin1Char('/') + QLatin1String(which) + QStringLiteral("/certs");
}

// The colons go because Windows does not allow them in file names: the 59 characters of a
// thumbprint become 40 hex digits and ".der".
QString FileName(const QByteArray& der) { return Thumbprint(der).remove(u':') + QStringLiteral(".der"); }

// A file that cannot be opened reads as empty, the same as an empty one; OwnIdentity relies on
// this to notice a missing half.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void WriteNew(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // NewOnly refuses a name that exists, so an earlier file must go first; the permissions also
    // apply only to a file the open itself creates.
    QFile::remove(path);
    QFile file(path);
    // The permissions are the file's from its making: a key is never readable by others, not even
    // for a moment.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw OpcUaError(
            QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

QString X509Time(const mbedtls_x509_time& t)
{
    return QDateTime(QDate(t.year, t.mon, t.day), QTime(t.hour, t.min, t.sec), Qt::UTC).toString(Qt::ISODate);
}
}  // namespace

TrustList::TrustList(QString folder) : folder_(std::move(folder)) {}

bool TrustList::IsTrusted(const QByteArray& der) const
{
    // The thumbprint only finds the file; the answer rests on comparing all its bytes.
    return ReadAll(CertsFolder(folder_, "trusted") + QLatin1Char('/') + FileName(der)) == der;
}

void TrustList::Trust(const QByteArray& der) const
{
    WriteNew(CertsFolder(folder_, "trusted") + QLatin1Char('/') + FileName(der), der,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Last, so that a failed write above throws while the rejected copy is still there.
    QFile::remove(CertsFolder(folder_, "rejected") + QLatin1Char('/') + FileName(der));
}

void TrustList::Reject(const QByteArray& der) const
{
    WriteNew(CertsFolder(folder_, "rejected") + QLatin1Char('/') + FileName(der), der,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

std::optional<CertificateFacts> TrustList::TrustedWithSameSubject(const QByteArray& der) const
{
    const CertificateFacts facts = FactsOf(der);
    const QDir trusted(CertsFolder(folder_, "trusted"));
    // Sorted by name, so with several matches the same one is returned each time.
    for (const QString& name : trusted.entryList({QStringLiteral("*.der")}, QDir::Files, QDir::Name)) {
        const QByteArray other = ReadAll(trusted.filePath(name));
        if (other == der) continue;
        CertificateFacts otherFacts = FactsOf(other);
        // Without the check for empty, two certificates that cannot be parsed would count as
        // having the same subject.
        if (!facts.subject.isEmpty() && otherFacts.subject == facts.subject) return otherFacts;
    }
    return std::nullopt;
}

QString TrustList::OwnCertificatePath() const { return folder_ + QStringLiteral("/own/certs/tagfilegen.der"); }
QString TrustList::OwnKeyPath() const { return folder_ + QStringLiteral("/own/private/tagfilegen.key"); }

TrustList::Identity TrustList::OwnIdentity() const
{
    Identity identity{ReadAll(OwnCertificatePath()), ReadAll(OwnKeyPath())};
    // One half without the other is of no use, so it counts as no identity.
    if (identity.certificate.isEmpty() || identity.privateKey.isEmpty()) return {};
    return identity;
}

void TrustList::StoreOwnIdentity(const Identity& identity) const
{
    QDir().mkpath(QFileInfo(OwnKeyPath()).absolutePath());
    // The folder is closed to other users before the key is written into it.
    QFile::setPermissions(QFileInfo(OwnKeyPath()).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    WriteNew(OwnKeyPath(), identity.privateKey, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WriteNew(OwnCertificatePath(), identity.certificate,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

CertificateFacts FactsOf(const QByteArray& der)
{
    CertificateFacts facts;
    facts.thumbprint = Thumbprint(der);
    mbedtls_x509_crt crt;
    mbedtls_x509_crt_init(&crt);
    // On a parse failure only the thumbprint is filled in, as it needs nothing but the bytes.
    if (mbedtls_x509_crt_parse_der(&crt, reinterpret_cast<const unsigned char*>(der.constData()),
                                   static_cast<size_t>(der.size())) == 0) {
        char subject[1024];
        // The call gives the length written or a negative error, so a subject too long for the
        // buffer stays empty.
        if (mbedtls_x509_dn_gets(subject, sizeof subject, &crt.subject) > 0) facts.subject = QString::fromUtf8(subject);
        facts.validFrom = X509Time(crt.valid_from);
        facts.validTo = X509Time(crt.valid_to);
    }
    mbedtls_x509_crt_free(&crt);
    return facts;
}

QString Thumbprint(const QByteArray& der)
{
    unsigned char digest[20];
    mbedtls_sha1_ret(reinterpret_cast<const unsigned char*>(der.constData()), static_cast<size_t>(der.size()), digest);
    QString text;
    for (unsigned char byte : digest) {
        if (!text.isEmpty()) text += u':';
        // Two digits with a leading zero, so byte 10 gives "0A" and each pair stays aligned.
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

// Drops all but letters and digits, then regroups: "ab cd:ef" becomes "ABCDEF", then "AB:CD:EF".
// Neither hex digits nor length are checked; an odd count leaves a single character in the last
// group.
QString NormalisedThumbprint(const QString& text)
{
    QString hex;
    for (QChar c : text) {
        if (c.isLetterOrNumber()) hex += c.toUpper();
    }
    QString pairs;
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        if (!pairs.isEmpty()) pairs += u':';
        pairs += hex.mid(i, 2);
    }
    return pairs;
}

QString DefaultPkiFolder() { return UserDataHome() + QStringLiteral("/" TFG_DATA_FOLDER_NAME "/pki"); }

QString DefaultTrustedFolderAsNamed()
{
    // No separator is added between the parts, so the first must end with its own.
    return UserDataHomeAsNamed() + QDir::toNativeSeparators(QStringLiteral(TFG_DATA_FOLDER_NAME "/pki/trusted"));
}
