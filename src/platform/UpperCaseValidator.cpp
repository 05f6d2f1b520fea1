#include "platform/UpperCaseValidator.h"

#include "platform/AnsiUpperCase.h"

QValidator::State UpperCaseValidator::validate(QString& input, int&) const
{
    input = AnsiUpperCase(input);
    return Acceptable;
}
