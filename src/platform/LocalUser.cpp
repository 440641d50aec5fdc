#include "platform/LocalUser.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalUser {

namespace {

bool IsPrivateFolderOfUser(const QString &folder) {
  struct stat info {};
  if (folder.isEmpty() || lstat(QFile::encodeName(folder).constData(), &info) != 0)
    return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// An IPv4 address and port as the kernel's socket table writes them.
QByteArray SocketTableAddress(const sockaddr_in &address) {
  return QByteArray::number(quint32(address.sin_addr.s_addr), 16).toUpper().rightJustified(8, '0') + ':' +
         QByteArray::number(ntohs(address.sin_port), 16).toUpper().rightJustified(4, '0');
}

bool IPv4Ends(int socket, sockaddr_in &own, sockaddr_in &peer) {
  socklen_t length = sizeof own;
  if (getsockname(socket, reinterpret_cast<sockaddr *>(&own), &length) != 0 || own.sin_family != AF_INET)
    return false;
  length = sizeof peer;
  return getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &length) == 0 && peer.sin_family == AF_INET;
}

}  // namespace

unsigned UserId() { return unsigned(geteuid()); }

QString PrivateRuntimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (IsPrivateFolderOfUser(runtime))
    return runtime;
  const QString own = QDir::tempPath() + QStringLiteral("/kestline-") + QString::number(UserId());
  const QByteArray encoded = QFile::encodeName(own);
  if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
    return {};
  return IsPrivateFolderOfUser(own) ? own : QString();
}

bool PeerIsSameUser(qintptr socketDescriptor) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  return credentials.uid == geteuid();
}

bool TcpPeerIsSameUser(qintptr socketDescriptor) {
  sockaddr_in own{};
  sockaddr_in peer{};
  if (!IPv4Ends(int(socketDescriptor), own, peer))
    return false;
  // The table lists every IPv4 socket of the machine with its owner; the
  // peer's own socket is the one from its address to this one.
  QFile table(QStringLiteral("/proc/net/tcp"));
  if (!table.open(QIODevice::ReadOnly))
    return false;
  const QByteArray from = SocketTableAddress(peer);
  const QByteArray to = SocketTableAddress(own);
  constexpr int LocalField = 1;
  constexpr int RemoteField = 2;
  constexpr int OwnerField = 7;
  for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > OwnerField && fields[LocalField] == from && fields[RemoteField] == to) {
      bool read = false;
      const uint owner = fields[OwnerField].toUInt(&read);
      return read && owner == geteuid();
    }
  }
  return false;
}

QString DisplayName() {
  const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
  return wayland.isEmpty() ? qEnvironmentVariable("DISPLAY") : wayland;
}

}  // namespace LocalUser
