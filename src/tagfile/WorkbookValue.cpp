#include "WorkbookValue.h"

#include "defaults/DefaultParameterTable.h"

AnsiString WorkbookValue(std::string_view tag, int p, std::string_view defaultText, std::string_view separator)
{
    // The default is kept as written, not reformatted, whenever it stays unqualified.
    if (p > TagQualifiedParameterCount || IsNumericDefault(defaultText)) return AnsiString(defaultText);
    AnsiString value;
    value.reserve(tag.size() + separator.size() + defaultText.size());
    value.append(tag).append(separator).append(defaultText);
    return value;
}
