// The .xlsx workbook writer, on libxlsxwriter. The library writes rows in order and keeps
// only one row in memory (its constant-memory mode); our worksheets hold every cell, so the
// cells are streamed out row by row at save time.
//
// The library needs four guards: it truncates its target before anything can fail (so it
// writes to a temporary file that replaces the target only when checked), it can report
// success for a file whose parts were cut off (so the file is read back), it formats numbers
// with the C library's locale (so the thread's locale is "C" while it works), and it silently
// shrinks widths above 255 (so they are clamped). Ours is built with its exact-number option
// (scripts/linux/libxlsxwriter.sh, the Windows toolchain); built without it, as Debian's binary
// package is, it writes numbers with 16 significant digits, which changes some: those cells
// would be named to the caller.

#include "XlsxWriter.h"

#include "BusyWork.h"
#include "CellText.h"
#include "PageArena.h"
#include "RowMajorCells.h"
#include "SixteenDigitNumbers.h"
#include "SpreadsheetError.h"
#include "WorkbookWriteChecks.h"
#include "XlsxLibrary.h"
#include "XlsxPackageCheck.h"
#include "XlsxReader.h"
#include "XlsxTextEscape.h"
#include "platform/AtomicFile.h"
#include "platform/CLocale.h"
#include "platform/LibraryFileName.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The UTF-8 form of every shared string, made before the library starts: one buffer of
// NUL-terminated texts. A generated grid repeats the same texts in every column, so each is
// converted once; and made up front in one piece (sized for the worst case, encoded in place),
// the texts do not land between the library's own short-lived cells, whose memory then stays
// easy to reuse.
class Utf8Texts {
public:
    explicit Utf8Texts(const Worksheet& sheet) : offsets_(ArenaAllocator<size_t>(arena_))
    {
        const SharedStrings& strings = sheet.Strings();
        // Stateless: a lone surrogate at the end of one text must not reach into the next.
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        // The texts that hold "_xHHHH_", escaped, by index: looked for once, kept for the
        // second pass (a TAG file has none, or few).
        std::vector<std::pair<uint32_t, QString>> escapedTexts;
        size_t space = 0;
        for (uint32_t i = 0; i < strings.Size(); ++i) {
            QStringView text = strings.At(i);
            if (HoldsXlsxEscape(text)) {
                escapedTexts.emplace_back(i, EscapeXlsxText(text));
                text = escapedTexts.back().second;
            }
            space += static_cast<size_t>(encoder.requiredSpace(text.size())) + 1;
        }
        // Room for the worst case, untouched (so uncommitted) where the texts do not need it.
        buffer_ = static_cast<char*>(arena_.Allocate(std::max<size_t>(space, 1)));
        offsets_.reserve(strings.Size());
        char* out = buffer_;
        auto nextEscaped = escapedTexts.cbegin();
        for (uint32_t i = 0; i < strings.Size(); ++i) {
            offsets_.push_back(static_cast<size_t>(out - buffer_));
            QStringView text = strings.At(i);
            if (nextEscaped != escapedTexts.cend() && nextEscaped->first == i) text = (nextEscaped++)->second;
            out = encoder.appendToBuffer(out, text);
            *out++ = '\0';
        }
    }
    const char* Of(const Cell& cell) const { return buffer_ + offsets_[cell.text]; }

private:
    PageArena arena_;
    char* buffer_ = nullptr;
    std::vector<size_t, ArenaAllocator<size_t>> offsets_;
};

lxw_error WriteCell(lxw_worksheet* out, Utf8Texts& texts, uint32_t row, const RowMajorCells::Item& item)
{
    const Cell& cell = item.cell;
    const auto column = static_cast<lxw_col_t>(item.column);
    switch (cell.kind) {
    case CellKind::Text: return worksheet_write_string(out, row, column, texts.Of(cell), nullptr);
    case CellKind::Number: return worksheet_write_number(out, row, column, cell.number, nullptr);
    case CellKind::Boolean: return worksheet_write_boolean(out, row, column, cell.boolean ? 1 : 0, nullptr);
    case CellKind::Error:
        // libxlsxwriter 1.1.4 cannot write an error value: it has no error cell, and even the
        // result given with a formula it writes as a text (t="str"). The error is kept as its
        // text.
        return worksheet_write_string(out, row, column, ErrorText(cell.error).toUtf8().constData(), nullptr);
    case CellKind::Empty:
    case CellKind::FormulaWithoutResult: break;
    }
    return LXW_NO_ERROR;
}

