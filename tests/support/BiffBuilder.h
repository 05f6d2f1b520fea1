#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Hand-made BIFF8 workbook streams for tests: the records are written here byte by byte,
// independently of the program's own writer, so that a test can also make the damaged and odd
// streams no writer would.

// Little-endian record data.
class BiffData {
public:
    BiffData& U8(uint8_t value);
    BiffData& U16(uint16_t value);
    BiffData& U32(uint32_t value);
    BiffData& F64(double value);
    BiffData& Bytes(const QByteArray& bytes);
    BiffData& Latin1(const QString& text);  // one byte per character: the low byte
    BiffData& Utf16(const QString& text);
    // cch u8, option flags, characters; one byte each when every character is below U+0100.
    BiffData& ShortString(const QString& text);
    // cch u16, option flags, characters; likewise.
    BiffData& UnicodeString(const QString& text);

    operator QByteArray() const { return bytes_; }

private:
    QByteArray bytes_;
};

namespace biff {

// A whole record: id, length, data.
QByteArray Record(uint16_t id, const QByteArray& data);

// type 0x0005 workbook globals, 0x0010 worksheet, 0x0020 chart.
QByteArray Bof(uint16_t version, uint16_t type);

QByteArray Number(uint16_t row, uint16_t column, double value);
QByteArray Rk(uint16_t row, uint16_t column, uint32_t rk);
QByteArray MulRk(uint16_t row, uint16_t firstColumn, const std::vector<uint32_t>& rks);
QByteArray LabelSst(uint16_t row, uint16_t column, uint32_t index);
QByteArray Label(uint16_t row, uint16_t column, const QString& text);
QByteArray BoolErr(uint16_t row, uint16_t column, uint8_t value, bool isError);
QByteArray Blank(uint16_t row, uint16_t column);
// A FORMULA record (the formula itself is =1) with the given 8 result bytes.
QByteArray Formula(uint16_t row, uint16_t column, const QByteArray& result);
QByteArray FormulaNumber(uint16_t row, uint16_t column, double value);
// type 0 text (a STRING record follows), 1 truth value, 2 error, 3 empty text.
QByteArray FormulaSpecial(uint16_t row, uint16_t column, uint8_t type, uint8_t value = 0);
QByteArray Dimensions(uint32_t rows, uint16_t columns);
QByteArray Eof();

// One string of a shared string table.
struct SstString {
    QString text;
    bool twoBytes = false;            // characters before the first split
    bool twoBytesAfterSplit = false;  // characters carried on into a CONTINUE record
    uint16_t runs = 0;                // formatting runs, 4 bytes each, after the characters
    uint32_t extBytes = 0;            // phonetic data after the runs
};
// The SST record and the CONTINUE records that carry it on, each holding at most `maxData` data
// bytes. A string header never splits; characters split only between characters, and the
// record that carries them on starts with their option flags byte; runs and phonetic data
// split anywhere.
QByteArray SharedStringTable(const std::vector<SstString>& strings, uint32_t maxData = 8224);

}  // namespace biff

// A workbook stream: the globals, then one substream per sheet. The BOUNDSHEET records stand in
// the globals where AddSheet was called, and point at their sheets' BOF records.
class BiffBuilder {
public:
    explicit BiffBuilder(uint16_t version = 0x0600) : version_(version) {}

    BiffBuilder& Global(const QByteArray& records);
    // type: 0 worksheet, 1 macro sheet, 2 chart; hidden: 1 hidden, 2 very hidden.
    int AddSheet(const QString& name, uint8_t type = 0, uint8_t hidden = 0);
    BiffBuilder& Sheet(int sheet, const QByteArray& records);
    BiffBuilder& OmitGlobalsEof()
    {
        globalsEof_ = false;
        return *this;
    }
    BiffBuilder& OmitSheetEof(int sheet);
    BiffBuilder& SheetOffset(int sheet, uint32_t offset);  // instead of where the sheet lies

    QByteArray Build() const;
    // Where sheet `sheet`'s BOF lies in what Build returns.
    uint32_t OffsetOf(int sheet) const;

private:
    struct SheetPart {
        QString name;
        uint8_t type;
        uint8_t hidden;
        QByteArray records;
        bool eof = true;
        int64_t offset = -1;
    };
    struct GlobalPart {
        QByteArray records;
        int sheet = -1;  // a BOUNDSHEET for this sheet instead of records
    };
    QByteArray Globals(const std::vector<uint32_t>& offsets) const;
    std::vector<uint32_t> Offsets() const;

    uint16_t version_;
    bool globalsEof_ = true;
    std::vector<GlobalPart> globals_;
    std::vector<SheetPart> sheets_;
};
