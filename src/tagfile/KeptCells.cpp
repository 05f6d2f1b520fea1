/*
 * Turns a kept cell into what the writers put out: a Variant for a workbook cell, or the bytes of
 * a CSV field that is still to be quoted.
 */
#include "KeptCells.h"

#include "CellEntry.h"
#include "automation/ErrorValueCodes.h"
#include "platform/Cp1252.h"
#include "platform/Numbers.h"

KeptCells::KeptCells(std::shared_ptr<const VariantArray> grid, bool commaSeparated, std::vector<int> tagColumns,
                     std::array<int, kParameterCount> parameterRows, std::vector<uint16_t> createdValues)
    : grid_(std::move(grid)),
      existingForm_(commaSeparated ? TagFileForm::CommaSeparated : TagFileForm::Workbook),
      tagColumns_(std::move(tagColumns)),
      parameterRows_(parameterRows),
      createdValues_(std::move(createdValues))
{}

Variant KeptCells::WorkbookValue(const Variant& cell) const
{
    // Numbers, truth values, error values and empty cells keep their type; what a text becomes
    // depends on the existing file's form, not on the new file's.
    if (cell.Type() != VarType::String) return cell;
    if (existingForm_ == TagFileForm::CommaSeparated) return Variant(CellEntry(cell.AsString()));
    return Variant(QLatin1Char('\'') + cell.AsString());
}

AnsiString KeptCells::CsvText(const Variant& cell)
{
    if (cell.Type() == VarType::Error) return ToAnsi(ErrorValueText(cell.AsError()));
    if (cell.Type() == VarType::Double) return ExactFloatToStr(cell.AsDouble());
    return ToAnsi(VarToStr(cell));
}
