/*
 * Rewrites the input in place and accepts every text, so typing is never refused.
 */
#include "UpperCaseValidator.h"

#include "AnsiUpperCase.h"

QValidator::State UpperCaseValidator::validate(QString& input, int&) const
{
    input = AnsiUpperCase(input);
    return Acceptable;
}
