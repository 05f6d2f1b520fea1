// The Excel 97-2003 (BIFF8) workbook writer: the records of the Workbook stream, laid out as
// Excel's readers expect them, then handed to the compound file writer.
//
// Workbook stream: the globals (BOF, CODEPAGE, WINDOW1, DATEMODE, FONT x4, XF x16, STYLE,
// BOUNDSHEET per sheet, SST, EXTSST, EOF), then per sheet BOF, DEFCOLWIDTH, COLINFO,
// DIMENSIONS, blocks of up to 32 ROW records each followed by the cells of those rows,
// WINDOW2, EOF.

#include "BiffWriter.h"

#include "BiffCompoundFileWriter.h"
#include "BiffRecordWriter.h"
#include "BiffSstWriter.h"
#include "BusyWork.h"
#include "RowMajorCells.h"
#include "WorkbookWriteChecks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kDefColWidth = 0x0055;
constexpr uint16_t kColInfo = 0x007D;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kRow = 0x0208;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kWindow2 = 0x023E;

constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
constexpr uint16_t kCellXf = 15;  // the first 15 XFs are styles; cells use the 16th
constexpr uint32_t kRowsPerBlock = 32;
constexpr uint16_t kMaxColumnWidthUnits = 255 * 256;
// Small streams would go to the compound file's mini stream; a stream of at least this size
// is stored in ordinary sectors, as Excel's own files are.
constexpr size_t kMinStreamSize = 4096;

