/*
 * The cell's kind picks where its text comes from: a fixed word, a number formatted on the spot,
 * an error's name, or characters looked up in the sheet that holds the cell.
 */
#include "CellText.h"

#include "platform/Cp1252.h"
#include "platform/ErrorValues.h"
#include "platform/Numbers.h"

QString ErrorText(CellError error) { return ErrorValueName(static_cast<int>(error)); }

QString DisplayText(const Worksheet& sheet, Cell cell)
{
    switch (cell.kind) {
    case CellKind::Empty:
    case CellKind::FormulaWithoutResult: return {};
    case CellKind::Number: return FromAnsi(FloatToStr(cell.number));
    case CellKind::Text: return sheet.TextOf(cell).toString();
    case CellKind::Boolean: return cell.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Error: return ErrorText(cell.error);
    }
    return {};
}
