#include "ZipMember.h"

#include "RawInflater.h"

#include <algorithm>

namespace {

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr qint64 kPieceSize = 64 * 1024;

}  // namespace

std::optional<QString> ReadZipMember(QFile& archive, const ZipDirectory::Entry& entry,
                                     const std::function<void(QByteArrayView)>& take, const WhileBusy& whileBusy)
{
    if (entry.method != kStored && entry.method != kDeflated)
        return QStringLiteral("it is stored by method %1, which is not read here").arg(entry.method);
    const auto start = ZipDirectory::DataOffset(archive, entry);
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
