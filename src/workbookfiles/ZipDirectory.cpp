#include "ZipDirectory.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr qint64 kLocalHeaderSize = 30;
constexpr qint64 kEndSize = 22;
constexpr qint64 kMaxComment = 0xFFFF;

// Little-endian fields of a byte block, read with bounds: a read past the end gives nothing.
class Fields {
public:
    explicit Fields(QByteArrayView bytes, qsizetype at = 0) : bytes_(bytes), at_(at) {}
    Fields(QByteArray&&, qsizetype = 0) = delete;  // the fields would outlive their bytes
    bool Has(qsizetype count) const { return at_ >= 0 && count >= 0 && at_ <= bytes_.size() - count; }
    uint64_t Take(int width)
    {
        uint64_t value = 0;
        if (!Has(width)) {
            failed_ = true;
            return 0;
        }
        for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes_[at_ + i]);
        at_ += width;
        return value;
    }
    QByteArrayView TakeBytes(qsizetype count)
    {
        if (!Has(count)) {
            failed_ = true;
            return {};
        }
        const QByteArrayView taken = bytes_.sliced(at_, count);
        at_ += count;
        return taken;
    }
    void Skip(qsizetype count) { TakeBytes(count); }
    bool Failed() const { return failed_; }

private:
    QByteArrayView bytes_;
    qsizetype at_;
    bool failed_ = false;
};

struct DirectoryPlace {
    uint64_t entries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};

QByteArray ReadAt(QFile& file, uint64_t offset, uint64_t size)
{
    if (offset > static_cast<uint64_t>(file.size()) || size > static_cast<uint64_t>(file.size()) - offset) return {};
    if (!file.seek(static_cast<qint64>(offset))) return {};
    QByteArray bytes = file.read(static_cast<qint64>(size));
    return bytes.size() == static_cast<qsizetype>(size) ? bytes : QByteArray();
}

// Where the central directory lies, from the end record (and its zip64 form when the end
// record's fields overflow).
std::optional<DirectoryPlace> FindDirectory(QFile& file)
{
    const qint64 fileSize = file.size();
    if (fileSize < kEndSize) return std::nullopt;
    const qint64 tailSize = std::min(fileSize, kEndSize + kMaxComment);
    const qint64 tailStart = fileSize - tailSize;
    const QByteArray tail = ReadAt(file, static_cast<uint64_t>(tailStart), static_cast<uint64_t>(tailSize));
    if (tail.isEmpty()) return std::nullopt;
    // The last end record whose comment reaches no further than the file.
    for (qsizetype at = tail.size() - kEndSize; at >= 0; --at) {
        Fields end(tail, at);
        if (end.Take(4) != kEndSignature) continue;
        end.Skip(6);  // disk numbers, entries on this disk
        DirectoryPlace place{end.Take(2), end.Take(4), end.Take(4)};
        const uint64_t comment = end.Take(2);
        if (end.Failed() || static_cast<uint64_t>(at) + kEndSize + comment > static_cast<uint64_t>(tail.size()))
            continue;
        if (place.entries != 0xFFFF && place.size != 0xFFFFFFFF && place.offset != 0xFFFFFFFF) return place;
        // Zip64: a locator stands just before the end record.
        const qint64 endAt = tailStart + at;
        if (endAt < 20) return std::nullopt;
        const QByteArray locatorBytes = ReadAt(file, static_cast<uint64_t>(endAt - 20), 20);
        Fields locator(locatorBytes);
        if (locator.Take(4) != kZip64LocatorSignature) return std::nullopt;
        locator.Skip(4);
        const uint64_t zip64EndAt = locator.Take(8);
        const QByteArray zip64Bytes = ReadAt(file, zip64EndAt, 56);
        Fields zip64(zip64Bytes);
        if (zip64.Take(4) != kZip64EndSignature) return std::nullopt;
        zip64.Skip(8 + 2 + 2 + 4 + 4 + 8);  // record size, versions, disk numbers, entries on this disk
        place = {zip64.Take(8), zip64.Take(8), zip64.Take(8)};
        if (zip64.Failed()) return std::nullopt;
        return place;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ZipDirectory> ZipDirectory::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto place = FindDirectory(file);
    if (!place) return std::nullopt;
    // The directory lies within the file, so reading it takes no more than the file's size.
    const QByteArray bytes = ReadAt(file, place->offset, place->size);
    if (bytes.size() != static_cast<qsizetype>(place->size)) return std::nullopt;

    ZipDirectory directory;
    Fields entry(bytes);
    for (uint64_t i = 0; i < place->entries; ++i) {
        if (entry.Take(4) != kEntrySignature) return std::nullopt;
        entry.Skip(6);  // versions, flags
        Entry stated;
        stated.method = static_cast<uint16_t>(entry.Take(2));
        entry.Skip(4);  // time and date
        stated.crc32 = static_cast<uint32_t>(entry.Take(4));
        stated.compressedSize = entry.Take(4);
        stated.size = entry.Take(4);
        const auto nameLength = static_cast<qsizetype>(entry.Take(2));
        const auto extraLength = static_cast<qsizetype>(entry.Take(2));
        const auto commentLength = static_cast<qsizetype>(entry.Take(2));
        entry.Skip(8);  // disk, attributes
        stated.localHeaderOffset = entry.Take(4);
        const QByteArrayView name = entry.TakeBytes(nameLength);
        Fields extra(entry.TakeBytes(extraLength));
        entry.Skip(commentLength);
        if (entry.Failed()) return std::nullopt;
        // The zip64 extra field holds, in this order, those of the size, the compressed size and
        // the local header's offset whose 32-bit fields overflowed.
        constexpr uint64_t kOverflowed = 0xFFFFFFFF;
        while ((stated.size == kOverflowed || stated.compressedSize == kOverflowed ||
                stated.localHeaderOffset == kOverflowed) &&
               extra.Has(4)) {
            const uint64_t id = extra.Take(2);
            const auto length = static_cast<qsizetype>(extra.Take(2));
            Fields field(extra.TakeBytes(length));
            if (id != 0x0001) continue;
            for (uint64_t* value : {&stated.size, &stated.compressedSize, &stated.localHeaderOffset})
                if (*value == kOverflowed) *value = field.Take(8);
            if (field.Failed()) return std::nullopt;
            break;
        }
        QByteArray key = name.toByteArray();
        while (key.startsWith('/')) key.remove(0, 1);
        directory.entries_.insert(key, stated);
    }
    return directory;
}

std::optional<uint64_t> ZipDirectory::DataOffset(QFile& archive, const Entry& entry)
{
    const QByteArray bytes = ReadAt(archive, entry.localHeaderOffset, kLocalHeaderSize);
    Fields header(bytes);
    if (header.Take(4) != kLocalHeaderSignature) return std::nullopt;
    header.Skip(22);  // versions, flags, method, time and date, checksum, sizes
    const uint64_t nameLength = header.Take(2);
    const uint64_t extraLength = header.Take(2);
    if (header.Failed()) return std::nullopt;
    return entry.localHeaderOffset + kLocalHeaderSize + nameLength + extraLength;
}
