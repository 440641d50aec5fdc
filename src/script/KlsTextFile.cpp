#include "script/KlsTextFile.h"

#include "platform/DataLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace KlsTextFile {

bool ReadLines(const QString &path, QStringList &lines) {
  return DataLines::Read(path, lines, DataFiles::ScriptBounds);
}

bool WriteLines(const QString &path, const QStringList &lines) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString text;
  for (const QString &line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  // Written beside the target and renamed over it, so a reader never sees a
  // half-written file; not synced to disk, since the error log is rewritten
  // for every entry a script reports.
  const QString temporary = path + QStringLiteral(".tmp");
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const QByteArray bytes = text.toUtf8();
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  if (written && std::rename(QFile::encodeName(temporary).constData(),
                             QFile::encodeName(path).constData()) == 0)
    return true;
  QFile::remove(temporary);
  return false;
}

}  // namespace KlsTextFile
