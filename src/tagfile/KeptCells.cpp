#include "KeptCells.h"

#include "CellEntry.h"
#include "platform/Cp1252.h"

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
    if (cell.Type() != VarType::String) return cell;
    if (existingForm_ == TagFileForm::CommaSeparated) return Variant(CellEntry(cell.AsString()));
    return Variant(QLatin1Char('\'') + cell.AsString());
}

AnsiString KeptCells::CsvText(const Variant& cell)
{
    if (cell.Type() == VarType::Error) return ToAnsi(ErrorValueText(cell.AsError()));
    return ToAnsi(VarToStr(cell));
}

QString ErrorValueText(Variant::ErrorCode error)
{
    // The spreadsheet gives an error cell as 0x800A0000 plus the error's number.
    switch (error.scode & 0xFFFF) {
    case 2000: return QStringLiteral("#NULL!");
    case 2007: return QStringLiteral("#DIV/0!");
    case 2015: return QStringLiteral("#VALUE!");
    case 2023: return QStringLiteral("#REF!");
    case 2029: return QStringLiteral("#NAME?");
    case 2036: return QStringLiteral("#NUM!");
    }
    return QStringLiteral("#N/A");
}
