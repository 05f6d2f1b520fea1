#include "TagWorkbookWriter.h"

#include "CellEntry.h"
#include "CellNames.h"
#include "ExistingTagFile.h"
#include "FileNameExtension.h"
#include "KeptCells.h"
#include "OutputCellChecks.h"
#include "WorkbookValue.h"
#include "automation/Guards.h"
#include "automation/LateBound.h"
#include "automation/SpreadsheetHandles.h"
#include "defaults/DefaultParameterTable.h"
#include "platform/Cp1252.h"
#include "platform/DigitGroups.h"
#include "platform/UserInterface.h"

#include <QFileInfo>
#include <array>
#include <utility>
#include <vector>

namespace {
// The one cell operation: a fresh Cells / Item / Value chain for every cell.
void WriteCell(int32_t row, int32_t column, const Variant& value)
{
    const Variant cells = GetProperty(Handles().Sheet, "Cells");
    const Variant cell = GetProperty(cells, "Item", {row, column});
    PutProperty(cell, "Value", value);
}

// A text of the create command's grid, entered so that the cell holds it exactly.
void WriteCell(int32_t row, int32_t column, QString entry) { WriteCell(row, column, Variant(std::move(entry))); }

void WriteCell(int32_t row, int32_t column, const AnsiString& text)
{
    WriteCell(row, column, CellEntry(FromAnsi(text)));
}

// The texts that every column repeats, converted once and held as the values put: the same
// string put again costs the spreadsheet no new copy, and the writer no copy of the value.
std::vector<Variant> Converted(const std::array<AnsiString, kParameterCount>& texts)
{
    std::vector<Variant> converted;
    converted.reserve(texts.size());
    for (const AnsiString& text : texts) converted.emplace_back(CellEntry(FromAnsi(text)));
    return converted;
}

void AdvanceGauge(Gauge& gauge) { gauge.SetProgress(gauge.Progress() + 1); }

void ResetGauge(UserInterface& ui)
{
    ui.ProgressGauge().SetProgress(0);
    ui.ProgressGauge().SetShowText(false);
}

// column: the column being written, for the message when a write fails.
void WriteGrid(const TagList& tags, const DefaultParameterTable& table, const AnsiString& separator, UserInterface& ui,
               const KeptCells* kept, int32_t& column)
{
    Gauge& gauge = ui.ProgressGauge();
    const std::vector<Variant> defaults = Converted(table.DefaultValues);
    column = 1;
    WriteCell(1, 1, AnsiString("TAG"));
    for (int p = 1; p <= kParameterCount; ++p) {
        ui.ProcessMessages();
        WriteCell(p + 1, 1, table.ParameterNames[p - 1]);
        AdvanceGauge(gauge);
    }
    // The existing file's cells of a tag that an update keeps are written as they are, the
    // first 12 not qualified again.
    std::array<KeptCells::ParameterCells, kParameterCount> keptCells;
    for (int p = 1; p <= kParameterCount; ++p)
        keptCells[static_cast<size_t>(p - 1)] = KeptParameterCells(kept, p, TagFileForm::Workbook);
    for (size_t t = 0; t < tags.size(); ++t) {
        const AnsiString& tag = tags[t];
        ++column;
        const auto keptCell = [&](int p) { return keptCells[static_cast<size_t>(p - 1)].Find(t); };
        ui.ProcessMessages();
        WriteCell(1, column, tag);
        AdvanceGauge(gauge);
        for (int p = 1; p <= TagQualifiedParameterCount; ++p) {
            if (const Variant* cell = keptCell(p))
                WriteCell(p + 1, column, kept->WorkbookValue(*cell));
            else
                WriteCell(p + 1, column, WorkbookValue(tag, p, table.DefaultValues[p - 1], separator));
        }
        for (int p = TagQualifiedParameterCount + 1; p <= kParameterCount; ++p) {
            ui.ProcessMessages();
            if (const Variant* cell = keptCell(p))
                WriteCell(p + 1, column, kept->WorkbookValue(*cell));
            else
                WriteCell(p + 1, column, defaults[p - 1]);
            AdvanceGauge(gauge);
        }
    }
}

// A worksheet has 16,384 columns and column A holds the parameter names; an Excel 97-2003
// worksheet has 256.
constexpr int32_t kMaxTagsInWorkbook = 16383;
constexpr int32_t kMaxTagsInXlsWorkbook = 255;

// The message when writing the cells failed. The plain message alone leaves the user guessing
// when the grid ran out of columns: then the reason follows, and the way out.
QString CannotCreateMessage(const QString& path, size_t tagCount, int32_t failedColumn)
{
    QString message = QStringLiteral("Unable to create excel file: ") + path;
    if (failedColumn <= kMaxTagsInWorkbook + 1) return message;
    const bool xls = LowerCaseExtension(path) != QLatin1String(".xlsx");
    return message + QStringLiteral(
                         "\n\n%1 holds at most %2 tags; this tag list has %3. Save the TAG file as .csv, "
                         "which has no such limit.")
                         .arg(xls ? QStringLiteral("An Excel 97-2003 workbook") : QStringLiteral("A workbook"),
                              WithDigitGroups(xls ? kMaxTagsInXlsWorkbook : kMaxTagsInWorkbook),
                              WithDigitGroups(tagCount));
}

// An update from a workbook keeps the name of its TAG sheet and carries its other worksheets
// over, after the TAG sheet, in their order: their values as typed (a text stays a text).
void CarryOver(const ExistingTagFile& existing, UserInterface& ui)
{
    if (existing.commaSeparated) return;
    SpreadsheetHandles& h = Handles();
    PutProperty(h.Sheet, "Name", Variant(existing.tagSheetName));
    Variant last = h.Sheet;
    for (const WorksheetValues& other : existing.otherSheets) {
        ui.ProcessMessages();
        last = CallMethod(h.Sheets, "Add", {Variant(), last});
        PutProperty(last, "Name", Variant(other.name));
        const VariantArray& grid = *other.grid;
        auto values = std::make_shared<VariantArray>(grid.Rows(), grid.Columns());
        for (int r = 1; r <= grid.Rows(); ++r)
            for (int c = 1; c <= grid.Columns(); ++c) {
                const Variant& cell = grid.At(r, c);
                values->At(r, c) = cell.Type() == VarType::String ? Variant(QLatin1Char('\'') + cell.AsString()) : cell;
            }
        const Variant range = GetProperty(
            last, "Range", {Variant(QStringLiteral("A1")), Variant(CellName({grid.Rows(), grid.Columns()}))});
        // One cell takes a value, not an array.
        PutProperty(range, "Value",
                    values->Rows() * values->Columns() == 1 ? values->At(1, 1)
                                                            : Variant(std::shared_ptr<const VariantArray>(values)));
    }
}

// The cells whose numbers the saved workbook holds changed, as it names them: how many, and the
// first few by sheet, row and column.
struct ChangedNumberCells {
    int count = 0;
    std::vector<WorkbookCell> first;
};

ChangedNumberCells ChangedNumbersOf(const Variant& book)
{
    ChangedNumberCells changed;
    changed.count = GetProperty(book, "ChangedNumberCount").AsInt();
    if (changed.count == 0) return changed;
    const Variant named = GetProperty(book, "ChangedNumbers");
    for (int r = 1; r <= named.VarArrayHighBound(1); ++r)
        changed.first.push_back(
            {named.Element(r, 1).AsInt(), {named.Element(r, 2).AsInt(), named.Element(r, 3).AsInt()}});
    return changed;
}

ChangedNumberCells Save(const QString& path, UserInterface& ui)
{
    SpreadsheetHandles& h = Handles();
    ui.ProcessMessages();
    ResetGauge(ui);
    ui.SetStatusText(QStringLiteral("Saving TAG File: \"") + QFileInfo(path).fileName() + QStringLiteral("\""));
    CallMethod(GetProperty(GetProperty(h.Sheet, "Columns"), "Item", {QStringLiteral("A")}), "AutoFit");
    GetProperty(GetProperty(GetProperty(h.Sheet, "Cells"), "Columns"), "AutoFit");
    PutProperty(h.App, "DisplayAlerts", false);
    const Variant pathValue(path);
    const Variant book = GetProperty(GetProperty(h.App, "Workbooks"), "Item", {int32_t{1}});
    CallMethod(book, "SaveAs", {pathValue});
    ChangedNumberCells changed = ChangedNumbersOf(book);
    CallMethod(h.App, "Quit");
    h.ReleaseAll();
    return changed;
}
}  // namespace

