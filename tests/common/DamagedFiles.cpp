#include "common/DamagedFiles.h"

#include <QFile>

namespace KlTest {

std::vector<TDamagedFile> DamagedFiles(const QByteArray &head, const QByteArray &entry,
                                       const DataFiles::TBounds &bounds) {
  const QByteArray sound = head + entry + entry;
  QByteArray binary = head + entry;
  for (int i = 0; i < 64; ++i) binary += QByteArray("\0\x01\xFF\xFE\x80", 5);
  binary += entry;
  // "日本" cut after the first byte of its second character.
  const QByteArray truncated = head + entry + "\xE6\x97\xA5\xE6";
  // Past every line bound and every byte bound of the readers.
  const QByteArray hugeLine = head + entry + QByteArray(20 << 20, 'x') + "\n" + entry;
  QByteArray hugeCount = head;
  hugeCount.reserve(head.size() + entry.size() * (bounds.MaxEntries + 10));
  for (qsizetype i = 0; i < bounds.MaxEntries + 10; ++i) hugeCount += entry;
  const QByteArray notUtf8 = head + entry + "\xFF\xC3\x28\xA0\xA1\n" + entry;
  return {
      {"sound", sound, false},
      {"binary", binary, true},
      {"truncated", truncated, true},
      {"huge line", hugeLine, true},
      {"huge count", hugeCount, true},
      {"invalid UTF-8", notUtf8, true},
  };
}

bool WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString CheckDamageHandled(const QString &path, const QByteArray &original, bool damaged) {
  QString problems;
  const QString copy = DataFiles::DamagedCopyPath(path);
  bool reported = false;
  for (const DataFiles::TReport &report : DataFiles::ReportedThisStart())
    reported = reported || report.Path == path;
  const bool originalKept = ReadBytes(path) == original;
  const bool copyKept = QFile::exists(copy) && ReadBytes(copy) == original;
  if (damaged) {
    if (!reported)
      problems += QStringLiteral("not reported; ");
    if (!originalKept && !copyKept)
      problems += QStringLiteral("original neither untouched nor kept as .damaged; ");
  } else {
    if (reported)
      problems += QStringLiteral("reported though sound; ");
    if (QFile::exists(copy))
      problems += QStringLiteral("a .damaged copy of a sound file; ");
  }
  return problems;
}

}  // namespace KlTest
