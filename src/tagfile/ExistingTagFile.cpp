#include "ExistingTagFile.h"

#include "ShownName.h"

#include "automation/Guards.h"
#include "automation/LateBound.h"
#include "automation/SpreadsheetHandles.h"
#include "automation/XlFileFormat.h"
#include "platform/Exception.h"
#include "platform/UserInterface.h"

#include <QFileInfo>
#include <algorithm>

namespace {
QString MessageOf(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Exception*>(&e)) return error->Message();
    return QString::fromLocal8Bit(e.what());
}

// The used range's values as a grid: a one-cell range gives its value alone.
std::shared_ptr<const VariantArray> AsGrid(const Variant& values)
{
    if (values.Type() == VarType::Array) {
        // Shares the array the range gave.
        return std::shared_ptr<const VariantArray>(std::make_shared<Variant>(values), &values.AsArray());
    }
    auto grid = std::make_shared<VariantArray>(1, 1);
    grid->At(1, 1) = values;
    return grid;
}

bool HoldsTag(const Variant& cell) { return cell.Type() == VarType::String && cell.AsString() == QLatin1String("TAG"); }

bool IsFalse(const Variant& value) { return value.Type() == VarType::Bool && !value.AsBool(); }

// The cells of a used range that hold a formula without a result: its value gives them empty,
// so only empty cells are asked, and only in the columns that hold a formula at all. A range's
// HasFormula is false when none of its cells holds one.
std::vector<GridCell> FormulasWithoutResult(const Variant& usedRange, const VariantArray& grid)
{
    std::vector<GridCell> cells;
    if (IsFalse(GetProperty(usedRange, "HasFormula"))) return cells;
    const Variant columns = GetProperty(usedRange, "Columns");
    for (int c = 1; c <= grid.Columns(); ++c) {
        if (IsFalse(GetProperty(GetProperty(columns, "Item", {int32_t{c}}), "HasFormula"))) continue;
        for (int r = 1; r <= grid.Rows(); ++r) {
            if (!grid.At(r, c).IsEmpty()) continue;
            const Variant has = GetProperty(GetProperty(usedRange, "Item", {int32_t{r}, int32_t{c}}), "HasFormula");
            if (has.Type() == VarType::Bool && has.AsBool()) cells.push_back({r, c});
        }
    }
    return cells;
}

// Every worksheet of the open workbook in Handles().OpenedBook, in tab order.
std::vector<WorksheetValues> ReadWorksheets()
{
    SpreadsheetHandles& h = Handles();
    h.Sheets = GetProperty(h.OpenedBook, "Worksheets");
    const int32_t count = GetProperty(h.Sheets, "Count").AsInt();
    std::vector<WorksheetValues> sheets;
    for (int32_t i = 1; i <= count; ++i) {
        h.Sheet = GetProperty(h.Sheets, "Item", {i});
        WorksheetValues sheet;
        sheet.name = VarToStr(GetProperty(h.Sheet, "Name"));
        h.DataRange = GetProperty(h.Sheet, "UsedRange");
        sheet.grid = AsGrid(GetProperty(h.DataRange, "Value"));
        sheet.formulasWithoutResult = FormulasWithoutResult(h.DataRange, *sheet.grid);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}
}  // namespace

QString NotATagFileText(const QString& path, const QStringList& sheetsLookedAt)
{
    QString text = QStringLiteral("Not a TAG file:\n") + path + QStringLiteral("\nIts first cell must hold TAG.");
    if (sheetsLookedAt.size() > 1) {
        QStringList quoted;
        for (const QString& name : sheetsLookedAt) quoted << QLatin1Char('"') + ShownName(name) + QLatin1Char('"');
        text += QStringLiteral("\nWorksheets looked at: ") + quoted.join(QStringLiteral(", "));
    }
    return text;
}

std::optional<ExistingTagFile> ReadExistingTagFile(const QString& path, UserInterface& ui)
{
    SpreadsheetHandles& h = Handles();
    ui.SetStatusText(QStringLiteral("Reading TAG File: \"") + QFileInfo(path).fileName() + QStringLiteral("\""));
    ui.ProcessMessages();

    ExistingTagFile existing;
    std::vector<WorksheetValues> sheets;
    bool opening = false;
    try {
        h.App = CreateApplication("Excel.Application");
        PutProperty(h.App, "Visible", false);
        h.Books = GetProperty(h.App, "Workbooks");
        opening = true;
        h.OpenedBook = CallMethod(h.Books, "Open", {Variant(path)});
        opening = false;
        // The application tells what the file held, whatever its name says.
        existing.commaSeparated = GetProperty(h.OpenedBook, "FileFormat").AsInt() == xl_file_format::kCsv;
        sheets = ReadWorksheets();
        CallMethod(h.OpenedBook, "Close");
        QuitAndReleaseAll();
    } catch (const std::exception& e) {
        CloseQuitAndReleaseAll();
        // The application's refusal to open the file names it; any other failure is told with
        // the path after it.
        QString message = MessageOf(e);
        if (!opening) message += QLatin1Char('\n') + path;
        ui.SetCursor(ScreenCursor::Default);
        ui.ErrorDialog(message);
        ui.SetStatusText(QString());
        return std::nullopt;
    }

    const auto tagSheet =
        std::find_if(sheets.begin(), sheets.end(), [](const WorksheetValues& s) { return HoldsTag(s.grid->At(1, 1)); });
    if (tagSheet == sheets.end()) {
        QStringList names;
        for (const WorksheetValues& sheet : sheets) names << sheet.name;
        ui.SetCursor(ScreenCursor::Default);
        ui.ErrorDialog(NotATagFileText(path, names));
        ui.SetStatusText(QString());
        return std::nullopt;
    }
    existing.grid = tagSheet->grid;
    existing.tagSheetName = tagSheet->name;
    existing.formulasWithoutResult = std::move(tagSheet->formulasWithoutResult);
    sheets.erase(tagSheet);
    existing.otherSheets = std::move(sheets);
    ui.SetStatusText(QString());
    return existing;
}
