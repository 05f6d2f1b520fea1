/*
 * Searches the shared table in order, with a fallback for unlisted codes.
 */
#include "ErrorValues.h"

QString ErrorValueName(int code)
{
    for (const ErrorValue& value : kErrorValues)
        if (value.code == code) return QLatin1String(value.name);
    return QStringLiteral("#N/A");
}
