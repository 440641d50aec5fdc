#include "platform/ShellFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ShellFiles {

namespace {

ShellFiles::TTrashFunction &TrashOverride() {
  static TTrashFunction function;
  return function;
}

}  // namespace

bool MoveToTrash(const QString &path) {
  if (path.isEmpty() || !QFileInfo(path).exists())
    return false;
  if (TrashOverride())
    return TrashOverride()(path);
  return QFile::moveToTrash(path);
}

bool MoveFile(const QString &source, const QString &target) {
  const QFileInfo from(source);
  if (source.isEmpty() || target.isEmpty() || (!from.exists() && !from.isSymLink()))
    return false;
  if (QFileInfo(target).exists())
    return false;
  // A folder into itself or below it.
  const QString canonical = from.canonicalFilePath();
  const QString targetFolder = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
  if (from.isDir() && (targetFolder == canonical || targetFolder.startsWith(canonical + u'/')))
    return false;
  return QDir().rename(source, target);
}

TTrashFunction SetTrashFunction(TTrashFunction function) {
  TTrashFunction previous = std::move(TrashOverride());
  TrashOverride() = std::move(function);
  return previous;
}

}  // namespace ShellFiles
