#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(AppFolders, DefaultDataFolderIsKestlineInTheDocumentsFolder) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  EXPECT_EQ(AppFolders::DefaultDataFolder(), documents + "/Kestline");
  // The test main moved HOME: nothing points into the real user's folders.
  EXPECT_TRUE(AppFolders::DefaultDataFolder().startsWith(QDir::homePath()));
}

// A home folder named in bytes that are no UTF-8 (Shift_JIS 表, then a lone
// FF) keeps them in the data folder's path: Qt's reading of the name has a
// replacement mark for each, which names another folder.
TEST(AppFolders, DefaultDataFolderKeepsTheBytesOfTheHomeFolder) {
  const QByteArray previous = qgetenv("HOME");
  const QByteArray home = previous + "/\x95\x5C\xff";
  qputenv("HOME", home);
  const QString folder = AppFolders::DefaultDataFolder();
  qputenv("HOME", previous);
  EXPECT_TRUE(NativePath::ToNative(folder).startsWith(home + "/")) << folder.toStdString();
  EXPECT_TRUE(folder.endsWith(QStringLiteral("/Kestline")));
}

TEST(AppFolders, DataFolderOption) {
  struct TCase {
    QStringList Arguments;
    QString Expected;
  };
  const std::vector<TCase> cases = {
      {{}, ""},
      {{"page.html"}, ""},
      {{"-d:/srv/data"}, "/srv/data"},
      {{"-d=/srv/data"}, "/srv/data"},
      {{"-d/home/me/site"}, "/home/me/site"},               // no separator: the folder starts at once
      {{"-drelative"}, "relative"},
      {{"-d:/a", "page.html", "-d=/b"}, "/b"},              // the last one wins
      {{"x-d:/a"}, ""},                                     // "-d" not at the very beginning
      {{"--d:/a"}, ""},
      {{"-D:/a"}, ""},
      {{"-d:/ホーム/データ"}, "/ホーム/データ"},
      {{"-d: spaced "}, " spaced "},
      {{"-d"}, ""},
  };
  for (const TCase &item : cases)
    EXPECT_EQ(AppFolders::DataFolderFromArguments(item.Arguments), item.Expected)
        << item.Arguments.join(' ').toStdString();
}
