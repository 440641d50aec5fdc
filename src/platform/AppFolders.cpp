#include "AppFolders.h"

#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cerrno>

#include <pwd.h>
#include <unistd.h>

namespace AppFolders {

namespace {

// Qt reads the home folder's name as UTF-8, each byte that is none turned
// into U+FFFD: a home folder named in other bytes would put the data folder
// beside it, in a folder named with replacement marks. Its own bytes are kept.
QString WithHomesOwnBytes(const QString &path) {
  const QString ownHome = HomeFolder();
  const QString qtHome = QDir::homePath();
  if (!NativePath::HasRawBytes(ownHome) || ownHome == qtHome)
    return path;
  if (path == qtHome || path.startsWith(qtHome + u'/'))
    return ownHome + path.mid(qtHome.size());
  return path;
}

}  // namespace

QString DefaultDataFolder() {
  return WithHomesOwnBytes(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) +
         QStringLiteral("/Kestline");
}

QString DataFolderFromArguments(const QStringList &arguments) {
  QString folder;
  for (const QString &argument : arguments)
    if (argument.startsWith(QLatin1String("-d"))) {
      // "-d:folder" and "-d=folder"; without a separator the folder follows
      // "-d" directly, so "-d/home/me/site" stays absolute.
      const bool separated = argument.size() > 2 && (argument[2] == u':' || argument[2] == u'=');
      folder = argument.mid(separated ? 3 : 2);
    }
  return folder;
}

QString ResourcesFolder() {
  const QString appDir = QCoreApplication::applicationDirPath();
  const QString beside = QDir(appDir).filePath(QStringLiteral("resources"));
  if (QDir(beside).exists())
    return beside;
  return QDir::cleanPath(appDir + QStringLiteral("/../share/kestline/resources"));
}

QString TemporaryFolder() { return QDir::tempPath(); }

QString CurrentFolder() {
  QByteArray buffer(4096, '\0');
  while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
    if (errno != ERANGE)
      return QDir::currentPath();
    buffer.resize(buffer.size() * 2);
  }
  return NativePath::FromNative(QByteArray(buffer.constData()));
}

QString Absolute(const QString &path) {
  if (path.startsWith(u'/'))
    return QDir::cleanPath(path);
  return QDir::cleanPath(CurrentFolder() + u'/' + path);
}

QString HomeFolder() {
  QByteArray home = qgetenv("HOME");
  if (home.isEmpty())
    if (const passwd *user = getpwuid(getuid()); user && user->pw_dir)
      home = user->pw_dir;
  while (home.size() > 1 && home.endsWith('/')) home.chop(1);
  return home.isEmpty() ? QStringLiteral("/") : NativePath::FromNative(home);
}

}  // namespace AppFolders
