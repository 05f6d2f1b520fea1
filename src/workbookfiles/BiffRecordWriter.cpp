/*
 * Appends records to one growing byte string: Begin writes the id and a zero length, the field
 * calls add data, and End puts the true length over the zero. Records do not nest, so each Begin
 * needs its End before the next.
 */
#include "BiffRecordWriter.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <stdexcept>

static_assert(std::endian::native == std::endian::little, "the records are written in the machine's byte order");

void BiffRecordWriter::Begin(uint16_t id)
{
    assert(!open_);
    // An index and not a pointer, since appending may move the string's bytes.
    recordStart_ = bytes_.size();
    open_ = true;
    U16(id);
    U16(0);
}

void BiffRecordWriter::End()
{
    assert(open_);
    const size_t length = RecordDataSize();
    // Our layouts never exceed the limit; a record that did would make the file unreadable.
    if (length > kMaxData) throw std::logic_error("BIFF record longer than 8,224 bytes");
    // The length leaves out the 4 header bytes: a record with one U32 field stores 4 and takes 8.
    const auto length16 = static_cast<uint16_t>(length);
    std::memcpy(bytes_.data() + recordStart_ + 2, &length16, 2);
    open_ = false;
}

void BiffRecordWriter::U16(uint16_t value) { bytes_.append(reinterpret_cast<const char*>(&value), 2); }
void BiffRecordWriter::U32(uint32_t value) { bytes_.append(reinterpret_cast<const char*>(&value), 4); }
void BiffRecordWriter::F64(double value) { bytes_.append(reinterpret_cast<const char*>(&value), 8); }

void BiffRecordWriter::ShortString(const QString& text)
{
    const bool utf16 = !FitsCompressed(text);
    // The count is one byte, so the text must have at most 255 units.
    U8(static_cast<uint8_t>(text.size()));
    U8(utf16 ? 1 : 0);
    Characters(text, utf16);
}

void BiffRecordWriter::Characters(QStringView text, bool utf16)
{
    if (utf16) {
        bytes_.append(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2);
        return;
    }
    // Keeps the low byte only, so the text must pass FitsCompressed.
    for (const QChar c : text) bytes_.push_back(static_cast<char>(c.unicode()));
}

size_t BiffRecordWriter::RecordDataSize() const { return bytes_.size() - recordStart_ - 4; }

bool FitsCompressed(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}
