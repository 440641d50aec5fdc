#include "platform/LocalUser.h"

#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalUser {

namespace {

bool IsPrivateFolderOfUser(const QString &folder) {
  struct stat info {};
  if (folder.isEmpty() || lstat(NativePath::ToNative(folder).constData(), &info) != 0)
    return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool IPv4Ends(int socket, sockaddr_in &own, sockaddr_in &peer) {
  socklen_t length = sizeof own;
  if (getsockname(socket, reinterpret_cast<sockaddr *>(&own), &length) != 0 || own.sin_family != AF_INET)
    return false;
  length = sizeof peer;
  return getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &length) == 0 && peer.sin_family == AF_INET;
}

// An IPv4 address and port as the kernel's socket table writes them.
QByteArray SocketTableAddress(const sockaddr_in &address) {
  return QByteArray::number(quint32(address.sin_addr.s_addr), 16).toUpper().rightJustified(8, '0') + ':' +
         QByteArray::number(ntohs(address.sin_port), 16).toUpper().rightJustified(4, '0');
}

// The same, from the table of every IPv4 socket of the machine: for a
// kernel that answers no socket look-up (its module not loaded, as in some
// containers).
std::optional<uid_t> TcpSocketOwnerFromTable(const sockaddr_in &from, const sockaddr_in &to) {
  QFile table(QStringLiteral("/proc/net/tcp"));
  if (!table.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray wanted = ' ' + SocketTableAddress(from) + ' ' + SocketTableAddress(to) + ' ';
  constexpr int OwnerField = 7;
  for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
    if (!line.contains(wanted))
      continue;
    const QList<QByteArray> fields = line.simplified().split(' ');
    bool read = false;
    const uint owner = fields.value(OwnerField).toUInt(&read);
    return read ? std::optional<uid_t>(owner) : std::nullopt;
  }
  return std::nullopt;
}

// The owner of the TCP socket from `from` to `to`, asked of the kernel by
// its exact addresses: one look-up, however many sockets the machine holds
// (a table read whole would let anyone slow each answer by opening many).
std::optional<uid_t> TcpSocketOwner(const sockaddr_in &from, const sockaddr_in &to) {
  const int diag = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (diag < 0)
    return std::nullopt;
  struct {
    nlmsghdr Header;
    inet_diag_req_v2 Request;
  } ask{};
  ask.Header.nlmsg_len = sizeof ask;
  ask.Header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.Header.nlmsg_flags = NLM_F_REQUEST;
  ask.Request.sdiag_family = AF_INET;
  ask.Request.sdiag_protocol = IPPROTO_TCP;
  ask.Request.idiag_states = ~0U;
  ask.Request.id.idiag_sport = from.sin_port;
  ask.Request.id.idiag_dport = to.sin_port;
  ask.Request.id.idiag_src[0] = from.sin_addr.s_addr;
  ask.Request.id.idiag_dst[0] = to.sin_addr.s_addr;
  ask.Request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  ask.Request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  std::optional<uid_t> owner;
  alignas(nlmsghdr) char answer[8192];
  if (send(diag, &ask, sizeof ask, 0) == ssize_t(sizeof ask)) {
    const ssize_t got = recv(diag, answer, sizeof answer, 0);
    const auto *header = reinterpret_cast<const nlmsghdr *>(answer);
    if (got > 0 && NLMSG_OK(header, size_t(got)) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
        header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg)))
      owner = static_cast<const inet_diag_msg *>(NLMSG_DATA(header))->idiag_uid;
  }
  close(diag);
  return owner;
}

}  // namespace

unsigned UserId() { return unsigned(geteuid()); }

QString PrivateRuntimeFolder() {
  // The folders are read by their bytes; the socket's name goes on to Qt's
  // local sockets, which take a name as UTF-8 text, so a folder named in
  // other bytes is passed over for the system's own temporary folder.
  const QString runtime = NativePath::FromNative(qgetenv("XDG_RUNTIME_DIR"));
  if (!NativePath::HasRawBytes(runtime) && IsPrivateFolderOfUser(runtime))
    return runtime;
  const QString temporary = AppFolders::TemporaryFolder();
  const QString own = (NativePath::HasRawBytes(temporary) ? QStringLiteral("/tmp") : temporary) +
                      QStringLiteral("/kestline-") + QString::number(UserId());
  if (mkdir(NativePath::ToNative(own).constData(), 0700) != 0 && errno != EEXIST)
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
  // The peer's own socket is the one from its address to this one.
  std::optional<uid_t> owner = TcpSocketOwner(peer, own);
  if (!owner)
    owner = TcpSocketOwnerFromTable(peer, own);
  return owner && *owner == geteuid();
}

QString DisplayName() {
  const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
  return wayland.isEmpty() ? qEnvironmentVariable("DISPLAY") : wayland;
}

}  // namespace LocalUser
