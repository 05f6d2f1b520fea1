#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

// Builds a run of BIFF8 records in memory: each record is an id, a length and up to
// kMaxData bytes, all little-endian. Begin a record, put its fields, end it; the length is
// filled in at the end.
class BiffRecordWriter {
public:
    static constexpr size_t kMaxData = 8224;

    void Begin(uint16_t id);
    void End();

    void U8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void F64(double value);
    void Bytes(const char* data, size_t size) { bytes_.append(data, size); }
    // A short string (sheet and font names): a 1-byte count, the flags, then the characters,
    // one byte each when every UTF-16 unit is at most 0xFF, else two.
    void ShortString(const QString& text);
    // The characters of a text (no count, no flags), in the given width.
    void Characters(QStringView text, bool utf16);

    size_t Size() const { return bytes_.size(); }
    size_t RecordDataSize() const;  // bytes put into the record begun last
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
    size_t recordStart_ = 0;
    bool open_ = false;
};

// True when every UTF-16 unit of the text is at most 0xFF, so that one byte per character
// (the low byte) holds it.
bool FitsCompressed(QStringView text);
