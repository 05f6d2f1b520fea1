#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Reading the records of a BIFF8 workbook stream. Every length and count read from the stream
// is checked against the bytes that are really there before it is used.

// The stream breaks the rules of the format. The text says where and how, without the path:
// the workbook reader adds that.
class BiffDamage : public Exception {
public:
    using Exception::Exception;
};

// One record as it lies in the stream: a view into the stream's bytes.
struct BiffRecord {
    uint16_t id = 0;
    uint32_t offset = 0;  // of the record header, from the start of the stream
    const uint8_t* data = nullptr;
    uint16_t size = 0;
};

// "record 0x00FC at offset 1234", the way every damage text names a record.
QString DescribeRecord(const BiffRecord& record);

// Throws BiffDamage "record ... is truncated" unless the record holds at least `size` bytes.
void RequireSize(const BiffRecord& record, uint32_t size);

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
double ReadF64(const uint8_t* p);

// Walks the records of a stream one after the other, from a given offset. The stream's bytes
// must outlive the cursor and the records it hands out.
class BiffRecordCursor {
public:
    // Reads from `offset` up to `end` (the end of the stream when larger).
    BiffRecordCursor(const QByteArray& stream, uint32_t offset, uint32_t end = UINT32_MAX);

    bool AtEnd() const { return offset_ >= size_; }
    uint32_t Offset() const { return offset_; }
    // The id of the next record, or -1 when no whole record header follows.
    int PeekId() const;
    // The next record; throws BiffDamage when its header or its data runs past the stream's end.
    BiffRecord Next();
    // The CONTINUE records that follow, which carry on the record just read.
    std::vector<BiffRecord> NextContinues();

private:
    const uint8_t* bytes_;
    uint32_t streamSize_;
    uint32_t size_;  // where reading stops
    uint32_t offset_;
};

// Reads data that a record spreads over itself and the CONTINUE records after it (the shared
// string table, a long formula text). Plain fields run on from one record into the next; a
// string's characters follow the split-string rule: where they carry on in a new record, that
// record starts with one byte whose bit 0 says whether the rest of the characters are two
// bytes each (set) or one byte each (clear).
class BiffContinuedReader {
public:
    // Starts `skip` bytes into the first record.
    BiffContinuedReader(std::vector<BiffRecord> records, uint32_t skip);

    uint64_t Remaining() const { return remaining_; }
    bool AtEnd() const { return remaining_ == 0; }

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    void Skip(uint64_t count);
    // `count` characters (UTF-16 units), one byte each (the low byte, U+0000 to U+00FF) or two.
    QString Characters(uint32_t count, bool twoBytes);
    // An XLUnicodeString: cch u16, option flags u8, characters.
    QString UnicodeString();

private:
    [[noreturn]] void Truncated() const;
    void EnterNextRecord();

    std::vector<BiffRecord> records_;
    size_t index_ = 0;        // the record being read
    uint32_t position_ = 0;   // inside records_[index_]
    uint64_t remaining_ = 0;  // bytes left in this record and all after it
};
