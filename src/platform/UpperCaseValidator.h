#pragma once

#include <QValidator>

// Makes an edit box turn every letter into upper case as it is typed or set, by the rule of
// AnsiUpperCase: one character for one character, so the cursor stays where it was.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
