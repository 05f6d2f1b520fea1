/*
 * Builds BIFF8 streams in three layers: BiffData appends little-endian fields, the biff functions
 * wrap such data into records, and BiffBuilder joins records into a workbook stream. The builder
 * stores its parts as they are added and computes nothing until Build or OffsetOf is called. Sheet
 * positions depend on the size of the globals, so the globals are laid out once to be measured and
 * again with the real offsets. Values are written as given, without checks, so a test can also ask
 * for streams that make no sense.
 */
#include "BiffBuilder.h"

#include <cstring>

namespace {
// True for empty text too, which is then written with option flags 0.
bool FitsOneByte(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// The six bytes that open the single-cell records here; MulRk writes the same 15 ahead of each of
// its values instead.
QByteArray CellHead(uint16_t row, uint16_t column) { return BiffData().U16(row).U16(column).U16(15); }
}  // namespace

BiffData& BiffData::U8(uint8_t value)
{
    bytes_.append(static_cast<char>(value));
    return *this;
}

// Low byte first: 0x0809 is written as 09 08. U32 and F64 build on this, so the byte order is
// decided here alone.
BiffData& BiffData::U16(uint16_t value) { return U8(static_cast<uint8_t>(value)).U8(static_cast<uint8_t>(value >> 8)); }

BiffData& BiffData::U32(uint32_t value)
{
    return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
}

BiffData& BiffData::F64(double value)
{
    uint64_t bits;
    // Copies the bit pattern instead of converting the value: 1.0 is 0x3FF0000000000000 and ends
    // up as six zero bytes, then F0 3F.
    std::memcpy(&bits, &value, sizeof bits);
    return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
}

BiffData& BiffData::Bytes(const QByteArray& bytes)
{
    bytes_.append(bytes);
    return *this;
}

BiffData& BiffData::Latin1(const QString& text)
{
    for (QChar c : text) U8(static_cast<uint8_t>(c.unicode()));
    return *this;
}

BiffData& BiffData::Utf16(const QString& text)
{
    for (QChar c : text) U16(c.unicode());
    return *this;
}

BiffData& BiffData::ShortString(const QString& text)
{
    const bool oneByte = FitsOneByte(text);
    // The count is a single byte, so the text may have at most 255 characters.
    U8(static_cast<uint8_t>(text.size())).U8(oneByte ? 0 : 1);
    return oneByte ? Latin1(text) : Utf16(text);
}

BiffData& BiffData::UnicodeString(const QString& text)
{
    const bool oneByte = FitsOneByte(text);
    U16(static_cast<uint16_t>(text.size())).U8(oneByte ? 0 : 1);
    return oneByte ? Latin1(text) : Utf16(text);
}

namespace biff {

QByteArray Record(uint16_t id, const QByteArray& data)
{
    // The length field has 16 bits and the data is not split here; a string table that needs
    // CONTINUE records goes through SharedStringTable.
    return BiffData().U16(id).U16(static_cast<uint16_t>(data.size())).Bytes(data);
}

QByteArray Bof(uint16_t version, uint16_t type)
{
    BiffData data;
    data.U16(version).U16(type).U16(0x0DBB).U16(0x07CC);
    // A version 0x0600 BOF carries eight more bytes, 16 of data in place of 8.
    if (version == 0x0600) data.U32(0).U32(0x06);
    return Record(0x0809, data);
}

QByteArray Number(uint16_t row, uint16_t column, double value)
{
    return Record(0x0203, BiffData().Bytes(CellHead(row, column)).F64(value));
}

QByteArray Rk(uint16_t row, uint16_t column, uint32_t rk)
{
    return Record(0x027E, BiffData().Bytes(CellHead(row, column)).U32(rk));
}

QByteArray MulRk(uint16_t row, uint16_t firstColumn, const std::vector<uint32_t>& rks)
{
    BiffData data;
    data.U16(row).U16(firstColumn);
    for (uint32_t rk : rks) data.U16(15).U32(rk);
    // The record closes with its last column, inclusive: three values from column 2 give 2 + 3 - 1
    // = 4. The list must not be empty, or the last column would come before the first.
    data.U16(static_cast<uint16_t>(firstColumn + rks.size() - 1));
    return Record(0x00BD, data);
}

QByteArray LabelSst(uint16_t row, uint16_t column, uint32_t index)
{
    return Record(0x00FD, BiffData().Bytes(CellHead(row, column)).U32(index));
}

QByteArray Label(uint16_t row, uint16_t column, const QString& text)
{
    return Record(0x0204, BiffData().Bytes(CellHead(row, column)).UnicodeString(text));
}

QByteArray BoolErr(uint16_t row, uint16_t column, uint8_t value, bool isError)
{
    return Record(0x0205, BiffData().Bytes(CellHead(row, column)).U8(value).U8(isError ? 1 : 0));
}

QByteArray Blank(uint16_t row, uint16_t column) { return Record(0x0201, CellHead(row, column)); }

// The 3 written after the cache id is the length of the parsed formula: one token byte and a
// two-byte operand.
QByteArray Formula(uint16_t row, uint16_t column, const QByteArray& result)
{
    // flags, cache id, then the parsed formula: ptgInt 1.
    return Record(0x0006, BiffData().Bytes(CellHead(row, column)).Bytes(result).U16(0).U32(0).U16(3).U8(0x1E).U16(1));
}

QByteArray FormulaNumber(uint16_t row, uint16_t column, double value)
{
    return Formula(row, column, BiffData().F64(value));
}

QByteArray FormulaSpecial(uint16_t row, uint16_t column, uint8_t type, uint8_t value)
{
    // The closing 0xFFFF tells a reader that these eight bytes are no number; read as a double
    // they would be a NaN. The type then stands in byte 0 and the value in byte 2.
    return Formula(row, column, BiffData().U8(type).U8(0).U8(value).U8(0).U16(0).U16(0xFFFF));
}

QByteArray Dimensions(uint32_t rows, uint16_t columns)
{
    // Both ranges start at 0, so the counts are also the indexes one past the last row and column.
    return Record(0x0200, BiffData().U32(0).U32(rows).U16(0).U16(columns).U16(0));
}

QByteArray Eof() { return Record(0x000A, {}); }

QByteArray SharedStringTable(const std::vector<SstString>& strings, uint32_t maxData)
{
    std::vector<QByteArray> records;
    // The total and the unique count are both the list's size, so a string given twice counts as
    // two entries.
    QByteArray current =
        BiffData().U32(static_cast<uint32_t>(strings.size())).U32(static_cast<uint32_t>(strings.size()));
    // Signed, because a header longer than maxData still goes whole into one record and makes the
    // room negative.
    const auto room = [&] { return static_cast<qsizetype>(maxData) - current.size(); };
    const auto nextRecord = [&] {
        records.push_back(current);
        current.clear();
    };
    for (const SstString& s : strings) {
        BiffData head;
        head.U16(static_cast<uint16_t>(s.text.size()))
            .U8(static_cast<uint8_t>((s.twoBytes ? 0x01 : 0) | (s.extBytes ? 0x04 : 0) | (s.runs ? 0x08 : 0)));
        if (s.runs) head.U16(s.runs);
        if (s.extBytes) head.U32(s.extBytes);
        const QByteArray headBytes = head;
        // The header moves to the next record as a whole, and no flags byte comes before it there.
        if (headBytes.size() > room()) nextRecord();
        current.append(headBytes);
        bool twoBytes = s.twoBytes;
        for (QChar c : s.text) {
            // With maxData 16, a first string "abcdef" in one-byte form finds 16 - 8 - 3 = 5 bytes
            // of room: "abcde" stays, and the CONTINUE record holds a flags byte and "f". A
            // two-byte character that finds one byte left moves on entirely, leaving that record a
            // byte short.
            if (room() < (twoBytes ? 2 : 1)) {
                nextRecord();
                // The new width holds for the rest of this string, across further splits as well.
                twoBytes = s.twoBytesAfterSplit;
                current.append(static_cast<char>(twoBytes ? 1 : 0));
            }
            current.append(twoBytes ? QByteArray(BiffData().U16(c.unicode()))
                                    : QByteArray(1, static_cast<char>(c.unicode())));
        }
        // Filler for runs and phonetic data. Unlike characters, it goes on in a new record without
        // a flags byte. The 64-bit sum cannot overflow when extBytes is near its maximum.
        for (uint64_t i = 0; i < 4ull * s.runs + s.extBytes; ++i) {
            if (room() < 1) nextRecord();
            current.append('\xAB');
        }
    }
    // The last record is still open here; for an empty list it is the whole table, with just the
    // two counts.
    records.push_back(current);
    QByteArray out;
    for (size_t i = 0; i < records.size(); ++i) out += Record(i == 0 ? 0x00FC : 0x003C, records[i]);
    return out;
}

}  // namespace biff

BiffBuilder& BiffBuilder::Global(const QByteArray& records)
{
    globals_.push_back({records, -1});
    return *this;
}

int BiffBuilder::AddSheet(const QString& name, uint8_t type, uint8_t hidden)
{
    sheets_.push_back({name, type, hidden, {}});
    const int index = static_cast<int>(sheets_.size() - 1);
    // Keeps the sheet's place among the global records; the BOUNDSHEET itself is written in
    // Globals, once its offset is known.
    globals_.push_back({{}, index});
    return index;
}

BiffBuilder& BiffBuilder::Sheet(int sheet, const QByteArray& records)
{
    sheets_.at(sheet).records += records;
    return *this;
}

BiffBuilder& BiffBuilder::OmitSheetEof(int sheet)
{
    sheets_.at(sheet).eof = false;
    return *this;
}

BiffBuilder& BiffBuilder::SheetOffset(int sheet, uint32_t offset)
{
    // The member is a signed 64-bit value, so every uint32_t, 0 included, can be forced while -1
    // still means none.
    sheets_.at(sheet).offset = offset;
    return *this;
}

QByteArray BiffBuilder::Globals(const std::vector<uint32_t>& offsets) const
{
    QByteArray out = biff::Bof(version_, 0x0005);
    for (const GlobalPart& part : globals_) {
        if (part.sheet < 0) {
            out += part.records;
            continue;
        }
        const SheetPart& sheet = sheets_[part.sheet];
        const uint32_t offset = sheet.offset >= 0 ? static_cast<uint32_t>(sheet.offset) : offsets[part.sheet];
        out += biff::Record(0x0085, BiffData().U32(offset).U8(sheet.hidden).U8(sheet.type).ShortString(sheet.name));
    }
    if (globalsEof_) out += biff::Eof();
    return out;
}

// The first Globals call uses zero offsets just to measure: an offset takes four bytes whatever
// its value, so the size stays the same with the real ones. Each sheet then starts where the one
// before ends; an empty BIFF8 sheet takes 20 bytes of BOF and 4 of EOF, so the next lies 24
// further on.
std::vector<uint32_t> BiffBuilder::Offsets() const
{
    std::vector<uint32_t> offsets(sheets_.size(), 0);
    auto position = static_cast<uint32_t>(Globals(offsets).size());
    for (size_t i = 0; i < sheets_.size(); ++i) {
        offsets[i] = position;
        position += static_cast<uint32_t>(biff::Bof(version_, 0x0010).size() + sheets_[i].records.size() +
                                          (sheets_[i].eof ? biff::Eof().size() : 0));
    }
    return offsets;
}

// Gives the true position even when SheetOffset forces another into the BOUNDSHEET. Records or
// sheets added afterwards can move it, so ask once the stream is complete.
uint32_t BiffBuilder::OffsetOf(int sheet) const { return Offsets().at(sheet); }

QByteArray BiffBuilder::Build() const
{
    const std::vector<uint32_t> offsets = Offsets();
    QByteArray out = Globals(offsets);
    for (const SheetPart& sheet : sheets_) {
        // Offsets measures with type 0x0010 for all sheets, which holds because a BOF's size
        // depends on the version and not on the type.
        const uint16_t type = sheet.type == 2 ? 0x0020 : sheet.type == 1 ? 0x0040 : 0x0010;
        out += biff::Bof(version_, type) + sheet.records;
        if (sheet.eof) out += biff::Eof();
    }
    return out;
}