// The number cells that read back changed, where they are looked for.
struct NumberCheck {
    ChangedNumbers* changed;  // null: not looked for
    SixteenDigitCheck digits;
};

void WriteSheet(lxw_workbook* workbook, const Worksheet& sheet, uint32_t sheetIndex, const QString& path,
                BusyCalls& busy, NumberCheck& numbers)
{
    lxw_worksheet* out = workbook_add_worksheet(workbook, sheet.Name().toUtf8().constData());
    if (!out) ThrowCannotSave(path, QStringLiteral("the sheet \"%1\" could not be added.").arg(sheet.Name()));
    // Neighbouring columns of one width are stored as one run (a TAG file's tag columns mostly
    // are): the library formats every element it writes, which costs far more than the runs.
    const uint32_t widthColumns = std::min(sheet.WidthColumns(), kXlsxLimits.columns);
    const auto storedWidth = [&sheet](uint32_t column) -> std::optional<double> {
        const auto width = sheet.ColumnWidth(column);
        if (!width || std::isnan(*width)) return std::nullopt;
        return std::clamp(*width, 0.0, 255.0);
    };
    for (uint32_t first = 0; first < widthColumns; ++first) {
        const auto width = storedWidth(first);
        if (!width) continue;
        uint32_t last = first;
        while (last + 1 < widthColumns && storedWidth(last + 1) == width) ++last;
        const lxw_error rc =
            worksheet_set_column(out, static_cast<lxw_col_t>(first), static_cast<lxw_col_t>(last), *width, nullptr);
        if (rc != LXW_NO_ERROR) ThrowCannotSave(path, LxwReason(rc));
        first = last;
    }
    // The steps before the first row take tens of milliseconds on a big sheet: the caller
    // gets a turn between them.
    busy.Now();
    Utf8Texts texts(sheet);
    busy.Now();
    RowMajorCells cells(sheet);
    busy.Now();
    while (cells.NextRow()) {
        busy.Count(cells.Cells().size());
        for (const auto& item : cells.Cells()) {
            const lxw_error rc = WriteCell(out, texts, cells.Row(), item);
            if (rc != LXW_NO_ERROR)
                ThrowCannotSave(path, QStringLiteral("the cell %1 of the sheet \"%2\" could not be written: %3")
                                          .arg(CellReference(cells.Row(), item.column), sheet.Name(), LxwReason(rc)));
            if (numbers.changed && item.cell.kind == CellKind::Number && !numbers.digits.ReadsBack(item.cell.number))
                numbers.changed->Add({sheetIndex, cells.Row(), item.column});
        }
    }
}

// changed, when given, gets the number cells that "%.16G" changes, whatever the library.
void Write(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy, ChangedNumbers* changed)
{
    CheckWorkbookCanBeSaved(book, path, kXlsxFormat);
    BusyCalls busy(whileBusy);
    busy.Now();
    AtomicFile file(path);
    {
        const CLocaleForThisThread cLocale;
        QByteArray folder = LibraryFileName(file.ScratchFolder());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = folder.data();
        options.use_zip64 = LXW_FALSE;
        LxwWorkbookPtr workbook(workbook_new_opt(file.TempName().constData(), &options));
        if (!workbook) ThrowCannotSave(path, QStringLiteral("out of memory."));
        NumberCheck numbers{changed, {}};
        for (size_t i = 0; i < book.SheetCount(); ++i)
            WriteSheet(workbook.get(), book.Sheet(i), static_cast<uint32_t>(i), path, busy, numbers);
        // Closing writes and compresses the whole package: a long call into the library.
        struct Closed {
            lxw_error rc;
            int systemError;
        };
        const Closed closed = RunAside(
            [closing = workbook.release()] {  // closing frees the workbook whatever happens
                const CLocaleForThisThread cLocaleThere;
                errno = 0;
                const lxw_error rc = workbook_close(closing);
                return Closed{rc, errno};
            },
            whileBusy);
        if (closed.rc != LXW_NO_ERROR) ThrowCannotSave(path, LxwReason(closed.rc, closed.systemError));
    }
    if (const auto damage = FindXlsxDamage(file.TempName(), book.SheetCount(), whileBusy))
        ThrowCannotSave(path, *damage);
    file.Commit();
}