// The texts that cells refer to, each once, in the order first met, as LABELSST indices. The
// workbook stores each text once, so its index stands for the text.
class SstBuilder {
public:
    uint32_t IndexOf(const Worksheet& sheet, const Cell& cell)
    {
        ++references_;
        if (cell.text >= sstIndex_.size()) sstIndex_.resize(size_t{cell.text} + 1, kNone);
        uint32_t& index = sstIndex_[cell.text];
        if (index == kNone) {
            index = static_cast<uint32_t>(texts_.size());
            texts_.push_back(sheet.TextOf(cell).toString());
        }
        return index;
    }
    const std::vector<QString>& Texts() const { return texts_; }
    uint32_t References() const { return references_; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    std::vector<QString> texts_;
    std::vector<uint32_t> sstIndex_;  // by the workbook's text index
    uint32_t references_ = 0;
};

void WriteBof(BiffRecordWriter& out, uint16_t substream)
{
    out.Begin(kBof);
    out.U16(0x0600);  // BIFF8
    out.U16(substream);
    out.U16(0x0DBB);  // build
    out.U16(0x07CC);  // year
    out.U32(0);       // file history flags
    out.U32(0x06);    // lowest BIFF version that can read everything
    out.End();
}

void WriteEof(BiffRecordWriter& out)
{
    out.Begin(kEof);
    out.End();
}

void WriteFont(BiffRecordWriter& out)
{
    out.Begin(kFont);
    out.U16(200);     // 10 pt, in twips
    out.U16(0);       // not italic, not struck out
    out.U16(0x7FFF);  // automatic colour
    out.U16(400);     // normal weight
    out.U16(0);       // no super- or subscript
    out.U8(0);        // no underline
    out.U8(0);        // family
    out.U8(0);        // character set
    out.U8(0);
    out.ShortString(QStringLiteral("Arial"));
    out.End();
}

void WriteXf(BiffRecordWriter& out, uint16_t typeAndParent, uint8_t usedAttributes)
{
    out.Begin(kXf);
    out.U16(0);  // font 0
    out.U16(0);  // number format "General"
    out.U16(typeAndParent);
    out.U8(0x20);  // aligned to the bottom, general horizontal alignment
    out.U8(0);     // no rotation
    out.U8(0);     // no indent, no shrinking
    out.U8(usedAttributes);
    out.U32(0);       // no borders
    out.U32(0);       // border colours, no fill pattern
    out.U16(0x20C0);  // pattern colours: system foreground and background
    out.End();
}

// Excel's first 16 XFs: the Normal style, 14 outline styles and the default cell format.
void WriteXfs(BiffRecordWriter& out)
{
    constexpr uint16_t kStyleXf = 0xFFF5;  // locked, a style, no parent
    WriteXf(out, kStyleXf, 0x00);
    for (int i = 1; i <= 14; ++i) WriteXf(out, kStyleXf, 0xF4);
    WriteXf(out, 0x0001, 0x00);  // locked cell format whose parent is the Normal style
}

std::string Globals(const WorkbookModel& book, const SstBuilder& sst, std::vector<size_t>& sheetOffsetFields)
{
    BiffRecordWriter out;
    WriteBof(out, kGlobalsSubstream);
    out.Begin(kCodePage);
    out.U16(1200);  // UTF-16
    out.End();
    out.Begin(kWindow1);
    out.U16(0x0168);  // position and size of the window, in twips
    out.U16(0x001E);
    out.U16(0x3A5C);
    out.U16(0x23BE);
    out.U16(0x0038);  // horizontal and vertical scroll bars, sheet tabs
    out.U16(0);       // active sheet
    out.U16(0);       // first visible tab
    out.U16(1);       // selected tabs
    out.U16(600);     // width of the tab bar, in thousandths of the window
    out.End();
    out.Begin(kDateMode);
    out.U16(0);  // dates count from 1900
    out.End();
    for (int i = 0; i < 4; ++i) WriteFont(out);
    WriteXfs(out);
    out.Begin(kStyle);
    out.U16(0x8000);  // built-in style, XF 0
    out.U8(0);        // Normal
    out.U8(0xFF);
    out.End();
    for (size_t i = 0; i < book.SheetCount(); ++i) {
        out.Begin(kBoundSheet);
        sheetOffsetFields.push_back(out.Size());
        out.U32(0);  // patched once the sheets' positions are known
        out.U8(0);   // visible
        out.U8(0);   // worksheet
        out.ShortString(book.Sheet(i).Name());
        out.End();
    }
    WriteSharedStringTable(out, sst.Texts(), sst.References());
    WriteEof(out);
    return out.Take();
}

// Excel stores a column width in 1/256 of the width of '0' including the cell's padding,
// exactly as the .xlsx writer's library turns a width into the file's value.
uint16_t ColumnWidthUnits(double width)
{
    width = std::clamp(width, 0.0, 255.0);
    const double pixels = width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
    return static_cast<uint16_t>(std::min(std::floor(pixels / 7 * 256), double{kMaxColumnWidthUnits}));
}

void WriteColumnWidths(BiffRecordWriter& out, const Worksheet& sheet)
{
    const uint32_t columns = std::min(sheet.WidthColumns(), kBiff8Limits.columns);
    for (uint32_t first = 0; first < columns;) {
        const auto width = sheet.ColumnWidth(first);
        uint32_t last = first;
        if (!width || std::isnan(*width)) {
            ++first;
            continue;
        }
        const uint16_t units = ColumnWidthUnits(*width);
        while (last + 1 < columns && sheet.ColumnWidth(last + 1) && !std::isnan(*sheet.ColumnWidth(last + 1)) &&
               ColumnWidthUnits(*sheet.ColumnWidth(last + 1)) == units)
            ++last;
        out.Begin(kColInfo);
        out.U16(static_cast<uint16_t>(first));
        out.U16(static_cast<uint16_t>(last));
        out.U16(units);
        out.U16(kCellXf);
        out.U16(units == 0 ? 0x0001 : 0x0000);  // a width of 0 hides the column
        out.U16(0);
        out.End();
        first = last + 1;
    }
}

void WriteCell(BiffRecordWriter& out, const Worksheet& sheet, uint32_t row, const RowMajorCells::Item& item,
               SstBuilder& sst)
{
    const Cell& cell = item.cell;
    const auto begin = [&](uint16_t id) {
        out.Begin(id);
        out.U16(static_cast<uint16_t>(row));
        out.U16(static_cast<uint16_t>(item.column));
        out.U16(kCellXf);
    };
    switch (cell.kind) {
    case CellKind::Text:
        begin(kLabelSst);
        out.U32(sst.IndexOf(sheet, cell));
        break;
    case CellKind::Number:
        begin(kNumber);
        out.F64(cell.number);
        break;
    case CellKind::Boolean:
        begin(kBoolErr);
        out.U8(cell.boolean ? 1 : 0);
        out.U8(0);
        break;
    case CellKind::Error:
        begin(kBoolErr);
        out.U8(static_cast<uint8_t>(cell.error));
        out.U8(1);
        break;
    case CellKind::Empty:
    case CellKind::FormulaWithoutResult: return;
    }
    out.End();
}

// The ROW records of one block of rows, then their cells.
class RowBlock {
public:
    void Add(const Worksheet& sheet, uint32_t row, const std::vector<RowMajorCells::Item>& cells, SstBuilder& sst)
    {
        rows_.Begin(kRow);
        rows_.U16(static_cast<uint16_t>(row));
        rows_.U16(static_cast<uint16_t>(cells.front().column));
        rows_.U16(static_cast<uint16_t>(cells.back().column + 1));
        rows_.U16(0x00FF);  // default height
        rows_.U16(0);
        rows_.U16(0);
        rows_.U32(0x000F0100);  // default format: XF 15
        rows_.End();
        for (const auto& item : cells) WriteCell(cells_, sheet, row, item, sst);
    }
    void FlushTo(std::string& out)
    {
        out += rows_.Take();
        out += cells_.Take();
        rows_ = {};
        cells_ = {};
    }

private:
    BiffRecordWriter rows_;
    BiffRecordWriter cells_;
};

std::string SheetSubstream(const Worksheet& sheet, bool selected, SstBuilder& sst, BusyCalls& busy)
{
    std::string cellRecords;
    uint32_t firstRow = 0, lastRow = 0, firstColumn = UINT32_MAX, lastColumn = 0;
    bool any = false;
    RowBlock block;
    uint32_t blockNumber = 0;
    RowMajorCells cells(sheet);
    while (cells.NextRow()) {
        const uint32_t row = cells.Row();
        if (any && row / kRowsPerBlock != blockNumber) block.FlushTo(cellRecords);
        blockNumber = row / kRowsPerBlock;
        if (!any) firstRow = row;
        any = true;
        lastRow = row;
        firstColumn = std::min(firstColumn, cells.Cells().front().column);
        lastColumn = std::max(lastColumn, cells.Cells().back().column);
        block.Add(sheet, row, cells.Cells(), sst);
        busy.Count(cells.Cells().size());
    }
    block.FlushTo(cellRecords);

    BiffRecordWriter out;
    WriteBof(out, kWorksheetSubstream);
    out.Begin(kDefColWidth);
    out.U16(8);
    out.End();
    WriteColumnWidths(out, sheet);
    out.Begin(kDimensions);
    out.U32(any ? firstRow : 0);
    out.U32(any ? lastRow + 1 : 0);
    out.U16(static_cast<uint16_t>(any ? firstColumn : 0));
    out.U16(static_cast<uint16_t>(any ? lastColumn + 1 : 0));
    out.U16(0);
    out.End();
    std::string result = out.Take();
    result += cellRecords;

    BiffRecordWriter tail;
    tail.Begin(kWindow2);
    tail.U16(selected ? 0x06B6 : 0x00B6);  // grid, headers, zeros, default colours, outline; selected, shown
    tail.U16(0);                           // top row
    tail.U16(0);                           // left column
    tail.U16(64);                          // grid line colour: automatic
    tail.U16(0);
    tail.U16(0);  // zoom in page break preview: default
    tail.U16(0);  // zoom in normal view: default
    tail.U32(0);
    tail.End();
    WriteEof(tail);
    result += tail.Take();
    return result;
}

}  // namespace

void WriteXlsWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy)
{
    CheckWorkbookCanBeSaved(book, path, kBiff8Format);

    SstBuilder sst;
    std::vector<std::string> sheets;
    BusyCalls busy(whileBusy);
    for (size_t i = 0; i < book.SheetCount(); ++i) sheets.push_back(SheetSubstream(book.Sheet(i), i == 0, sst, busy));

    std::vector<size_t> sheetOffsetFields;
    std::string stream = Globals(book, sst, sheetOffsetFields);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const auto offset = static_cast<uint32_t>(stream.size());
        std::memcpy(stream.data() + sheetOffsetFields[i], &offset, 4);
        stream += sheets[i];
        sheets[i] = {};
    }
    if (stream.size() < kMinStreamSize) stream.resize(kMinStreamSize, '\0');
    WriteCompoundFileWorkbook(path, stream);
}
