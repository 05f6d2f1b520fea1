#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Writes zip archives for the reader's tests, with full control over what the archive's
// directory claims: an .xlsx package is a zip archive of parts.
class ZipArchive {
public:
    // A deflated member. `claimedSize`, when given, is the inflated size that the headers state
    // instead of the true one.
    ZipArchive& Add(const QString& name, const QByteArray& bytes, std::optional<uint32_t> claimedSize = {});
    // A member stored as it is, not deflated.
    ZipArchive& AddStored(const QString& name, const QByteArray& bytes);
    // A deflated member of `size` zero bytes, made without holding them all (a zip bomb).
    ZipArchive& AddZeros(const QString& name, uint64_t size);
    // A deflated member of `head`, `count` times `unit`, then `tail`, made without holding it
    // all (a small file that holds a great many cells).
    ZipArchive& AddRepeated(const QString& name, const QByteArray& head, const QByteArray& unit, uint64_t count,
                            const QByteArray& tail);
    // Replaces the bytes of the member added last under `name` by `altered` (of the same size),
    // keeping the checksum and size stated for the old ones: a part altered after its checksum
    // was taken.
    ZipArchive& AlterAfterChecksum(const QString& name, const QByteArray& altered);
    QByteArray Bytes() const;

private:
    struct Member {
        QByteArray name;
        QByteArray deflated;  // the stored bytes, for a member not deflated
        uint16_t method = 8;  // deflated; 0 for stored
        uint32_t crc = 0;
        uint32_t size = 0;
    };
    std::vector<Member> members_;
};

// A small sound package: the root's relationships, a workbook part listing `sheets` (name,
// part) in order with its relationships, and the given parts. Relationship ids are "rId1"...
// in the order of `sheets`; a shared strings part, when given, gets "rIdS".
struct SheetPart {
    QString name;
    QString target;  // relative to xl/, as the workbook's relationships give it
    QString type = QStringLiteral("worksheet");
};
ZipArchive Package(const std::vector<SheetPart>& sheets, const std::vector<std::pair<QString, QByteArray>>& parts,
                   const QString& sharedStringsTarget = {});

// A worksheet part whose <sheetData> holds the given XML.
QByteArray WorksheetXml(const QByteArray& sheetData);
// A shared strings part holding the given <si> items.
QByteArray SharedStringsXml(const QByteArray& items);
