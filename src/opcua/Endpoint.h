#pragma once

#include <QString>

// An endpoint URL taken apart: opc.tcp://HOST:PORT[/PATH] (a bracketed IPv6 address as HOST).
struct Endpoint {
    QString host;
    int port = 0;
    QString path;  // with its leading "/", or empty
};

// The endpoint of `url`; throws OpcUaError naming the URL and what is wrong with it.
Endpoint ParseEndpoint(const QString& url);
