#include "HostNames.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <QByteArray>

namespace {
// The look-up needs the socket library started; each look-up starts and ends its own use of it.
struct Sockets {
    Sockets()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Sockets() { WSACleanup(); }
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;
};
}  // namespace

bool HostNameResolves(const QString& host)
{
    const Sockets sockets;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (found != nullptr) freeaddrinfo(found);
    return result == 0;
}
