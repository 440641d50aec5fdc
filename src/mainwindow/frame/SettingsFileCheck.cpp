#include "mainwindow/frame/SettingsFileCheck.h"

#include "platform/DataFiles.h"

#include <QFile>

namespace SettingsFileCheck {

namespace {

bool IsReadable(const QByteArray &raw) {
  const QByteArray line = raw.trimmed();
  if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
    return true;
  if (line.startsWith('['))
    return line.endsWith(']');
  return line.indexOf('=') > 0 && !line.contains('\0');
}

}  // namespace

TIgnoredLines Scan(const QString &path) {
  TIgnoredLines ignored;
  QFile file;
  if (!DataFiles::OpenForReading(file, path))
    return ignored;
  int number = 0;
  // Past the bound of the reader nothing is read, so nothing is looked at.
  while (!file.atEnd() && file.pos() < DataFiles::IniBounds.MaxBytes) {
    // Read in bounded pieces: a damaged file may hold one enormous line.
    QByteArray line = file.readLine(MaxLineBytes + 1);
    bool tooLong = false;
    while (!line.endsWith('\n') && line.size() > MaxLineBytes && !file.atEnd()) {
      tooLong = true;
      line = file.readLine(MaxLineBytes + 1);
    }
    ++number;
    if (number == 1 && line.startsWith("\xEF\xBB\xBF"))
      line.remove(0, 3);
    if (tooLong || !IsReadable(line)) {
      if (ignored.Count++ == 0)
        ignored.FirstLine = number;
    }
  }
  return ignored;
}

}  // namespace SettingsFileCheck
