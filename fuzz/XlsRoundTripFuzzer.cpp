// A small grid decoded from the fuzz bytes, written by our BIFF8 writer and read back by our
// reader: the same cells come back (an empty text is not written, so it reads as an empty
// cell). The writer may refuse the grid with a SpreadsheetError (a cell beyond the sheet, a
// text too long for a cell); nothing else may fail.
//
// Layout of the bytes: rows and columns (1..20 each), the first row (16 bits) and column of
// the grid, then per cell a kind byte and its payload, row by row, until the bytes run out.

#include "BiffWriter.h"
#include "FuzzFile.h"
#include "SpreadsheetError.h"
#include "WorkbookFileRefusal.h"
#include "XlsReader.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    double Double()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= uint64_t{Byte()} << (8 * i);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

constexpr CellError kErrors[] = {CellError::Null, CellError::Div0, CellError::Value, CellError::Ref,
                                 CellError::Name, CellError::Num,  CellError::NA};

// Short texts take any UTF-16 units (non-Latin-1 ones and lone surrogates too); long ones
// repeat one unit up to beyond the cell limit.
QString DecodeText(Bytes& bytes)
{
    const uint8_t length = bytes.Byte();
    QString text;
    if (length >= 0xF0) {
        const QChar unit(bytes.Word());
        text.fill(unit, (length - 0xEF) * 2500);
    } else {
        for (int i = 0; i < length % 64; ++i) text.append(QChar(bytes.Word()));
    }
    return text;
}

struct Expected {
    uint32_t row, column;
    CellKind kind;
    double number;
    QString text;
    bool boolean;
    CellError error;
};

[[noreturn]] void Mismatch(const Expected& e, const char* what)
{
    std::fprintf(stderr, "cell row %u column %u: %s\n", e.row, e.column, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file(QStringLiteral(".xls"));
    Bytes bytes(data, size);
    const uint32_t rows = bytes.Byte() % 20 + 1;
    const uint32_t columns = bytes.Byte() % 20 + 1;
    const uint32_t firstRow = bytes.Word();
    const uint32_t firstColumn = bytes.Byte();

    WorkbookModel book;
    Worksheet& sheet = book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits);  // the writer checks the BIFF8 limits
    std::vector<Expected> cells;
    for (uint32_t r = 0; r < rows && !bytes.Empty(); ++r) {
        for (uint32_t c = 0; c < columns && !bytes.Empty(); ++c) {
            Expected e{firstRow + r, firstColumn + c, CellKind::Empty, 0, {}, false, CellError::NA};
            switch (bytes.Byte() % 6) {
            case 0: break;
            case 1:
                e.kind = CellKind::Number;
                e.number = bytes.Double();
                break;
            case 2:
                e.kind = CellKind::Number;
                e.number = static_cast<int8_t>(bytes.Byte()) / 4.0;
                break;
            case 3:
                e.kind = CellKind::Text;
                e.text = DecodeText(bytes);
                break;
            case 4:
                e.kind = CellKind::Boolean;
                e.boolean = bytes.Byte() & 1;
                break;
            case 5:
                e.kind = CellKind::Error;
                e.error = kErrors[bytes.Byte() % 7];
                break;
            }
            switch (e.kind) {
            case CellKind::Empty:
            case CellKind::FormulaWithoutResult: break;  // not made here
            case CellKind::Number: sheet.Set(e.row, e.column, Cell::Number(e.number)); break;
            case CellKind::Text: sheet.SetText(e.row, e.column, e.text); break;
            case CellKind::Boolean: sheet.Set(e.row, e.column, Cell::Boolean(e.boolean)); break;
            case CellKind::Error: sheet.Set(e.row, e.column, Cell::Error(e.error)); break;
            }
            if (e.kind == CellKind::Text && e.text.isEmpty()) e.kind = CellKind::Empty;
            cells.push_back(e);
        }
    }

    try {
        WriteXlsWorkbook(book, file.Path());
    } catch (const SpreadsheetError&) {
        return 0;  // refused, as the format asks
    }
    std::unique_ptr<WorkbookModel> read;
    try {
        read = ReadXlsWorkbook(file.Path());
    } catch (const WorkbookFileRefusal& error) {
        std::fprintf(stderr, "our own file is refused: %s\n", error.what());
        std::abort();
    }
    if (read->SheetCount() != 1 || read->Sheet(0).Name() != QStringLiteral("Sheet1")) std::abort();
    const Worksheet& back = read->Sheet(0);

    size_t nonEmpty = 0;
    for (const Expected& e : cells) {
        const Cell cell = back.At(e.row, e.column);
        if (cell.kind != e.kind) Mismatch(e, "kind");
        switch (e.kind) {
        case CellKind::Empty:
        case CellKind::FormulaWithoutResult: continue;
        case CellKind::Number:
            if (cell.number != e.number) Mismatch(e, "number");
            break;
        case CellKind::Text:
            if (back.TextOf(cell) != e.text) Mismatch(e, "text");
            break;
        case CellKind::Boolean:
            if (cell.boolean != e.boolean) Mismatch(e, "boolean");
            break;
        case CellKind::Error:
            if (cell.error != e.error) Mismatch(e, "error");
            break;
        }
        ++nonEmpty;
    }
    size_t stored = 0;
    for (uint32_t c = 0; c < back.UsedColumns(); ++c) stored += back.ColumnEntries(c).size();
    if (stored != nonEmpty) {
        std::fprintf(stderr, "%zu cells read back, %zu written\n", stored, nonEmpty);
        std::abort();
    }
    return 0;
}
