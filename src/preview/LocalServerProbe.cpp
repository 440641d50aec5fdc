/*
 * Tries a TCP connection to the host and port, blocking the caller for up to the timeout, then
 * drops it.
 */
#include "preview/LocalServerProbe.h"

#include <QTcpSocket>

namespace LocalServerProbe {

bool IsListening(const QString &host, int port, int timeoutMs) {
  if (port <= 0 || port > 65535 || host.isEmpty())
    return false;
  QTcpSocket socket;
  socket.connectToHost(host, quint16(port));
  const bool connected = socket.waitForConnected(timeoutMs);
  socket.abort();
  return connected;
}

}  // namespace LocalServerProbe
