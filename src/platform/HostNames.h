#pragma once

#include <QString>

// Whether the system's name look-up (its hosts file, DNS) finds an address for the host name
// `host`, as a connection to it would need. A numeric address always resolves.
bool HostNameResolves(const QString& host);
