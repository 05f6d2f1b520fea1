#include "platform/UpperCaseValidator.h"

QValidator::State UpperCaseValidator::validate(QString& input, int&) const
{
    // QChar::toUpper keeps the length (a sharp s stays as it is), unlike QString::toUpper.
    for (QChar& c : input) c = c.toUpper();
    return Acceptable;
}
