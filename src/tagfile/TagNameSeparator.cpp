/*
 * Keeps one process-wide separator, "." at first, that callers change through the returned
 * reference; SeparatorFromField just returns its result and stores nothing.
 */
#include "TagNameSeparator.h"

#include "platform/AnsiUpperCase.h"
#include "platform/Trim.h"

AnsiString& TagNameSeparator()
{
    static AnsiString separator = ".";
    return separator;
}

QString SeparatorFieldText(const QString& typed) { return AnsiUpperCase(typed); }

AnsiString SeparatorFromField(std::string_view fieldText)
{
    const std::string_view trimmed = Trim(fieldText);
    return trimmed.empty() ? AnsiString(".") : AnsiString(trimmed);
}
