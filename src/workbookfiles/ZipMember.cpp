/*
 * Reads one zip member out of an open archive piece by piece and passes the bytes, inflated where
 * needed, to a callback. The constructor decides whether and where the data can be read; a refusal
 * there is kept as the failure, so the first Next() already returns false. ReadZipMember repeats
 * Next() until it returns false, then tells an end from a failure and compares sizes.
 */
#include "ZipMember.h"

#include <algorithm>

namespace {

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;

}  // namespace

ZipMemberReader::ZipMemberReader(QFile& archive, const ZipDirectory::Entry& entry, qint64 pieceSize)
    : archive_(archive), left_(entry.compressedSize), pieceSize_(pieceSize)
{
    if (entry.method != kStored && entry.method != kDeflated) {
        Fail(QStringLiteral("it is stored by method %1, which is not read here").arg(entry.method));
        return;
    }
    const auto start = ZipDirectory::DataOffset(archive, entry);
    const auto fileSize = static_cast<uint64_t>(archive.size());
    // The start is checked first so that the subtraction cannot wrap, as adding two 64-bit values
    // from the archive could. In a file of 1000 bytes, data starting at 900 may take at most 100.
    if (!start || *start > fileSize || fileSize - *start < entry.compressedSize) {
        Fail(QStringLiteral("its data does not lie within the file"));
        return;
    }
    at_ = *start;
    if (entry.method == kDeflated) inflater_ = RawInflater::Make();
    piece_.resize(pieceSize_);
}

bool ZipMemberReader::Fail(QString reason)
{
    failure_ = std::move(reason);
    return false;
}

bool ZipMemberReader::Next(const Take& take)
{
    if (failure_ || ended_) return false;
    // A stored member gets here only when it is empty, since its last piece sets ended_ below.
    if (left_ == 0) {
        if (inflater_) return Fail(QStringLiteral("it ends before its data is complete"));
        ended_ = true;
        return false;
    }
    // With the default piece size, 150000 bytes are read as 65536, 65536 and 18928.
    const auto size = static_cast<qint64>(std::min<uint64_t>(left_, static_cast<uint64_t>(pieceSize_)));
    if (!archive_.seek(static_cast<qint64>(at_)) || archive_.read(piece_.data(), size) != size)
        return Fail(QStringLiteral("its data cannot be read"));
    at_ += static_cast<uint64_t>(size);
    left_ -= static_cast<uint64_t>(size);
    const QByteArrayView bytes(piece_.constData(), size);
    const auto count = [&](QByteArrayView inflated) {
        inflated_ += static_cast<uint64_t>(inflated.size());
        take(inflated);
    };
    if (!inflater_) {
        count(bytes);
        // The last piece returns false although its bytes were handed on.
        if (left_ == 0) ended_ = true;
        return !ended_;
    }
    const RawInflater::State state = inflater_->Feed(bytes, count);
    if (state == RawInflater::State::Damaged) return Fail(QStringLiteral("it does not inflate"));
    if (state == RawInflater::State::Ended) ended_ = true;
    return !ended_;
}

std::optional<QString> ReadZipMember(QFile& archive, const ZipDirectory::Entry& entry,
                                     const std::function<void(QByteArrayView)>& take, const WhileBusy& whileBusy)
{
    ZipMemberReader reader(archive, entry);
    while (reader.Next(take)) {
        if (whileBusy) whileBusy();
    }
    if (reader.Failure()) return reader.Failure();
    if (reader.Inflated() != entry.size)
        return QStringLiteral("it inflates to %1 bytes where its entry states %2")
            .arg(reader.Inflated())
            .arg(entry.size);
    return std::nullopt;
}
