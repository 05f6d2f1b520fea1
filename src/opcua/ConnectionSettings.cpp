/*
 * Converts security modes to names and back, parsing by comparison with the names it writes.
 */
#include "ConnectionSettings.h"

QString SecurityModeName(SecurityMode mode)
{
    switch (mode) {
    case SecurityMode::None: return QStringLiteral("None");
    case SecurityMode::Sign: return QStringLiteral("Sign");
    case SecurityMode::SignAndEncrypt: return QStringLiteral("SignAndEncrypt");
    }
    return {};
}

bool ParseSecurityMode(const QString& name, SecurityMode& mode)
{
    // When no name matches, mode keeps the caller's value; surrounding spaces are not trimmed, so
    // " Sign" fails.
    for (SecurityMode candidate : {SecurityMode::None, SecurityMode::Sign, SecurityMode::SignAndEncrypt}) {
        if (name.compare(SecurityModeName(candidate), Qt::CaseInsensitive) == 0) {
            mode = candidate;
            return true;
        }
    }
    return false;
}
