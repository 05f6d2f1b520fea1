#include "XlsxPackage.h"

#include "GsfHandles.h"
#include "OpeningMemoryBound.h"
#include "ZipDirectory.h"
#include "platform/LibraryFileName.h"

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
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

// One part, inflated as QXmlStreamReader asks for it, and checked at its end against the CRC-32
// and the size that the package's directory states for it. A failure is kept and reported as
// end of data; the reader's caller then asks CheckRead for the reason.
class PartDevice final : public QIODevice {
public:
    PartDevice(GsfPtr<GsfInput> input, QString name, qint64 claimed, QList<ZipDirectory::Entry> stated,
               Reading& reading)
        : input_(std::move(input)),
          name_(std::move(name)),
          claimed_(claimed),
          stated_(std::move(stated)),
          reading_(reading)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + gsf_input_remaining(input_.get()); }
    const QString& Failure() const { return failure_; }
    const QString& Name() const { return name_; }
    qint64 Claimed() const { return claimed_; }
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
        const gsf_off_t left = gsf_input_remaining(input_.get());
        if (left <= 0 || maxSize <= 0) return 0;
        const qint64 step = std::min<qint64>({maxSize, left, 256 * 1024});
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
        if (!gsf_input_read(input_.get(), static_cast<size_t>(step), reinterpret_cast<guint8*>(data)))
            return Fail(QStringLiteral("the file is damaged (its part \"%1\" cannot be inflated)").arg(name_));
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(data), static_cast<z_size_t>(step));
        read_ += step;
        reading_.inflated += step;
        // The last bytes are handed over only once the whole part is seen to be as stored.
        if (gsf_input_remaining(input_.get()) <= 0 && !AsStated()) return Fail(FailsItsChecksum(name_));
        return step;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool AsStated() const
    {
        return std::any_of(stated_.begin(), stated_.end(), [this](const ZipDirectory::Entry& entry) {
            return entry.crc32 == crc_ && entry.size == static_cast<uint64_t>(read_);
        });
    }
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

    GsfPtr<GsfInput> input_;
    QString name_;
    qint64 claimed_;
    QList<ZipDirectory::Entry> stated_;
    Reading& reading_;
    qint64 read_ = 0;
    uLong crc_ = crc32_z(0, nullptr, 0);
    QString failure_;
};

}  // namespace

struct XlsxPackage::Parts {
    explicit Parts(const QString& path)
        : reading{0, 0, OpeningMemoryBound(static_cast<uint64_t>(QFileInfo(path).size()))}
    {}
    GsfPtr<GsfInput> file;
    GsfPtr<GsfInfile> zip;
    std::optional<ZipDirectory> directory;
    qint64 claimed = 0;  // what the parts opened so far claim to inflate to
    Reading reading;
};

XlsxPackage::XlsxPackage(const QString& path) : parts_(std::make_unique<Parts>(path))
{
    InitGsf();
    const QByteArray localPath = LibraryFileName(path);
    GError* error = nullptr;
    parts_->file.reset(gsf_input_stdio_new(localPath.constData(), &error));
    if (!parts_->file) throw WorkbookFileRefusal(TakeGsfError(error, localPath));
    parts_->zip.reset(gsf_infile_zip_new(parts_->file.get(), &error));
    if (!parts_->zip)
        throw WorkbookFileRefusal(QStringLiteral("the file is damaged (it is not a readable zip package: %1)")
                                      .arg(TakeGsfError(error, localPath)));
    parts_->directory = ZipDirectory::Read(path);
    if (!parts_->directory)
        throw WorkbookFileRefusal(
            QStringLiteral("the file is damaged (it is not a readable zip package: its directory cannot be read)"));
}

XlsxPackage::~XlsxPackage() = default;

namespace {
GsfInput* FindPart(GsfInfile* zip, const QString& name)
{
    std::vector<QByteArray> segments;
    for (const QString& segment : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.push_back(segment.toUtf8());
    if (segments.empty()) return nullptr;
    std::vector<const char*> names;
    for (const QByteArray& segment : segments) names.push_back(segment.constData());
    names.push_back(nullptr);
    GsfPtr<GsfInput> input(gsf_infile_child_by_aname(zip, names.data()));
    if (!input) return nullptr;
    // A folder of the archive is no part.
    if (GSF_IS_INFILE(input.get()) && gsf_infile_num_children(GSF_INFILE(input.get())) >= 0) return nullptr;
    return input.release();
}
// What the part claims to inflate to, refused beyond the bound for one part.
gsf_off_t CheckedClaim(GsfInput* part, const QString& name)
{
    const gsf_off_t claimed = gsf_input_size(part);
    if (claimed < 0 || claimed > XlsxPackage::kMaxPartSize)
        throw WorkbookFileRefusal(QStringLiteral("the part \"%1\" claims to inflate to %2 bytes, more than the %3 that "
                                                 "a part may take (the file is damaged or a zip bomb)")
                                      .arg(name)
                                      .arg(static_cast<qint64>(claimed))
                                      .arg(Megabytes(XlsxPackage::kMaxPartSize)));
    return claimed;
}
}  // namespace

void XlsxPackage::CheckClaims(const QStringList& names)
{
    qint64 claimed = parts_->claimed;
    for (const QString& name : names) {
        GsfPtr<GsfInput> input(FindPart(parts_->zip.get(), name));
        if (input) claimed += CheckedClaim(input.get(), name);
        if (claimed > kMaxTotalSize) throw WorkbookFileRefusal(TooLargeInAll());
    }
}

std::unique_ptr<QIODevice> XlsxPackage::Open(const QString& name)
{
    GsfPtr<GsfInput> input(FindPart(parts_->zip.get(), name));
    if (!input) return nullptr;

    const gsf_off_t claimed = CheckedClaim(input.get(), name);
    // The part must be listed under its name, with the size it claims.
    QList<ZipDirectory::Entry> stated = parts_->directory->Find(name);
    stated.removeIf(
        [claimed](const ZipDirectory::Entry& entry) { return entry.size != static_cast<uint64_t>(claimed); });
    if (stated.isEmpty()) throw WorkbookFileRefusal(FailsItsChecksum(name));
    parts_->claimed += claimed;
    if (parts_->claimed > kMaxTotalSize) throw WorkbookFileRefusal(TooLargeInAll());
    return std::make_unique<PartDevice>(std::move(input), name, claimed, std::move(stated), parts_->reading);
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
