/*
 * Splits an endpoint URL into host, port and path, and throws at the first part that does not fit.
 * The host branches both leave the position of the port's colon in one variable, so the checks
 * after them serve both forms.
 */
#include "Endpoint.h"

#include "OpcUaError.h"

namespace {
[[noreturn]] void Refuse(const QString& url, const QString& why)
{
    throw OpcUaError(
        QStringLiteral("\"%1\" is not an OPC UA endpoint: %2 (opc.tcp://HOST:PORT[/PATH] is)").arg(url, why));
}
}  // namespace

Endpoint ParseEndpoint(const QString& url)
{
    const QString scheme = QStringLiteral("opc.tcp://");
    if (!url.startsWith(scheme, Qt::CaseInsensitive)) Refuse(url, QStringLiteral("it does not start with opc.tcp://"));
    const QString rest = url.mid(scheme.size());
    const qsizetype slash = rest.indexOf(u'/');
    const QString authority = slash < 0 ? rest : rest.left(slash);
    Endpoint endpoint;
    // The path keeps its leading slash, and is empty when the URL has none.
    endpoint.path = slash < 0 ? QString() : rest.mid(slash);
    qsizetype colon = -1;
    // Brackets set the address's own colons apart from the port's: "[::1]:4840" gives host "::1"
    // and port 4840.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0) Refuse(url, QStringLiteral("the IPv6 address has no closing \"]\""));
        endpoint.host = authority.mid(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != u':') Refuse(url, QStringLiteral("a port must follow the address after \":\""));
            colon = close + 1;
        }
    } else {
        colon = authority.lastIndexOf(u':');
        endpoint.host = colon < 0 ? authority : authority.left(colon);
    }
    if (endpoint.host.isEmpty()) Refuse(url, QStringLiteral("it names no host"));
    if (colon < 0) Refuse(url, QStringLiteral("it names no port"));
    bool ok = false;
    const int port = authority.mid(colon + 1).toInt(&ok);
    // An empty port, as in "host:", also ends here, because toInt clears ok for it.
    if (!ok || port < 1 || port > 65535) Refuse(url, QStringLiteral("the port is not a number from 1 to 65535"));
    endpoint.port = port;
    return endpoint;
}
