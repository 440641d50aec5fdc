#include "mainwindow/commands/FileCommands.h"

#include "platform/NativePath.h"

#include <QFileInfo>

namespace FileCommands {

QString DuplicateTarget(const QString &sourcePath) {
  const QFileInfo source(sourcePath);
  const QString name = source.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString stem = dot < 0 ? name : name.left(dot);
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  const QString folder = source.path();
  QString target = sourcePath;
  // A link that leads nowhere has its name too: the copy would be written
  // where it points, and a failed copy would remove the link.
  const auto taken = [](const QString &path) {
    const NativePath::TFileStat stat = NativePath::Stat(path);
    return stat.Exists || stat.IsSymLink;
  };
  for (int n = 1; taken(target); ++n)
    target = folder + u'/' + stem + QStringLiteral(" ～ コピー(") + QString::number(n) + u')' +
             extension;
  return target;
}

QString DuplicateFile(const QString &sourcePath) {
  if (!NativePath::Stat(sourcePath).IsFile)
    return QString();
  const QString target = DuplicateTarget(sourcePath);
  return NativePath::CopyFile(sourcePath, target) ? target : QString();
}

int FileBarScrollStep(int requestedDelta, bool shift, int scrollerWidth) {
  const int step = shift ? scrollerWidth / 2 : 15;
  return requestedDelta < 0 ? -step : step;
}

}  // namespace FileCommands
