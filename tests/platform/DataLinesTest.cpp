#include "platform/DataLines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QByteArray FileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

TEST(DataLines, ReadsEveryEncodingAndLineBreak) {
  QTemporaryDir dir;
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
    QStringList lines{u"stale"_s};
    ASSERT_TRUE(DataLines::Read(path, lines)) << c.Name;
    EXPECT_EQ(lines, c.Lines) << c.Name;
  }
  QStringList lines;
  EXPECT_FALSE(DataLines::Read(dir.filePath(u"missing"_s), lines));
}

TEST(DataLines, WrittenLinesReadBackUnchanged) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"list.dat"_s);
  const QList<QStringList> cases = {
      {u"a"_s, QString(), u"日本語"_s}, {QString()}, {u"x"_s, QString()}, {}};
  for (const QStringList &written : cases) {
    ASSERT_TRUE(DataLines::Write(path, written));
    QStringList read{u"stale"_s};
    ASSERT_TRUE(DataLines::Read(path, read));
    EXPECT_EQ(read, written) << written.join(u'|').toStdString();
  }
  EXPECT_EQ(FileBytes(path), QByteArray());

  ASSERT_TRUE(QDir().mkpath(dir.filePath(u"taken"_s)));
  QString error;
  EXPECT_FALSE(DataLines::Write(dir.filePath(u"taken"_s), {u"a"_s}, &error));
  EXPECT_FALSE(error.isEmpty());
}
