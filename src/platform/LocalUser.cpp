#include "platform/LocalUser.h"

#include <QDir>
#include <QFile>

#include <cerrno>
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

QString DisplayName() {
  const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
  return wayland.isEmpty() ? qEnvironmentVariable("DISPLAY") : wayland;
}

}  // namespace LocalUser
