#include "XlsxPackage.h"

#include "OpeningMemoryBound.h"
#include "ZipDirectory.h"
#include "ZipMember.h"

#include <zlib.h>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

QString Megabytes(qint64 bytes) { return QStringLiteral("%1 MB").arg(bytes >> 20); }

QString TooLargeInAll()
{
    return QStringLiteral(
               "its parts would inflate to more than the %1 that a workbook may take in all "
               "(the file is damaged or a zip bomb)")
        .arg(Megabytes(XlsxPackage::kMaxTotalSize));
}

QString FailsItsChecksum(const QString& name)
{
    return QStringLiteral("the file is damaged: part \"%1\" fails its checksum").arg(name);
}

// What is read of all parts together between two looks at the memory the reading takes.
constexpr qint64 kMemoryCheckStep = qint64{4} << 20;

// What the parts of one package share while they are read.
struct Reading {
    qint64 inflated = 0;  // by all parts so far
    qint64 nextMemoryCheck = 0;
    OpeningMemoryBound bound;
};

// The compressed bytes read at a time: small enough that what they inflate to (at most about a
// thousand times as much) stays a few megabytes, large enough to keep the inflater busy.
constexpr qint64 kCompressedPiece = 16 * 1024;

QString Damaged(const QString& name, const QString& reason)
{
    return QStringLiteral("the file is damaged (its part \"%1\": %2)").arg(name, reason);
}

// One part, inflated from the archive's bytes as QXmlStreamReader asks for it, and checked at its
// end against the CRC-32 and the size that its directory entry states. A failure is kept and
// reported as end of data; the reader's caller then asks CheckRead for the reason.
class PartDevice final : public QIODevice {
public:
    PartDevice(QFile& archive, const ZipDirectory::Entry& entry, QString name, Reading& reading)
        : member_(archive, entry, kCompressedPiece), entry_(entry), name_(std::move(name)), reading_(reading)
    {
        if (member_.Failure()) failure_ = Damaged(name_, *member_.Failure());
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return QIODevice::bytesAvailable() + static_cast<qint64>(entry_.size) - read_;
    }
    const QString& Failure() const { return failure_; }
    const QString& Name() const { return name_; }
    qint64 Claimed() const { return static_cast<qint64>(entry_.size); }
    // Takes back from the total what this device inflated.
    void Uncount()
    {
        reading_.inflated -= read_;
        read_ = 0;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!failure_.isEmpty()) return -1;
        if (maxSize <= 0) return 0;
        const qint64 want = std::min<qint64>(maxSize, 256 * 1024);
        // The last bytes are handed over only once the whole part is seen to be as stored, so
        // the part is inflated until more than this step is waiting, or it has ended.
        while (!member_.Ended() && Waiting() <= want) {
            if (!Inflate()) return -1;
        }
        const qint64 step = std::min(want, Waiting());
        if (step <= 0) return AsStated() ? 0 : Fail(FailsItsChecksum(name_));
        if (read_ + step > XlsxPackage::kMaxPartSize) return Fail(TooLarge());
        if (reading_.inflated + step > XlsxPackage::kMaxTotalSize) return Fail(TooLargeInAll());
        if (reading_.inflated >= reading_.nextMemoryCheck) {
            try {
                reading_.bound.Check();
            } catch (const WorkbookFileRefusal& refusal) {
                return Fail(refusal.Message());
            }
            reading_.nextMemoryCheck = reading_.inflated + kMemoryCheckStep;
        }
        const char* from = pending_.constData() + taken_;
        std::copy(from, from + step, data);
        taken_ += step;
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(data), static_cast<z_size_t>(step));
        read_ += step;
        reading_.inflated += step;
        if (member_.Ended() && Waiting() == 0 && !AsStated()) return Fail(FailsItsChecksum(name_));
        return step;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 Waiting() const { return pending_.size() - taken_; }

    // Reads the next piece of the part's data and adds what it inflates to to the bytes
    // waiting; false after a failure.
    bool Inflate()
    {
        if (taken_ > 0) {
            pending_.remove(0, taken_);
            taken_ = 0;
        }
        member_.Next([this](QByteArrayView inflated) { pending_.append(inflated); });
        if (member_.Failure()) return Refuse(Damaged(name_, *member_.Failure()));
        // More than the entry states is no part as stored; more than a part may take is refused
        // before it is held.
        if (member_.Inflated() > entry_.size) {
            if (member_.Inflated() > static_cast<uint64_t>(XlsxPackage::kMaxPartSize)) return Refuse(TooLarge());
            return Refuse(FailsItsChecksum(name_));
        }
        return true;
    }
    bool AsStated() const { return entry_.crc32 == crc_ && entry_.size == static_cast<uint64_t>(read_); }
    QString TooLarge() const
    {
        return QStringLiteral(
                   "the part \"%1\" would inflate to more than the %2 that a part may take "
                   "(the file is damaged or a zip bomb)")
            .arg(name_, Megabytes(XlsxPackage::kMaxPartSize));
    }
    qint64 Fail(QString reason)
    {
        failure_ = std::move(reason);
        return -1;
    }
    bool Refuse(QString reason)
    {
        Fail(std::move(reason));
        return false;
    }

    ZipMemberReader member_;
    ZipDirectory::Entry entry_;
    QString name_;
    Reading& reading_;
    QByteArray pending_;  // inflated, not yet handed over from taken_ on
    qint64 taken_ = 0;
    qint64 read_ = 0;
    uLong crc_ = crc32_z(0, nullptr, 0);
    QString failure_;
};

}  // namespace

