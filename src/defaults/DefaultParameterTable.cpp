#include "DefaultParameterTable.h"

#include "DefaultValueRules.h"
#include "automation/Variant.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/Numbers.h"

namespace {
constexpr int kNameColumn = 1;
constexpr int kValueColumn = 2;

// Parameter k stands in sheet row k + 2: row 1 is the heading row.
int SheetRow(int k) { return k + 2; }

// The cell's text as an 8-bit text; lost tells whether a character became "?" on the way. A
// cell without a text form (an error value) raises the conversion's error with the cell's
// address after it, so that the user can find it.
AnsiString CellText(const Variant& block, int row, int column, bool& lost)
{
    const Variant& cell = block.Element(row, column);  // outside the block: the index error as it is
    try {
        const QString text = VarToStr(cell);
        lost = !AnsiHoldsAll(text);
        return ToAnsi(text);
    } catch (const EVariantTypeCastError& e) {
        // Columns 1 and 2 are the only ones read: their letters are A and B.
        throw EVariantTypeCastError(
            QStringLiteral("%1: cell %2%3").arg(e.Message()).arg(QChar(u'A' + column - 1)).arg(row));
    }
}
}  // namespace

void DefaultParameterTable::FillFromBlock(const Variant& block)
{
    // All names are read before any value, so a block without a value column fails only
    // after every name has been taken.
    for (int k = 0; k < kParameterCount; ++k)
        ParameterNames[k] = CellText(block, SheetRow(k), kNameColumn, NameLostCharacters[k]);
    for (int k = 0; k < kParameterCount; ++k) {
        AnsiString value = CellText(block, SheetRow(k), kValueColumn, ValueLostCharacters[k]);
        ApplyDefaultValueRules(SheetRow(k), value);
        DefaultValues[k] = std::move(value);
    }
}

DefaultParameterTable& TheDefaultParameterTable()
{
    static DefaultParameterTable table;
    return table;
}

bool IsNumericDefault(std::string_view text)
{
    try {
        return TextToFloat(text).has_value();
    } catch (const EOverflow&) {
        // Raised inside the guarded cell writes, it would stop every workbook and blame the file.
        return true;
    }
}
