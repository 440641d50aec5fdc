#include "script/KlsTextFile.h"

#include "platform/DataLines.h"
#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QFileInfo>

namespace KlsTextFile {

bool ReadLines(const QString &path, QStringList &lines) {
  return DataLines::Read(path, lines, DataFiles::ScriptBounds);
}

bool WriteLines(const QString &path, const QStringList &lines) {
  NativePath::MakeFolders(QFileInfo(AppFolders::Absolute(path)).path());
  QString text;
  for (const QString &line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  // Written beside the target and renamed over it, so a reader never sees a
  // half-written file; not synced to disk, since the error log is rewritten
  // for every entry a script reports.
  const QString temporary = path + QStringLiteral(".tmp");
  QFile file;
  if (!NativePath::Open(file, temporary, QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const QByteArray bytes = text.toUtf8();
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  if (written && NativePath::RenameOver(temporary, path))
    return true;
  NativePath::RemoveFile(temporary);
  return false;
}

}  // namespace KlsTextFile
