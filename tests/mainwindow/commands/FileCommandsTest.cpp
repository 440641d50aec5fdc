#include "mainwindow/commands/FileCommands.h"

#include "mainwindow/CommandsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace FileCommands;

namespace {

using KlCommandsTest::ReadBytes;
using KlCommandsTest::WriteBytes;

TEST(FileCommands, DuplicateNames) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  struct TCase {
    const char *Name;
    const char *First;
    const char *Second;
  } cases[] = {
      {"a.css", "a ～ コピー(1).css", "a ～ コピー(2).css"},
      {"index.html", "index ～ コピー(1).html", "index ～ コピー(2).html"},
      {"README", "README ～ コピー(1)", "README ～ コピー(2)"},
      {"jquery.min.js", "jquery.min ～ コピー(1).js", "jquery.min ～ コピー(2).js"},
  };
  for (const TCase &c : cases) {
    const QString source = folder + u'/' + QString::fromUtf8(c.Name);
    WriteBytes(source, "x");
    const QString first = DuplicateFile(source);
    EXPECT_EQ(first, folder + u'/' + QString::fromUtf8(c.First));
    EXPECT_EQ(DuplicateFile(source), folder + u'/' + QString::fromUtf8(c.Second));
    EXPECT_TRUE(QFile::exists(first));
  }
}

TEST(FileCommands, DuplicateCopiesTheBytes) {
  QTemporaryDir dir;
  // Shift-JIS with a stray byte and CR line ends: any decode and re-encode
  // would change it.
  const QByteArray bytes("\x82\xa0\x82\xa2\xff\r\nabc\r\x81", 12);
  const QString source = dir.filePath("broken.txt");
  WriteBytes(source, bytes);
  const QString copy = DuplicateFile(source);
  ASSERT_FALSE(copy.isEmpty());
  EXPECT_EQ(ReadBytes(copy), bytes);
}

TEST(FileCommands, NothingToDuplicate) {
  QTemporaryDir dir;
  EXPECT_EQ(DuplicateFile(dir.filePath("missing.html")), QString());
  QDir(dir.path()).mkdir("folder.d");
  EXPECT_EQ(DuplicateFile(dir.filePath("folder.d")), QString());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

// A free name for the copy is one no link has either: a link that leads
// nowhere (to a file not made yet, round in a loop) keeps its name and leads
// where it led, and nothing is written where it points.
TEST(FileCommands, DuplicateSkipsTheNameOfALinkThatLeadsNowhere) {
  QTemporaryDir dir;
  const QString source = dir.filePath("a.html");
  WriteBytes(source, "x");
  ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
  const QString toMissing = dir.filePath("a ～ コピー(1).html");
  const QString loop = dir.filePath("a ～ コピー(2).html");
  ASSERT_TRUE(QFile::link(dir.filePath("out/new.html"), toMissing));
  ASSERT_TRUE(QFile::link(loop, loop));
  EXPECT_EQ(DuplicateFile(source), dir.filePath("a ～ コピー(3).html"));
  EXPECT_EQ(QFileInfo(toMissing).symLinkTarget(), dir.filePath("out/new.html"));
  EXPECT_TRUE(QFileInfo(loop).isSymLink());
  EXPECT_TRUE(QDir(dir.filePath("out")).isEmpty());
}

TEST(FileCommands, FileBarScrollSteps) {
  EXPECT_EQ(FileBarScrollStep(-3, false, 600), -15);
  EXPECT_EQ(FileBarScrollStep(3, false, 600), 15);
  EXPECT_EQ(FileBarScrollStep(0, false, 600), 15);
  EXPECT_EQ(FileBarScrollStep(-3, true, 600), -300);
  EXPECT_EQ(FileBarScrollStep(1, true, 601), 300);
}

}  // namespace
