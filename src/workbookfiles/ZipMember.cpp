#include "ZipMember.h"

#include "RawInflater.h"

#include <QtEndian>
#include <array>

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr qint64 kLocalHeaderSize = 30;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr qint64 kPieceSize = 64 * 1024;

// Where the member's data starts: after its local header, whose name and extra field may differ
// in length from the directory's.
std::optional<uint64_t> DataOffset(QFile& archive, const ZipDirectory::Entry& entry)
{
    const auto fileSize = static_cast<uint64_t>(archive.size());
    if (entry.localHeaderOffset > fileSize || fileSize - entry.localHeaderOffset < kLocalHeaderSize)
        return std::nullopt;
    if (!archive.seek(static_cast<qint64>(entry.localHeaderOffset))) return std::nullopt;
    std::array<uchar, kLocalHeaderSize> header{};
    if (archive.read(reinterpret_cast<char*>(header.data()), kLocalHeaderSize) != kLocalHeaderSize) return std::nullopt;
    if (qFromLittleEndian<uint32_t>(header.data()) != kLocalHeaderSignature) return std::nullopt;
    const uint64_t nameLength = qFromLittleEndian<uint16_t>(header.data() + 26);
    const uint64_t extraLength = qFromLittleEndian<uint16_t>(header.data() + 28);
    return entry.localHeaderOffset + kLocalHeaderSize + nameLength + extraLength;
}

}  // namespace

std::optional<QString> ReadZipMember(QFile& archive, const ZipDirectory::Entry& entry,
                                     const std::function<void(QByteArrayView)>& take, const WhileBusy& whileBusy)
{
    if (entry.method != kStored && entry.method != kDeflated)
        return QStringLiteral("it is stored by method %1, which is not read here").arg(entry.method);
    const auto start = DataOffset(archive, entry);
    const auto fileSize = static_cast<uint64_t>(archive.size());
    if (!start || *start > fileSize || fileSize - *start < entry.compressedSize)
        return QStringLiteral("its data does not lie within the file");
    if (!archive.seek(static_cast<qint64>(*start))) return QStringLiteral("its data cannot be read");

    const std::unique_ptr<RawInflater> inflater = entry.method == kDeflated ? RawInflater::Make() : nullptr;
    uint64_t inflated = 0;
    const auto count = [&](QByteArrayView piece) {
        inflated += static_cast<uint64_t>(piece.size());
        take(piece);
    };
    QByteArray piece(kPieceSize, Qt::Uninitialized);
    RawInflater::State state = RawInflater::State::NeedsMore;
    for (uint64_t left = entry.compressedSize; left > 0;) {
        const auto size = static_cast<qint64>(std::min<uint64_t>(left, kPieceSize));
        if (archive.read(piece.data(), size) != size) return QStringLiteral("its data cannot be read");
        left -= static_cast<uint64_t>(size);
        const QByteArrayView bytes(piece.constData(), size);
        if (!inflater) {
            count(bytes);
        } else {
            state = inflater->Feed(bytes, count);
            if (state == RawInflater::State::Damaged) return QStringLiteral("it does not inflate");
            if (state == RawInflater::State::Ended) break;
        }
        if (whileBusy) whileBusy();
    }
    if (inflater && state != RawInflater::State::Ended) return QStringLiteral("it ends before its data is complete");
    if (inflated != entry.size)
        return QStringLiteral("it inflates to %1 bytes where its entry states %2").arg(inflated).arg(entry.size);
    return std::nullopt;
}
