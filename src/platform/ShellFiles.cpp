#include "platform/ShellFiles.h"

#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ShellFiles {

namespace {

ShellFiles::TTrashFunction &TrashOverride() {
  static TTrashFunction function;
  return function;
}

// One trash: its folder and the folder that its records name paths from
// (empty: they name absolute paths).
struct TTrash {
  QString Folder;
  QString PathsFrom;
};

bool LStat(const QString &path, struct stat &info) {
  return lstat(NativePath::ToNative(path).constData(), &info) == 0;
}

// A folder of the trash, made for this user alone when missing. One that
// another user owns is not used: its owner could read, or swap, what is put
// in it.
bool MakePrivateFolder(const QString &path) {
  struct stat info {};
  if (LStat(path, info))
    return S_ISDIR(info.st_mode) && info.st_uid == getuid();
  return mkdir(NativePath::ToNative(path).constData(), 0700) == 0;
}

bool MakeTrash(const QString &folder) {
  return MakePrivateFolder(folder) && MakePrivateFolder(folder + u"/files"_s) &&
         MakePrivateFolder(folder + u"/info"_s);
}

// The device of a path, or of the nearest folder above it that exists.
dev_t DeviceOf(QString path) {
  struct stat info {};
  while (!path.isEmpty() && !LStat(path, info)) {
    const QString up = QFileInfo(path).path();
    if (up == path)
      break;
    path = up;
  }
  return info.st_dev;
}

// The folder at the top of the volume that holds the path.
QString TopOfVolume(const QString &path, dev_t device) {
  QString top = QFileInfo(path).path();
  for (;;) {
    const QString up = QFileInfo(top).path();
    struct stat info {};
    if (up == top || !LStat(up, info) || info.st_dev != device)
      return top;
    top = up;
  }
}

QString HomeTrashFolder() {
  return AppFolders::DataHome() + u"/Trash"_s;
}

// The volume's trash for this user: the shared ".Trash" (a sticky folder,
// not a link) with a folder per user, else ".Trash-<uid>". False when the
// volume has none that can be used.
bool VolumeTrash(const QString &top, TTrash &trash) {
  const QString uid = QString::number(getuid());
  const QString shared = top + u"/.Trash"_s;
  struct stat info {};
  if (LStat(shared, info) && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) &&
      MakeTrash(shared + u'/' + uid)) {
    trash = {shared + u'/' + uid, top};
    return true;
  }
  const QString own = top + u"/.Trash-"_s + uid;
  if (MakeTrash(own)) {
    trash = {own, top};
    return true;
  }
  return false;
}

QString TrashInfoText(const QString &path, const QString &pathsFrom) {
  QString named = path;
  if (!pathsFrom.isEmpty())
    named = pathsFrom == u"/"_s ? path.mid(1) : path.mid(pathsFrom.size() + 1);
  const QByteArray encoded = NativePath::ToNative(named).toPercentEncoding("/");
  return u"[Trash Info]\nPath="_s + QString::fromLatin1(encoded) + u"\nDeletionDate="_s +
         QDateTime::currentDateTime().toString(u"yyyy-MM-ddThh:mm:ss"_s) + u'\n';
}

// Claims a free name in the trash by creating its record; the record's path,
// empty when none could be made.
QString ClaimRecord(const TTrash &trash, const QString &name, const QByteArray &record,
                    QString &kept) {
  for (int n = 1; n < 10000; ++n) {
    kept = n == 1 ? name : name + u'.' + QString::number(n);
    const QString info = trash.Folder + u"/info/"_s + kept + u".trashinfo"_s;
    if (NativePath::Exists(trash.Folder + u"/files/"_s + kept))
      continue;
    const int fd = open(NativePath::ToNative(info).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return QString();
    }
    const bool written = write(fd, record.constData(), size_t(record.size())) == record.size();
    close(fd);
    if (written)
      return info;
    unlink(NativePath::ToNative(info).constData());
    return QString();
  }
  return QString();
}

TTrashResult Failed(const QString &why) { return {TTrashOutcome::Failed, why}; }

TTrashResult MoveInto(const TTrash &trash, const QString &path) {
  const QString name = QFileInfo(path).fileName();
  QString kept;
  const QString record =
      ClaimRecord(trash, name, TrashInfoText(path, trash.PathsFrom).toUtf8(), kept);
  if (record.isEmpty()) {
    const int error = errno;
    return Failed(NativePath::ShownInLine(trash.Folder) + u": "_s + NativePath::ErrorText(error));
  }
  if (!NativePath::Rename(path, trash.Folder + u"/files/"_s + kept)) {
    const QString why = NativePath::LastError();
    unlink(NativePath::ToNative(record).constData());
    return Failed(why);
  }
  return {TTrashOutcome::Trashed, QString()};
}

}  // namespace

QIcon Icon(const QString &path) {
  const QFileIconProvider provider;
  if (!NativePath::HasRawBytes(path))
    return provider.icon(QFileInfo(path));
  return provider.icon(NativePath::Stat(path).IsDir ? QAbstractFileIconProvider::Folder
                                                    : QAbstractFileIconProvider::File);
}

TTrashResult MoveToTrash(const QString &given) {
  if (given.isEmpty())
    return Failed(QString());
  const QString path = NativePath::Absolute(given);
  struct stat info {};
  if (!LStat(path, info))
    return Failed(NativePath::ErrorText(errno));
  if (TrashOverride())
    return TrashOverride()(path) ? TTrashResult{TTrashOutcome::Trashed, QString()}
                                 : Failed(QString());
  const QString home = HomeTrashFolder();
  if (info.st_dev == DeviceOf(home)) {
    if (!NativePath::MakeFolders(QFileInfo(home).path()) || !MakeTrash(home)) {
      const int error = errno;
      return Failed(NativePath::ShownInLine(home) + u": "_s + NativePath::ErrorText(error));
    }
    return MoveInto({home, QString()}, path);
  }
  TTrash trash;
  if (!VolumeTrash(TopOfVolume(path, info.st_dev), trash))
    return {TTrashOutcome::NoTrash, QString()};
  return MoveInto(trash, path);
}

bool DeleteForGood(const QString &path) {
  return NativePath::RemoveAll(path) || !NativePath::Stat(path).Exists;
}

bool MoveFile(const QString &source, const QString &target) {
  const NativePath::TFileStat from = NativePath::Stat(source);
  if (source.isEmpty() || target.isEmpty() || (!from.Exists && !from.IsSymLink))
    return false;
  // Another file at the target is never replaced: the rename refuses it.
  // A folder into itself or below it.
  if (from.IsDir && !from.IsSymLink) {
    const QString folder = QDir::cleanPath(source);
    const QString into = QDir::cleanPath(QFileInfo(target).absolutePath());
    if (into == folder || into.startsWith(folder + u'/'))
      return false;
  }
  return NativePath::Rename(source, target);
}

TTrashFunction SetTrashFunction(TTrashFunction function) {
  TTrashFunction previous = std::move(TrashOverride());
  TrashOverride() = std::move(function);
  return previous;
}

}  // namespace ShellFiles
