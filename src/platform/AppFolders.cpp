/*
 * Works out folder paths from the environment, user-dirs.dirs, the user database, /proc/self/exe
 * and getcwd. The answers build on one another: HomeFolder gives ConfigHome its fallback,
 * ConfigHome locates user-dirs.dirs, and that file names the documents folder in which
 * DefaultDataFolder lies. Nothing is kept between calls, so a changed variable or file shows in
 * the next answer. No folder is created here, and a returned path need not exist.
 */
#include "AppFolders.h"

#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <pwd.h>
#include <unistd.h>

namespace AppFolders {

namespace {

// A folder named by an environment variable when it is set to an absolute
// path, else `fallback`.
QString FromEnvironment(const char *variable, const QString &fallback) {
  const QByteArray value = qgetenv(variable);
  // An unset variable reads as empty, so it takes the fallback just as a relative value does.
  if (!value.startsWith('/'))
    return fallback;
  return NativePath::Absolute(NativePath::FromNative(value));
}

// The value of XDG_<key>_DIR in user-dirs.dirs: a quoted absolute path or
// one that starts with $HOME, in the bytes the file holds. "" without one.
QString UserDir(const QByteArray &key) {
  QFile file;
  if (!NativePath::OpenToRead(file, ConfigHome() + QStringLiteral("/user-dirs.dirs")))
    return {};
  const QByteArray prefix = "XDG_" + key + "_DIR=";
  QString found;
  // The loop goes on after a match: when a key is named twice, the last usable line counts. A
  // commented-out line begins with "#" and so misses the prefix.
  for (QByteArray line : file.readAll().split('\n')) {
    line = line.trimmed();
    if (!line.startsWith(prefix))
      continue;
    QByteArray value = line.mid(prefix.size());
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
      value = value.mid(1, value.size() - 2);
    // The sixth character is checked so that "$HOMEWORK/x" is not read as a path under home;
    // "$HOME/Docs" gives home plus "/Docs", and "$HOME" alone gives home itself.
    if (value.startsWith("$HOME") && (value.size() == 5 || value[5] == '/'))
      found = HomeFolder() + NativePath::FromNative(value.mid(5));
    else if (value.startsWith('/'))
      found = NativePath::FromNative(value);
  }
  return found.isEmpty() ? found : NativePath::Absolute(found);
}

QString UserDirOr(const QByteArray &key, const QString &underHome) {
  const QString named = UserDir(key);
  return named.isEmpty() ? HomeFolder() + underHome : named;
}

}  // namespace

QString DefaultDataFolder() { return DocumentsFolder() + QStringLiteral("/Kestline"); }

QString DataHome() { return FromEnvironment("XDG_DATA_HOME", HomeFolder() + QStringLiteral("/.local/share")); }

QString ConfigHome() { return FromEnvironment("XDG_CONFIG_HOME", HomeFolder() + QStringLiteral("/.config")); }

QString DocumentsFolder() { return UserDirOr("DOCUMENTS", QStringLiteral("/Documents")); }

QString DesktopFolder() { return UserDirOr("DESKTOP", QStringLiteral("/Desktop")); }

QString SpecialFolder(int index) {
  switch (index) {
  case 0:
  case 8: return DataHome() + QStringLiteral("/applications");
  case 1: return DocumentsFolder();
  case 3: return DesktopFolder();
  case 7: return ConfigHome() + QStringLiteral("/autostart");
  case 9: return DataHome();
  default: return QString();
  }
}

QString DataFolderFromArguments(const QStringList &arguments) {
  QString folder;
  for (const QString &argument : arguments)
    if (argument.startsWith(QLatin1String("-d"))) {
      // "-d:folder" and "-d=folder"; without a separator the folder follows
      // "-d" directly, so "-d/home/me/site" stays absolute.
      const bool separated = argument.size() > 2 && (argument[2] == u':' || argument[2] == u'=');
      // "-d:/a" drops three characters and "-d/a" two, both leaving "/a". A bare "-d" leaves an
      // empty string, which also replaces a folder given earlier.
      folder = argument.mid(separated ? 3 : 2);
    }
  return folder;
}

QString ResourcesFolder() {
  const QString programFolder = ProgramFolder();
  const QString beside = programFolder + QStringLiteral("/resources");
  if (NativePath::Stat(beside).IsDir)
    return beside;
  // From /usr/bin this leads to /usr/share/kestline/resources.
  return NativePath::Absolute(QStringLiteral("../share/kestline/resources"), programFolder);
}

QString ProgramFolder() {
  QByteArray buffer(4096, '\0');
  const ssize_t size = ::readlink("/proc/self/exe", buffer.data(), size_t(buffer.size()));
  // readlink cuts a long path without an error, so a result that fills the buffer counts as
  // failed.
  if (size <= 0 || size >= buffer.size())
    return QCoreApplication::applicationDirPath();
  buffer.truncate(size);
  const qsizetype slash = buffer.lastIndexOf('/');
  // For a program directly in the root the slash is at 0, and the part before it would be empty.
  return slash <= 0 ? QStringLiteral("/") : NativePath::FromNative(buffer.left(slash));
}

QString TemporaryFolder() { return FromEnvironment("TMPDIR", QStringLiteral("/tmp")); }

QString CurrentFolder() {
  QByteArray buffer(4096, '\0');
  while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
    // ERANGE means the buffer was too small, so it doubles from 4096 to 8192 and on; other errors
    // would not pass with more room.
    if (errno != ERANGE)
      return QDir::currentPath();
    buffer.resize(buffer.size() * 2);
  }
  // Built from a plain pointer, the array ends at the first zero byte, which drops the unused rest
  // of the buffer.
  return NativePath::FromNative(QByteArray(buffer.constData()));
}

QString Absolute(const QString &path) { return NativePath::Absolute(path); }

QString HomeFolder() {
  QByteArray home = qgetenv("HOME");
  if (home.isEmpty())
    if (const passwd *user = getpwuid(getuid()); user && user->pw_dir)
      home = user->pw_dir;
  while (home.size() > 1 && home.endsWith('/')) home.chop(1);
  // "/home/me//" has become "/home/me" here, while a lone "/" is kept.
  return home.isEmpty() ? QStringLiteral("/") : NativePath::FromNative(home);
}

}  // namespace AppFolders