// A number that needs 17 significant digits: "%.16G" writes 0.3.
constexpr double kSeventeenDigits = 0.30000000000000004;

// Writes kSeventeenDigits as a number cell the way every workbook is written (its numbers not
// looked at) and reads it back. Raises what the writer or the reader raises.
XlsxNumberForm FindNumberForm()
{
    const QTemporaryDir folder;
    if (!folder.isValid()) throw SpreadsheetError(folder.errorString());
    WorkbookModel book;
    book.AddWorksheet(QStringLiteral("Sheet1"), kXlsxLimits).Set(0, 0, Cell::Number(kSeventeenDigits));
    const QString path = folder.filePath(QStringLiteral("numbers.xlsx"));
    Write(book, path, {}, nullptr);
    const Cell back = ReadXlsxWorkbook(path)->Sheet(0).At(0, 0);
    return back.kind == CellKind::Number && back.number == kSeventeenDigits ? XlsxNumberForm::Exact
                                                                            : XlsxNumberForm::SixteenDigits;
}

}  // namespace

ChangedNumbers WriteXlsxWorkbook(const WorkbookModel& book, const QString& path, const WhileBusy& whileBusy)
{
    ChangedNumbers changed;
    try {
        Write(book, path, whileBusy, &changed);
    } catch (const FileSaveError& error) {
        throw SpreadsheetError(error.Message());
    }
    // Only a workbook with a number that 16 digits change asks what the library does: most never do.
    if (changed.Count() > 0 && LinkedXlsxNumberForm() == XlsxNumberForm::Exact) changed.Clear();
    return changed;
}

ChangedNumbers XlsxChangedNumbers(const WorkbookModel& book)
{
    ChangedNumbers changed;
    if (LinkedXlsxNumberForm() == XlsxNumberForm::Exact) return changed;
    SixteenDigitCheck digits;
    for (size_t s = 0; s < book.SheetCount(); ++s) {
        RowMajorCells cells(book.Sheet(s));
        while (cells.NextRow())
            for (const auto& item : cells.Cells())
                if (item.cell.kind == CellKind::Number && !digits.ReadsBack(item.cell.number))
                    changed.Add({static_cast<uint32_t>(s), cells.Row(), item.column});
    }
    return changed;
}

namespace {
std::mutex g_formMutex;
std::optional<XlsxNumberForm> g_standIn;
}  // namespace

XlsxNumberFormStandIn::XlsxNumberFormStandIn(XlsxNumberForm form)
{
    const std::lock_guard lock(g_formMutex);
    g_standIn = form;
}

XlsxNumberFormStandIn::~XlsxNumberFormStandIn()
{
    const std::lock_guard lock(g_formMutex);
    g_standIn.reset();
}

// Asked of the library at run time rather than found when building: the number form is a choice
// made when the library itself was built, which its header does not tell (Debian's header declares
// the exact writer's function only where the building program defines the option too), and the
// shared library that runs may be another build than the one linked. A number written through
// the very calls that write every cell, and read back by our reader, is what the user gets.
XlsxNumberForm LinkedXlsxNumberForm()
{
    // The library is the one loaded for the life of the process: one answer serves every save.
    static std::optional<XlsxNumberForm> found;
    const std::lock_guard lock(g_formMutex);
    if (g_standIn) return *g_standIn;
    if (found) return *found;
    try {
        found = FindNumberForm();
        return *found;
    } catch (const std::exception&) {
        // Not known: the cells stay named, and the next save asks again.
    }
    return XlsxNumberForm::SixteenDigits;
}
