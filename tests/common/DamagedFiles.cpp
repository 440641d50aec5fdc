/*
 * Builds broken variants of a data file in memory, puts FIFOs and device links where a file
 * belongs, and judges what a reader left behind. A test writes one variant's bytes to a path, lets
 * the reader run, then passes the same path, bytes and damage flag to the check, which compares
 * them with the disk and with the reports gathered in this process.
 */
#include "common/DamagedFiles.h"

#include "platform/ProcessTimes.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace KlTest {

std::vector<TDamagedFile> DamagedFiles(const QByteArray &head, const QByteArray &entry,
                                       const DataFiles::TBounds &bounds) {
  const QByteArray sound = head + entry + entry;
  QByteArray binary = head + entry;
  // The explicit length of 5 is needed: the bytes begin with a NUL, at which a plain C string
  // would end and add nothing.
  for (int i = 0; i < 64; ++i) binary += QByteArray("\0\x01\xFF\xFE\x80", 5);
  binary += entry;
  // "日本" cut after the first byte of its second character.
  const QByteArray truncated = head + entry + "\xE6\x97\xA5\xE6";
  // Past every line bound and every byte bound of the readers.
  const QByteArray hugeLine = head + entry + QByteArray(20 << 20, 'x') + "\n" + entry;
  QByteArray hugeCount = head;
  hugeCount.reserve(head.size() + entry.size() * (bounds.MaxEntries + 10));
  // Ten entries past the bound, so a limit of 1000 gives 1010 sound lines and only their number is
  // wrong.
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

void MakeFifo(const QString &path) { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); }

void MakeDeviceLink(const QString &path, const QString &folder) {
  const QByteArray device = QFile::encodeName(folder + QStringLiteral("/null-device"));
  struct stat info {};
  // mknod fails when the node is already there from an earlier call, so an existing character
  // device in the folder is accepted too. Without the right to make one, the link leads to
  // /dev/null.
  const bool own = mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ||
                   (stat(device.constData(), &info) == 0 && S_ISCHR(info.st_mode));
  ASSERT_EQ(symlink(own ? device.constData() : "/dev/null", QFile::encodeName(path).constData()), 0);
}

bool IsFifo(const QString &path) {
  struct stat info {};
  return stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool IsDeviceLink(const QString &path) {
  struct stat info {};
  // lstat looks at the link itself and stat at its target, so a regular file put in the link's
  // place fails the first test.
  return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode) &&
         stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

QByteArray CrowdedIni() {
  QByteArray bytes;
  // 1,000 headers and 99,000 keys make 100,000 lines.
  for (int section = 0; section < 1000; ++section) {
    bytes += "[S" + QByteArray::number(section) + "]\n";
    for (int key = 0; key < 99; ++key) bytes += "K" + QByteArray::number(key) + "=v\n";
  }
  return bytes;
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
    // Either one is enough: a reader may replace the file once the copy holds the original bytes.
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

namespace {

qint64 OwnProcessorMs() {
  return ProcessTimes::CpuMilliseconds(QCoreApplication::applicationPid());
}

}  // namespace

void TProcessorTimer::start() {
  FStart = OwnProcessorMs();
}

// Without a start() before it, this gives the processor time since the process began, as FStart is
// 0.
qint64 TProcessorTimer::elapsed() const {
  return OwnProcessorMs() - FStart;
}

}  // namespace KlTest
