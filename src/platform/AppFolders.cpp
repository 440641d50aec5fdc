#include "AppFolders.h"

#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace AppFolders {

QString DefaultDataFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("Kestline"));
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

QString HomeFolder() {
  QByteArray home = qgetenv("HOME");
  if (home.isEmpty())
    if (const passwd *user = getpwuid(getuid()); user && user->pw_dir)
      home = user->pw_dir;
  while (home.size() > 1 && home.endsWith('/')) home.chop(1);
  return home.isEmpty() ? QStringLiteral("/") : NativePath::FromNative(home);
}

}  // namespace AppFolders
