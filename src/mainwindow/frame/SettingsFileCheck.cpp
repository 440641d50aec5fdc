#include "mainwindow/frame/SettingsFileCheck.h"

#include "platform/DataFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <algorithm>

namespace SettingsFileCheck {

namespace {

bool IsReadable(QByteArrayView raw) {
  const QByteArrayView line = raw.trimmed();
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
  // One buffer for every line: a fresh one of the line bound for each line
  // cost a crowded file of a hundred thousand lines gigabytes of allocations.
  // It holds a piece of the bound plus one byte, and the zero readLine ends it with.
  QByteArray buffer(MaxLineBytes + 2, Qt::Uninitialized);
  const auto readPiece = [&] {
    return QByteArrayView(buffer.constData(), std::max<qint64>(file.readLine(buffer.data(), buffer.size()), 0));
  };
  // Past the bound of the reader nothing is read, so nothing is looked at.
  while (!file.atEnd() && file.pos() < DataFiles::IniBounds.MaxBytes) {
    // Read in bounded pieces: a damaged file may hold one enormous line.
    QByteArrayView line = readPiece();
    bool tooLong = false;
    while (!line.endsWith('\n') && line.size() > MaxLineBytes && !file.atEnd()) {
      tooLong = true;
      line = readPiece();
    }
    ++number;
    if (number == 1 && line.startsWith("\xEF\xBB\xBF"))
      line = line.sliced(3);
    if (tooLong || !IsReadable(line)) {
      if (ignored.Count++ == 0)
        ignored.FirstLine = number;
    }
  }
  return ignored;
}

}  // namespace SettingsFileCheck