struct XlsxPackage::Parts {
    explicit Parts(const QString& path)
        : archive(path), reading{0, 0, OpeningMemoryBound(static_cast<uint64_t>(QFileInfo(path).size()))}
    {}
    QFile archive;
    std::optional<ZipDirectory> directory;
    qint64 claimed = 0;  // what the parts opened so far claim to inflate to
    Reading reading;
};

XlsxPackage::XlsxPackage(const QString& path) : parts_(std::make_unique<Parts>(path))
{
    if (!parts_->archive.open(QIODevice::ReadOnly)) throw WorkbookFileRefusal(parts_->archive.errorString());
    parts_->directory = ZipDirectory::Read(path);
    if (!parts_->directory)
        throw WorkbookFileRefusal(
            QStringLiteral("the file is damaged (it is not a readable zip package: its directory cannot be read)"));
}

XlsxPackage::~XlsxPackage() = default;

namespace {
// The directory entry of the part (the first listed under its name, read as the name's segments
// without empty ones); nothing when the package has no such part.
std::optional<ZipDirectory::Entry> FindPart(const ZipDirectory& directory, const QString& name)
{
    const QString stored = name.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    if (stored.isEmpty()) return std::nullopt;
    const QList<ZipDirectory::Entry> entries = directory.Find(stored);
    if (entries.isEmpty()) return std::nullopt;
    // The hash lists the entries of one name last-read first.
    return entries.last();
}
// What the part claims to inflate to, refused beyond the bound for one part.
qint64 CheckedClaim(const ZipDirectory::Entry& part, const QString& name)
{
    if (part.size > static_cast<uint64_t>(XlsxPackage::kMaxPartSize))
        throw WorkbookFileRefusal(QStringLiteral("the part \"%1\" claims to inflate to %2 bytes, more than the %3 that "
                                                 "a part may take (the file is damaged or a zip bomb)")
                                      .arg(name)
                                      .arg(part.size)
                                      .arg(Megabytes(XlsxPackage::kMaxPartSize)));
    return static_cast<qint64>(part.size);
}
}  // namespace

void XlsxPackage::CheckClaims(const QStringList& names)
{
    qint64 claimed = parts_->claimed;
    for (const QString& name : names) {
        if (const auto part = FindPart(*parts_->directory, name)) claimed += CheckedClaim(*part, name);
        if (claimed > kMaxTotalSize) throw WorkbookFileRefusal(TooLargeInAll());
    }
}

std::unique_ptr<QIODevice> XlsxPackage::Open(const QString& name)
{
    const auto part = FindPart(*parts_->directory, name);
    if (!part) return nullptr;
    const qint64 claimed = CheckedClaim(*part, name);
    parts_->claimed += claimed;
    if (parts_->claimed > kMaxTotalSize) throw WorkbookFileRefusal(TooLargeInAll());
    auto device = std::make_unique<PartDevice>(parts_->archive, *part, name, parts_->reading);
    // A part stored where or how it cannot be read is refused before anything of it is read.
    CheckRead(*device);
    return device;
}

std::unique_ptr<QIODevice> XlsxPackage::Reopen(std::unique_ptr<QIODevice> device)
{
    auto* part = dynamic_cast<PartDevice*>(device.get());
    if (!part) throw std::logic_error("XlsxPackage::Reopen: not a part of this package");
    const QString name = part->Name();
    part->Uncount();
    parts_->claimed -= part->Claimed();
    device.reset();
    return Open(name);
}

void XlsxPackage::FinishRead(QIODevice& device)
{
    // A document may end before the last bytes of its part (spaces after the root element):
    // they are read too, so that the part's checksum is taken over all of it.
    char rest[4096];
    while (device.read(rest, sizeof rest) > 0) {
    }
    CheckRead(device);
}

void XlsxPackage::CheckRead(const QIODevice& device)
{
    const auto* part = dynamic_cast<const PartDevice*>(&device);
    if (part && !part->Failure().isEmpty()) throw WorkbookFileRefusal(part->Failure());
}
