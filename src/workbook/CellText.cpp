#include "CellText.h"

#include "platform/Cp1252.h"
#include "platform/Numbers.h"

QString ErrorText(CellError error)
{
    switch (error) {
    case CellError::Null: return QStringLiteral("#NULL!");
    case CellError::Div0: return QStringLiteral("#DIV/0!");
    case CellError::Value: return QStringLiteral("#VALUE!");
    case CellError::Ref: return QStringLiteral("#REF!");
    case CellError::Name: return QStringLiteral("#NAME?");
    case CellError::Num: return QStringLiteral("#NUM!");
    case CellError::NA: return QStringLiteral("#N/A");
    }
    return QStringLiteral("#N/A");
}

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
