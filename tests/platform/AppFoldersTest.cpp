#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>
#include <vector>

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

namespace {

// Sets environment variables (an empty value unsets one) while it lives.
class TEnvironment {
 public:
  explicit TEnvironment(const std::vector<std::pair<const char *, QByteArray>> &values) {
    for (const auto &[name, value] : values) {
      FOld.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
      if (value.isEmpty())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }
  ~TEnvironment() {
    for (const TOld &old : FOld)
      if (old.Set)
        qputenv(old.Name, old.Value);
      else
        qunsetenv(old.Name);
  }

 private:
  struct TOld {
    const char *Name;
    QByteArray Value;
    bool Set;
  };
  std::vector<TOld> FOld;
};

QByteArray Native(const QString &path) { return NativePath::ToNative(path); }

}  // namespace

// Under a home named in Shift_JIS (表, a 0x5C second byte) and a lone FF,
// every special folder keeps the home's bytes, and so do the folders that
// user-dirs.dirs and the environment name in bytes of their own.
TEST(AppFolders, SpecialFoldersKeepTheBytesOfTheirNames) {
  QTemporaryDir dir;
  const QByteArray home = QFile::encodeName(dir.path()) + "/\x95\x5C\xff";
  ASSERT_TRUE(NativePath::MakeFolders(NativePath::FromNative(home + "/.config")));
  TEnvironment environment({{"HOME", home}, {"XDG_CONFIG_HOME", {}}, {"XDG_DATA_HOME", {}}, {"TMPDIR", {}}});
  const struct {
    int Index;
    QByteArray Expected;
  } byDefault[] = {
      {0, home + "/.local/share/applications"}, {1, home + "/Documents"}, {2, ""},
      {3, home + "/Desktop"}, {4, ""}, {5, ""}, {6, ""}, {7, home + "/.config/autostart"},
      {8, home + "/.local/share/applications"}, {9, home + "/.local/share"}, {10, ""}, {-1, ""},
  };
  for (const auto &c : byDefault)
    EXPECT_EQ(Native(AppFolders::SpecialFolder(c.Index)), c.Expected) << c.Index;
  EXPECT_EQ(Native(AppFolders::DefaultDataFolder()), home + "/Documents/Kestline");
  EXPECT_EQ(AppFolders::TemporaryFolder(), QStringLiteral("/tmp"));

  // 文書 in Shift_JIS under $HOME, and a desktop elsewhere with a lone FF.
  QFile dirs;
  ASSERT_TRUE(NativePath::Open(dirs, NativePath::FromNative(home + "/.config/user-dirs.dirs"), QIODevice::WriteOnly));
  dirs.write("# written by the desktop\n"
             "XDG_DOCUMENTS_DIR=\"$HOME/\x95\xB6\x8F\x91\"\n"
             "XDG_DESKTOP_DIR=\"/srv/\xff desk/\"\n"
             "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  dirs.close();
  EXPECT_EQ(Native(AppFolders::SpecialFolder(1)), home + "/\x95\xB6\x8F\x91");
  EXPECT_EQ(Native(AppFolders::DefaultDataFolder()), home + "/\x95\xB6\x8F\x91/Kestline");
  EXPECT_EQ(Native(AppFolders::SpecialFolder(3)), QByteArray("/srv/\xff desk"));

  TEnvironment moved({{"XDG_DATA_HOME", "/data/\x83\x5C/"}, {"XDG_CONFIG_HOME", "relative"}, {"TMPDIR", "/tmp/\xff/"}});
  EXPECT_EQ(Native(AppFolders::SpecialFolder(9)), QByteArray("/data/\x83\x5C"));
  EXPECT_EQ(Native(AppFolders::SpecialFolder(7)), home + "/.config/autostart");  // a relative one is no folder
  EXPECT_EQ(Native(AppFolders::TemporaryFolder()), QByteArray("/tmp/\xff"));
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
