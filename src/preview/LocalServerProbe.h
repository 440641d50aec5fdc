#pragma once

#include <QString>

namespace LocalServerProbe {

// True when a server accepts a connection at host:port; what decides whether
// files under a web root are previewed through the local server.
bool IsListening(const QString &host, int port, int timeoutMs = 500);

}  // namespace LocalServerProbe
