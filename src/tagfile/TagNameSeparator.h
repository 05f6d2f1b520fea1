#pragma once

#include "platform/AnsiString.h"

#include <QString>
#include <string_view>

// The text put between a tag name and a non-numeric default in the workbook form. Every run
// of the create command sets it before the default values are read.
AnsiString& TagNameSeparator();

// What the separator field makes of typed text: every letter in upper case (AnsiUpperCase).
QString SeparatorFieldText(const QString& typed);

// The separator from the field's text: trimmed of every leading and trailing character of
// code 32 or less, "." when nothing remains; inner characters stay.
AnsiString SeparatorFromField(std::string_view fieldText);
