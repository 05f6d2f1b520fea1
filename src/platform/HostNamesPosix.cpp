/*
 * Asks getaddrinfo for a stream-socket address of the host and keeps only whether it succeeded,
 * freeing the list.
 */
#include "HostNames.h"

#include <netdb.h>
#include <sys/socket.h>
#include <QByteArray>

bool HostNameResolves(const QString& host)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (found != nullptr) freeaddrinfo(found);
    return result == 0;
}
