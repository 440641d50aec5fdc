#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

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

// A relative data folder is made absolute against the working folder by its
// bytes: Qt's reading of a working folder named in Shift_JIS would put the
// whole data folder into a folder named with replacement marks.
TEST(AppFolders, ARelativePathIsMadeAbsoluteByTheWorkingFoldersBytes) {
  QTemporaryDir dir;
  const QString odd = dir.path() + NativePath::FromNative("/\x95\x5C\xff");
  ASSERT_TRUE(NativePath::MakeFolder(odd));
  const QByteArray before = QDir::currentPath().toLocal8Bit();
  ASSERT_EQ(::chdir(NativePath::ToNative(odd).constData()), 0);
  const QString current = AppFolders::CurrentFolder();
  const QString data = AppFolders::Absolute(NativePath::FromNative("-data\x83\x5C"));
  ASSERT_EQ(::chdir(before.constData()), 0);
  EXPECT_EQ(current, odd);
  EXPECT_EQ(NativePath::ToNative(data), NativePath::ToNative(odd) + "/-data\x83\x5C");
  EXPECT_EQ(AppFolders::Absolute(QStringLiteral("/a/./b/")), QStringLiteral("/a/b"));
}
