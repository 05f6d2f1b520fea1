/*
 * Splits a workbook stream into records and reads values that spread over several of them,
 * throwing BiffDamage where a length runs past the bytes present. The cursor hands out views into
 * the stream; a record from Next and those from NextContinues can together feed a
 * BiffContinuedReader. That reader keeps a record index, a position inside the record and the
 * bytes left in all, and these must change in step, since its checks rest on the total.
 */
#include "BiffRecordReader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t kContinue = 0x003C;
constexpr uint32_t kHeaderSize = 4;
}  // namespace

QString DescribeRecord(const BiffRecord& record)
{
    return QStringLiteral("record 0x%1 at offset %2")
        .arg(QString::number(record.id, 16).toUpper().rightJustified(4, u'0'))
        .arg(record.offset);
}

void RequireSize(const BiffRecord& record, uint32_t size)
{
    if (record.size < size) throw BiffDamage(DescribeRecord(record) + QStringLiteral(" is truncated"));
}

double ReadF64(const uint8_t* p)
{
    // The caller has made sure of 8 bytes. They are joined low half first and copied as bits, so p
    // needs no alignment.
    const uint64_t bits = static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

BiffRecordCursor::BiffRecordCursor(const QByteArray& stream, uint32_t offset, uint32_t end)
    : bytes_(reinterpret_cast<const uint8_t*>(stream.constData())),
      streamSize_(static_cast<uint32_t>(stream.size())),
      size_(std::min(end, streamSize_)),
      offset_(offset)
{}

int BiffRecordCursor::PeekId() const
{
    // The first test guards the unsigned subtraction, which would wrap when the offset lies past
    // the end.
    if (offset_ >= size_ || size_ - offset_ < kHeaderSize) return -1;
    return ReadU16(bytes_ + offset_);
}

BiffRecord BiffRecordCursor::Next()
{
    if (offset_ >= size_ || size_ - offset_ < kHeaderSize) {
        // Tells a part that ends too early from a stream that does. With 100 bytes, an end of 50
        // and an offset of 48, the header fits the stream but not the part, so it overlaps; at
        // offset 98 it is truncated.
        if (offset_ < streamSize_ && streamSize_ - offset_ >= kHeaderSize)
            throw BiffDamage(
                QStringLiteral("the record at offset %1 overlaps another part of the stream").arg(offset_));
        throw BiffDamage(QStringLiteral("the record header at offset %1 is truncated").arg(offset_));
    }
    BiffRecord record;
    record.id = ReadU16(bytes_ + offset_);
    record.size = ReadU16(bytes_ + offset_ + 2);
    record.offset = offset_;
    if (record.size > size_ - offset_ - kHeaderSize) {
        if (record.size <= streamSize_ - offset_ - kHeaderSize)
            throw BiffDamage(DescribeRecord(record) + QStringLiteral(" overlaps another part of the stream"));
        throw BiffDamage(DescribeRecord(record) + QStringLiteral(" is truncated"));
    }
    record.data = bytes_ + offset_ + kHeaderSize;
    offset_ += kHeaderSize + record.size;
    return record;
}

std::vector<BiffRecord> BiffRecordCursor::NextContinues()
{
    // Stops at another id or at fewer than 4 bytes without throwing, but a CONTINUE whose data
    // runs over the end throws in Next.
    std::vector<BiffRecord> records;
    while (PeekId() == kContinue) records.push_back(Next());
    return records;
}

BiffContinuedReader::BiffContinuedReader(std::vector<BiffRecord> records, uint32_t skip) : records_(std::move(records))
{
    for (const auto& record : records_) remaining_ += record.size;
    // A skip equal to the first record's size is allowed: the next read then moves on to the
    // following record.
    if (records_.empty() || skip > records_.front().size) Truncated();
    position_ = skip;
    remaining_ -= skip;
}

void BiffContinuedReader::Truncated() const
{
    // Names the record where the data began, not the one that ran out.
    BiffRecord first;
    if (!records_.empty()) first = records_.front();
    throw BiffDamage(DescribeRecord(first) + QStringLiteral(" is truncated"));
}

uint8_t BiffContinuedReader::U8()
{
    if (remaining_ == 0) Truncated();
    // A byte remains, so a record further on holds it.
    while (position_ >= records_[index_].size) {
        ++index_;
        position_ = 0;
    }
    --remaining_;
    return records_[index_].data[position_++];
}

uint16_t BiffContinuedReader::U16()
{
    // Read in separate statements, because the low byte must come first and one expression would
    // not fix the order. The two bytes may lie in different records.
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
}

uint32_t BiffContinuedReader::U32()
{
    const uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
}

void BiffContinuedReader::Skip(uint64_t count)
{
    // Checked and deducted up front, so the loop is sure to find its bytes. With 10 bytes left in
    // this record, skipping 15 takes 10 here and 5 from the next.
    if (count > remaining_) Truncated();
    remaining_ -= count;
    while (count > 0) {
        const uint32_t available = records_[index_].size - position_;
        if (available == 0) {
            ++index_;
            position_ = 0;
            continue;
        }
        const auto step = static_cast<uint32_t>(std::min<uint64_t>(count, available));
        position_ += step;
        count -= step;
    }
}

void BiffContinuedReader::EnterNextRecord()
{
    if (index_ + 1 >= records_.size()) Truncated();
    ++index_;
    position_ = 0;
}

QString BiffContinuedReader::Characters(uint32_t count, bool twoBytes)
{
    QString text;
    // A character takes at least one byte, so a false count reserves no more than the bytes left.
    text.reserve(static_cast<qsizetype>(std::min<uint64_t>(count, remaining_)));
    while (count > 0) {
        const BiffRecord* record = &records_[index_];
        if (position_ >= record->size) {
            // The characters carry on in the next record, after its option flags byte.
            EnterNextRecord();
            record = &records_[index_];
            if (record->size == 0) Truncated();
            // The width can change midway: of 5 one-byte characters, 3 may end this record and the
            // other 2 follow as 4 bytes. The flags byte counts as read, hence the position of 1
            // and the deduction.
            twoBytes = (record->data[0] & 0x01) != 0;
            position_ = 1;
            --remaining_;
            continue;
        }
        const uint32_t available = record->size - position_;
        const uint32_t fit = std::min(count, twoBytes ? available / 2 : available);
        // Happens when one byte is left for a two-byte character. With 5 bytes available, two
        // characters take 4, and the next pass throws if more are due.
        if (fit == 0) throw BiffDamage(DescribeRecord(*record) + QStringLiteral(" splits a two-byte character"));
        const uint8_t* p = record->data + position_;
        if (twoBytes) {
            for (uint32_t i = 0; i < fit; ++i) text.append(QChar(ReadU16(p + 2 * i)));
        } else {
            text.append(QLatin1String(reinterpret_cast<const char*>(p), fit));
        }
        const uint32_t used = twoBytes ? 2 * fit : fit;
        position_ += used;
        remaining_ -= used;
        count -= fit;
    }
    return text;
}

QString BiffContinuedReader::UnicodeString()
{
    const uint16_t count = U16();
    const uint8_t flags = U8();
    return Characters(count, (flags & 0x01) != 0);
}