std::optional<ReportedCells> WriteTagWorkbook(const QString& path, const TagList& tags,
                                              const DefaultParameterTable& table, const AnsiString& separator,
                                              UserInterface& ui, const KeptCells* kept, const ExistingTagFile* existing)
{
    SpreadsheetHandles& h = Handles();
    int32_t column = 0;
    try {
        WriteGrid(tags, table, separator, ui, kept, column);
        if (existing) CarryOver(*existing, ui);
    } catch (const std::exception&) {
        PutProperty(h.App, "DisplayAlerts", false);
        CallMethod(h.App, "Quit");
        h.ReleaseAll();
        ui.SetCursor(ScreenCursor::Default);
        ui.ShowMessage(CannotCreateMessage(path, tags.size(), column));
        ui.SetStatusText(QString());
        ui.ProcessMessages();
        ResetGauge(ui);
        return std::nullopt;
    }

    ChangedNumberCells changed;
    try {
        changed = Save(path, ui);
    } catch (...) {
        // The unsaved workbook must not keep the application alive: quit, release, reset the
        // gauge, and let the error reach the default error report.
        try {
            QuitAndReleaseAll();
        } catch (...) {
        }
        ResetGauge(ui);
        throw;
    }
    QStringList otherSheets;
    if (existing && !existing->commaSeparated)
        for (const WorksheetValues& other : existing->otherSheets) otherSheets << other.name;
    return NamedWorkbookCells(changed.first, changed.count, tags, table, otherSheets);
}
