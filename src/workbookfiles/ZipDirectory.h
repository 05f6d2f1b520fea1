#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

// What a zip archive's central directory states about each member: its CRC-32 and the size it
// inflates to, and where and how its data is stored. The one reading of a zip archive here: the
// .xlsx package (XlsxPackage) and the check of a saved .xlsx file (XlsxPackageCheck) find their
// parts in it and read them with ReadZipMember or the same inflater, checking each part against
// what its entry states.
class ZipDirectory {
public:
    struct Entry {
        uint32_t crc32 = 0;
        uint64_t size = 0;
        uint16_t method = 0;  // 0 stored, 8 deflated
        uint64_t compressedSize = 0;
        uint64_t localHeaderOffset = 0;  // where the member's local header starts
    };

    // Reads the directory of the archive at `path`; nothing when there is no readable one
    // (the archive is damaged, or no zip archive at all).
    static std::optional<ZipDirectory> Read(const QString& path);

    // The entries listed under the member's name (as stored, without a leading '/'): one, or
    // several when a damaged archive lists the name more than once.
    QList<Entry> Find(const QString& name) const { return entries_.values(name.toUtf8()); }

    // Where the member's data starts in the open archive: after its local header, whose name and
    // extra field may differ in length from the directory's. Nothing when no local header stands
    // where the entry says.
    static std::optional<uint64_t> DataOffset(QFile& archive, const Entry& entry);

private:
    QMultiHash<QByteArray, Entry> entries_;
};
