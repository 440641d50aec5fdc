/*
 * Checks reading and writing of line lists against real files in a temporary folder that is fresh
 * for each test. Plain reads must decode several encodings and line breaks, and a written list
 * must come back equal. Reads queued ahead must give what a direct read gives. Those tests share
 * process-wide state, the waiting reads and the damage reports, so the test that uses it clears
 * the reports at both ends and forgets what is left waiting.
 */
#include "platform/DataLines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// The marker keeps a file that can't be opened from passing as an empty one.
QByteArray FileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

TEST(DataLines, ReadsEveryEncodingAndLineBreak) {
  QTemporaryDir dir;
  // A final break opens no further line: the first case mixes CRLF, LF and a lone CR, yet gives
  // three lines. The UTF-16 bytes need an explicit length of 6, since a plain literal would end at
  // its first zero.
  const struct {
    const char *Name;
    QByteArray Bytes;
    QStringList Lines;
  } cases[] = {
      {"utf8",
       "margin\r\n\xE6\x97\xA5\xE6\x9C\xAC\npadding\r",
       {u"margin"_s, u"日本"_s, u"padding"_s}},
      {"bom",
       "\xEF\xBB\xBF"
       "a\n\nb\n",
       {u"a"_s, QString(), u"b"_s}},
      {"utf16",
       QByteArray("\xFF\xFE"
                  "a\0\n\0",
                  6),
       {u"a"_s}},
      // Not UTF-8: the old Japanese code page.
      {"cp932", "\x93\xFA\x96\x7B\r\n", {u"日本"_s}},
      {"empty", "", {}},
  };
  for (const auto &c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.Name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.Bytes);
    file.close();
    // The stale entry shows that Read replaces the list, even for an empty file.
    QStringList lines{u"stale"_s};
    ASSERT_TRUE(DataLines::Read(path, lines)) << c.Name;
    EXPECT_EQ(lines, c.Lines) << c.Name;
  }
  QStringList lines;
  EXPECT_FALSE(DataLines::Read(dir.filePath(u"missing"_s), lines));
}

// Files read ahead give what reading them then would give: the same lines,
// the same damage reported once by the Read that takes them, a file changed
// since read again, and other bounds applied as asked.
TEST(DataLines, AFileReadAheadIsReadAsItIsWhenTaken) {
  DataFiles::ResetReports();
  QTemporaryDir dir;
  // The file is closed as the lambda returns, so its bytes are on disk before any read is queued.
  const auto write = [&](const char *name, const QByteArray &bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  };
  const QString plain = write("plain.dat", "a\r\n\xE6\x97\xA5\n");
  const QString longLine = write("long.dat", "short\n" + QByteArray(100, 'x') + "\nafter\n");
  const QString changed = write("changed.dat", "old\n");
  const QString tighter = write("tighter.dat", "one\ntwo\nthree\n");
  const QString missing = dir.filePath(u"missing.dat"_s);
  // The 100 x's overrun the 50, so long.dat yields only "short"; the line after them is dropped
  // too.
  const DataFiles::TBounds bounds{1 << 10, 50, 100};
  DataLines::ReadAhead({plain, longLine, changed, tighter, missing}, bounds);
  EXPECT_EQ(DataLines::ReadAheadWaiting().size(), 5);
  // Long enough for the workers to have read the file that changes next.
  QThread::msleep(200);
  write("changed.dat", "new and longer\n");

  // Only the last bound differs: 2 cuts the third line of tighter.dat, which 100 would let
  // through.
  const DataFiles::TBounds two{1 << 10, 50, 2};
  const struct {
    QString Path;
    DataFiles::TBounds Bounds;
    bool Opened;
    QStringList Lines;
  } cases[] = {
      {plain, bounds, true, {u"a"_s, u"日"_s}},
      {longLine, bounds, true, {u"short"_s}},
      {changed, bounds, true, {u"new and longer"_s}},
      {tighter, two, true, {u"one"_s, u"two"_s}},
      {missing, bounds, false, {}},
  };
  for (const auto &c : cases) {
    QStringList lines;
    EXPECT_EQ(DataLines::Read(c.Path, lines, c.Bounds), c.Opened) << c.Path.toStdString();
    EXPECT_EQ(lines, c.Lines) << c.Path.toStdString();
  }
  QStringList reported;
  for (const DataFiles::TReport &report : DataFiles::ReportedThisStart())
    reported << QFileInfo(report.Path).fileName();
  // Reports follow the order of the reads; a missing or changed file adds none.
  EXPECT_EQ(reported, QStringList({u"long.dat"_s, u"tighter.dat"_s}));
  // The read ahead with other bounds is still there, unused, until forgotten.
  EXPECT_EQ(DataLines::ReadAheadWaiting(), QStringList{tighter});
  DataLines::ForgetReadAhead();
  EXPECT_TRUE(DataLines::ReadAheadWaiting().isEmpty());
  DataFiles::ResetReports();
}

TEST(DataLines, WrittenLinesReadBackUnchanged) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"list.dat"_s);
  // One empty line and no lines at all must stay distinct on disk. The empty list comes last
  // because the byte check after the loop expects an empty file.
  const QList<QStringList> cases = {
      {u"a"_s, QString(), u"日本語"_s}, {QString()}, {u"x"_s, QString()}, {}};
  for (const QStringList &written : cases) {
    ASSERT_TRUE(DataLines::Write(path, written));
    QStringList read{u"stale"_s};
    ASSERT_TRUE(DataLines::Read(path, read));
    EXPECT_EQ(read, written) << written.join(u'|').toStdString();
  }
  EXPECT_EQ(FileBytes(path), QByteArray());

  // A folder already holding the name makes the write fail.
  ASSERT_TRUE(QDir().mkpath(dir.filePath(u"taken"_s)));
  QString error;
  EXPECT_FALSE(DataLines::Write(dir.filePath(u"taken"_s), {u"a"_s}, &error));
  EXPECT_FALSE(error.isEmpty());
}
