// The trash as the desktop keeps it, moves that never replace, and names
// that are not UTF-8.
#include "common/FatVolume.h"
#include "common/TestSupport.h"
#include "platform/AppFolders.h"
#include "platform/DataFiles.h"
#include "platform/FileBytes.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"
#include "platform/ShellFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void Touch(const QString &path, const QByteArray &bytes = "x") {
  QFile file;
  ASSERT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadAll(const QString &path) {
  QFile file;
  return NativePath::Open(file, path, QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points the home's data folder (and HOME) at a folder while it lives.
class TFreshHome {
 public:
  explicit TFreshHome(const QString &home)
      : FHome(qgetenv("HOME")), FData(qgetenv("XDG_DATA_HOME")) {
    qputenv("HOME", QFile::encodeName(home));
    qunsetenv("XDG_DATA_HOME");
  }
  ~TFreshHome() {
    qputenv("HOME", FHome);
    qputenv("XDG_DATA_HOME", FData);
  }

 private:
  QByteArray FHome;
  QByteArray FData;
};

// Runs in another working folder while it lives.
class TWorkingFolder {
 public:
  explicit TWorkingFolder(const QString &folder) : FPrevious(QDir::currentPath()) {
    QDir::setCurrent(folder);
  }
  ~TWorkingFolder() { QDir::setCurrent(FPrevious); }

 private:
  QString FPrevious;
};

TEST(NativePath, NamesThatAreNotUtf8KeepTheirBytes) {
  const struct {
    QByteArray Bytes;
    bool Raw;
  } cases[] = {
      {"plain.html", false},
      {"\xE6\x97\xA5\xE6\x9C\xAC.html", false},     // 日本, valid UTF-8
      {"\x93\xFA\x96\x7B.html", true},              // 日本 in Shift-JIS
      {"cut\xE6\x97.html", true},                   // a sequence cut short
      {"\xED\xA0\x80surrogate", true},              // an encoded surrogate
      {"\xC0\xAFoverlong", true},                   // an overlong slash
      {"\xF0\x9F\x98\x80 emoji \xFF", true},        // valid, then a stray byte
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Bytes.toHex().toStdString());
    const QString text = NativePath::FromNative(c.Bytes);
    EXPECT_EQ(NativePath::HasRawBytes(text), c.Raw);
    EXPECT_EQ(NativePath::ToNative(text), c.Bytes);
    EXPECT_EQ(NativePath::Shown(text).contains(QChar(0xFFFD)), c.Raw);
  }
}

TEST(NativePath, ListsOpensRenamesAndRemovesANameByItsBytes) {
  QTemporaryDir dir;
  const QString name = NativePath::FromNative("\x93\xFA\x96\x7B.html");
  const QString path = dir.path() + u'/' + name;
  Touch(path, "<p>sjis name</p>");
  const std::vector<NativePath::TEntry> entries = NativePath::List(dir.path());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, name);
  EXPECT_TRUE(entries[0].Stat.IsFile);
  EXPECT_EQ(ReadAll(path), QByteArray("<p>sjis name</p>"));
  const QString renamed = dir.path() + u'/' + NativePath::FromNative("\x93\xFA.htm");
  ASSERT_TRUE(ShellFiles::MoveFile(path, renamed));
  EXPECT_FALSE(NativePath::Exists(path));
  EXPECT_EQ(ReadAll(renamed), QByteArray("<p>sjis name</p>"));
  EXPECT_TRUE(ShellFiles::DeleteForGood(renamed));
  EXPECT_TRUE(NativePath::List(dir.path()).empty());
}

// Folders made, files made, renamed over and removed under a folder whose
// name is no UTF-8 (Shift_JIS 表 ends in the byte of "\"; then a lone FF):
// each by its very bytes, with the reason when one fails.
TEST(NativePath, MakesRenamesAndRemovesUnderAFolderNamedInBytes) {
  QTemporaryDir dir;
  const QByteArray top("\x95\x5C\xff");
  const QString folder = dir.path() + u'/' + NativePath::FromNative(top + "/a/\x95\x5C");
  ASSERT_TRUE(NativePath::MakeFolders(folder));
  EXPECT_TRUE(NativePath::MakeFolders(folder));  // there already
  EXPECT_TRUE(NativePath::Stat(folder).IsDir);
  const QString file = folder + QStringLiteral("/file");
  Touch(file, "old");
  EXPECT_FALSE(NativePath::MakeFolders(file + QStringLiteral("/below")));

  QFile unique;
  QString created;
  ASSERT_TRUE(NativePath::CreateUnique(unique, folder + QStringLiteral("/x.tmp"), created));
  EXPECT_EQ(NativePath::ToNative(created).size(), NativePath::ToNative(folder).size() + 13);
  EXPECT_TRUE(NativePath::ToNative(created).startsWith(NativePath::ToNative(folder) + "/x.tmp."));
  unique.write("new");
  unique.close();
  ASSERT_TRUE(NativePath::RenameOver(created, file));
  EXPECT_EQ(ReadAll(file), QByteArray("new"));
  EXPECT_FALSE(NativePath::Exists(created));

  EXPECT_FALSE(NativePath::RemoveFile(folder));  // never a folder
  EXPECT_FALSE(NativePath::LastError().isEmpty());
  EXPECT_TRUE(NativePath::Stat(folder).IsDir);
  EXPECT_TRUE(NativePath::RemoveFile(file));
  EXPECT_FALSE(NativePath::RemoveFile(file));
  EXPECT_TRUE(NativePath::List(folder).empty());
  const std::vector<NativePath::TEntry> beside = NativePath::List(dir.path());
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_EQ(NativePath::ToNative(beside.front().Name), top);
  EXPECT_TRUE(NativePath::RemoveAll(dir.path() + u'/' + NativePath::FromNative(top)));
}

// A folder's files are its regular files and the links that lead to one,
// whatever type the folder records for them; folders, FIFOs, sockets, links
// to them and dangling links are not. Only what the folder itself types a
// regular file is marked so; a link never is.
TEST(NativePath, ListFilesFollowsLinksAndLeavesFoldersOut) {
  QTemporaryDir dir;
  const QString sjis = NativePath::FromNative("\x93\xFA\x96\x7B.html");
  Touch(dir.filePath("a.txt"), "a");
  Touch(dir.path() + u'/' + sjis, "b");
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  ASSERT_TRUE(QFile::link(dir.filePath("a.txt"), dir.filePath("to-file")));
  ASSERT_TRUE(QFile::link(dir.filePath("sub"), dir.filePath("to-folder")));
  ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
  KlTest::TFifoWatch fifo(dir.filePath("pipe.html"));
  ASSERT_TRUE(fifo.Made());
  KlTest::TSocketFile socket(dir.filePath("socket.html"));
  ASSERT_TRUE(socket.Made());
  ASSERT_TRUE(QFile::link(dir.filePath("pipe.html"), dir.filePath("to-pipe.html")));
  std::vector<NativePath::TListedFile> files = NativePath::ListFiles(dir.path());
  std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.Name < b.Name; });
  QStringList listed;
  for (const NativePath::TListedFile &file : files)
    listed << file.Name + (file.Typed ? "" : " (link)");
  EXPECT_EQ(listed, (QStringList{"a.txt", "to-file (link)", sjis}));
  EXPECT_TRUE(NativePath::ListFiles(dir.filePath("none")).empty());
  EXPECT_FALSE(fifo.ReaderCame());
}

// The names Qt's own classes hand back (a file dialog's choice, a watched
// folder, a file address) lead to the file by its own bytes.
TEST(NativePath, NamesComeBackFromWhatQtShowsAndFromFileAddresses) {
  QTemporaryDir dir;
  const QByteArray names[] = {"\x93\xFA\x96\x7B.html", "raw\xFF.html", "line\nend.html", "a#b.html", "a%FF.html",
                              "\xE6\x97\xA5 %20?.css"};
  const QString folder = dir.path() + u'/' + NativePath::FromNative("\x83\x74\x83\x48");  // フォ in Shift-JIS
  ASSERT_EQ(mkdir(NativePath::ToNative(folder).constData(), 0755), 0);
  for (const QByteArray &bytes : names) {
    SCOPED_TRACE(bytes.toPercentEncoding().toStdString());
    const QString path = folder + u'/' + NativePath::FromNative(bytes);
    Touch(path, bytes);
    // A dialog shows each raw byte as U+FFFD: the one listed name that looks
    // so is the file.
    EXPECT_EQ(NativePath::FromShown(NativePath::Shown(path)), path);
    const QUrl url = NativePath::ToFileUrl(path);
    EXPECT_TRUE(url.isValid() && url.isLocalFile()) << url.toString().toStdString();
    EXPECT_EQ(NativePath::FromFileUrl(url), path);
    EXPECT_EQ(NativePath::FromFileUrl(QUrl(url.toString(QUrl::FullyEncoded))), path) << "through text";
    const NativePath::TQtName qtName(path);
    QFile viaQt(qtName.Path());
    ASSERT_TRUE(viaQt.open(QIODevice::ReadOnly)) << qtName.Path().toStdString();
    EXPECT_EQ(viaQt.readAll(), bytes);
  }
  EXPECT_EQ(NativePath::FromFileUrl(QUrl(QStringLiteral("https://example.invalid/a.html"))), QString());
  // Two names that show alike are not guessed between; a name that exists
  // as shown is taken as it is.
  Touch(folder + u'/' + NativePath::FromNative("raw\xFE.html"));
  const QString alike = NativePath::Shown(folder + u'/' + NativePath::FromNative("raw\xFF.html"));
  EXPECT_EQ(NativePath::FromShown(alike), alike);
  const QString lookAlike = NativePath::Shown(folder);
  ASSERT_TRUE(QDir().mkdir(lookAlike));
  EXPECT_EQ(NativePath::FromShown(lookAlike), lookAlike);
  NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
}

// A typed path is read name by name, each folder of it the way its last
// name is: every entry a name reads as, itself among them, and the name as
// typed where none reads so; several paths where any level reads as several.
TEST(NativePath, ATypedPathMeansEveryPathItsNamesReadAs) {
  QTemporaryDir dir;
  const QString top = dir.path();
  const auto at = [&](const char *bytes) { return top + u'/' + NativePath::FromNative(bytes); };
  for (const char *folder : {"q\rq", "q^Mq", "one\rsub", "dx\xFF", "dx\xEF\xBF\xBD" "FF"})
    ASSERT_TRUE(NativePath::MakeFolder(at(folder)));
  Touch(at("one\rsub/a\rb.html"));
  Touch(at("one\rsub/a^Mb.html"));
  Touch(at("one\rsub/c\tc.html"));
  Touch(at("q\rq.html"));  // a file: no folder for a name that more names follow
  const struct {
    QString Typed;
    std::vector<QString> Meant;
  } cases[] = {
      {top + u"/q^Mq/saved.html"_qs, {at("q\rq/saved.html"), at("q^Mq/saved.html")}},
      {top + u"/one^Msub/a^Mb.html"_qs, {at("one\rsub/a\rb.html"), at("one\rsub/a^Mb.html")}},
      {top + u"/one^Msub/c\u21E5c.html"_qs, {at("one\rsub/c\tc.html")}},
      {top + u"/one^Msub/new.html"_qs, {at("one\rsub/new.html")}},
      {top + u"/dx\uFFFDFF"_qs, {at("dx\xFF"), at("dx\xEF\xBF\xBD" "FF")}},
      {top + u"/dx\uFFFDFF/"_qs, {at("dx\xFF"), at("dx\xEF\xBF\xBD" "FF")}},
      {top + u"/no^Mne/x.html"_qs, {top + u"/no^Mne/x.html"_qs}},
      {top + u"/plain/x.html"_qs, {top + u"/plain/x.html"_qs}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    std::vector<QString> meant = NativePath::PathsReadAs(c.Typed);
    std::sort(meant.begin(), meant.end());
    std::vector<QString> expected = c.Meant;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(meant, expected);
  }
  // FromShown guesses at none of several that are there.
  EXPECT_EQ(NativePath::FromShown(top + u"/one^Msub/a^Mb.html"_qs), top + u"/one^Msub/a^Mb.html"_qs);
  EXPECT_EQ(NativePath::FromShown(top + u"/one^Msub/c\u21E5c.html"_qs), at("one\rsub/c\tc.html"));
  NativePath::RemoveAll(top);
}

// A path is made absolute and clean before any name of it is read: "." and
// ".." never stay in a path handed on, "a/../b" is "b" however "a" reads,
// the folder read from and the home folder keep their bytes.
TEST(NativePath, ATypedPathIsMadeAbsoluteAndCleanBeforeItsNamesAreRead) {
  QTemporaryDir dir;
  const QString top = dir.path();
  const auto at = [&](const char *bytes) { return top + u'/' + NativePath::FromNative(bytes); };
  for (const char *folder : {"q\rq", "q^Mq", "mix", "dx\xFF"})
    ASSERT_TRUE(NativePath::MakeFolder(at(folder)));
  const QString home = AppFolders::HomeFolder() == u"/"_qs ? QString() : AppFolders::HomeFolder();
  const struct {
    QString Typed;
    QString From;
    std::vector<QString> Meant;
  } cases[] = {
      {u"../q^Mq/../zz.html"_qs, at("mix"), {at("zz.html")}},
      {u"./x.html"_qs, at("q^Mq"), {at("q^Mq/x.html")}},
      {u".//x.html/"_qs, at("q^Mq"), {at("q^Mq/x.html")}},
      {u"q^Mq/./y.html"_qs, top, {at("q\rq/y.html"), at("q^Mq/y.html")}},
      {top + u"/mix/../q^Mq/.//sub/.."_qs, QString(), {at("q\rq"), at("q^Mq")}},
      {u".."_qs, at("q\rq"), {top}},
      {u"in/../new"_qs, at("dx\xFF"), {at("dx\xFF/new")}},
      {u"/../.."_qs, QString(), {u"/"_qs}},
      {u"~"_qs, top, {AppFolders::HomeFolder()}},
      {u"~/a/./../b.html"_qs, top, {home + u"/b.html"_qs}},
      {u"~x"_qs, top, {top + u"/~x"_qs}},
      {QString(), top, {top}},
      {QString(), QString(), {QString()}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE((c.Typed + u" from "_qs + c.From).toStdString());
    std::vector<QString> meant = NativePath::PathsReadAs(c.Typed, c.From);
    std::sort(meant.begin(), meant.end());
    std::vector<QString> expected = c.Meant;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(meant, expected);
  }
  // File arguments and typed paths are cleaned by one rule.
  const struct {
    QString Path;
    QString From;
    QString Clean;
  } clean[] = {
      {u"a/./b/../c"_qs, u"/base"_qs, u"/base/a/c"_qs},
      {u"/x/../../y/"_qs, QString(), u"/y"_qs},
      {QString(), u"/base/"_qs, u"/base"_qs},
      {u".."_qs, u"/"_qs, u"/"_qs},
      {u"b/.."_qs, at("dx\xFF"), at("dx\xFF")},
  };
  for (const auto &c : clean)
    EXPECT_EQ(NativePath::Absolute(c.Path, c.From), c.Clean) << c.Path.toStdString();
  EXPECT_EQ(AppFolders::Absolute(u"sub/.././f"_qs), NativePath::Absolute(u"f"_qs, AppFolders::CurrentFolder()));
  NativePath::RemoveAll(top);
}

// A replacement mark stands for no byte only in a name yet to be made; a
// folder that is there may hold one of its own.
TEST(NativePath, AReplacementMarkIsRefusedOnlyInTheNamesNotThereYet) {
  QTemporaryDir dir;
  const QString marked = dir.path() + u"/zw\uFFFDx"_qs;
  ASSERT_TRUE(NativePath::MakeFolder(marked));
  const struct {
    QString Path;
    bool Refused;
  } cases[] = {
      {marked + u"/n1.html"_qs, false},
      {marked, false},
      {marked + u"/sub\uFFFD/n.html"_qs, true},
      {marked + u"/sub/n\uFFFD.html"_qs, true},
      {dir.path() + u"/plain/n.html"_qs, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NativePath::NewPartHoldsReplacementMark(c.Path), c.Refused) << c.Path.toStdString();
  EXPECT_EQ(NativePath::ExistingPart(marked + u"/a/b"_qs), marked);
}

// A link names a file the way a browser reads it: "%XX" escapes are the
// name's bytes where the written name is not there itself.
TEST(NativePath, ALinkTargetTakesEscapesAsTheNamesBytes) {
  QTemporaryDir dir;
  const QString raw = dir.path() + u'/' + NativePath::FromNative("a\xFF.css");
  const QString literal = dir.filePath(QStringLiteral("b%41.css"));
  Touch(raw);
  Touch(literal);
  const struct {
    QString Written;
    QString Found;
  } cases[] = {
      {dir.filePath(QStringLiteral("a%FF.css")), raw},
      {dir.filePath(QStringLiteral("a%ff.css")), raw},
      {literal, literal},                                              // the written name is there
      {dir.filePath(QStringLiteral("c%41.css")), dir.filePath(QStringLiteral("c%41.css"))},  // neither is
      {dir.filePath(QStringLiteral("plain.css")), dir.filePath(QStringLiteral("plain.css"))},
      // Escapes that would name another file than the written one.
      {dir.filePath(QStringLiteral("b%2541.css%00.png")), dir.filePath(QStringLiteral("b%2541.css%00.png"))},
      {dir.filePath(QStringLiteral("a%FF.css%00")), dir.filePath(QStringLiteral("a%FF.css%00"))},
      {dir.path() + QStringLiteral("%2Fa%FF.css"), dir.path() + QStringLiteral("%2Fa%FF.css")},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NativePath::LinkTarget(c.Written), c.Found) << c.Written.toStdString();
  NativePath::RemoveAll(raw);
}

// A name written as a link leads back to its file, beside a look-alike that
// the name's characters would spell as escapes: a "%" that would start an
// escape is escaped itself, a "#" or "?" that would end the path too, and a
// backslash, which readers of a page take for a folder's end.
TEST(NativePath, ALinkWrittenForANameLeadsBackToIt) {
  QTemporaryDir dir;
  const std::optional<QString> base = NativePath::Resolved(dir.path());
  ASSERT_TRUE(base);
  const struct {
    QByteArray Name;
    const char *Link;
  } cases[] = {
      {"a%25b.png", "a%2525b.png"}, {"100%.html", "100%.html"},   {"a#b.html", "a%23b.html"},
      {"why?.html", "why%3F.html"}, {"raw\xFF.png", "raw%FF.png"}, {"%41", "%2541"},
      // Shift_JIS 表 ends in the byte of a backslash, which no reader may take for a folder's end.
      {"\x95\x5C.png", "%95%5C.png"}, {"a\\b.png", "a%5Cb.png"}, {"\xA5\xB5\xA5\xA4\xA5\xC8.png", "%A5%B5%A5%A4%A5%C8.png"},
      {"line\nbreak.png", "line%0Abreak.png"}, {"tab\t.png", "tab%09.png"},
      // A quote would end the attribute or the url() the link stands in.
      {"say \"hi\".png", "say %22hi%22.png"}, {"it's.png", "it%27s.png"},
      // An attribute reads "&" as the start of a character reference ("&copy" as "©").
      {"R&D.png", "R%26D.png"}, {"x&copy.png", "x%26copy.png"}, {"a&amp;b.png", "a%26amp;b.png"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Link);
    const QString path = *base + u'/' + NativePath::FromNative(c.Name);
    const QString lookAlike = *base + u'/' + NativePath::FromNative(QByteArray::fromPercentEncoding(c.Name));
    Touch(path);
    Touch(lookAlike);
    EXPECT_EQ(NativePath::LinkText(NativePath::FromNative(c.Name)), QString::fromLatin1(c.Link));
    EXPECT_EQ(NativePath::LinkTarget(*base + u'/' + QString::fromLatin1(c.Link)), path);
    NativePath::RemoveAll(path);
    NativePath::RemoveAll(lookAlike);
  }
}

// The page's own folder is a name on disk: a "%" there is no escape, and a
// link's escapes are read in the link's names only, whatever bytes the
// folder's or the file's name holds.
TEST(NativePath, ALinkFromAFolderOfAnyNameFindsItsFile) {
  QTemporaryDir dir;
  const std::optional<QString> base = NativePath::Resolved(dir.path());
  ASSERT_TRUE(base);
  const QByteArray folders[] = {"100%", "%41", "a#b", "line\nend", "\x83\x74\x83\x48", "raw\xFF"};
  const struct {
    QByteArray Name;
    QByteArray Link;
  } files[] = {
      {"a.css", "a.css"},
      {"a\xFF.css", "a%FF.css"},
      {"100%.css", "100%25.css"},
      {"100%.css", "100%.css"},
      {"a#b.css", "a%23b.css"},
      {"line\nend.css", "line%0Aend.css"},
      {"\x83\x79\x81\x5B.css", "%83%79%81%5B.css"},  // ページ's first two letters in Shift_JIS
  };
  for (const QByteArray &folderName : folders) {
    const QString folder = *base + u'/' + NativePath::FromNative(folderName);
    ASSERT_EQ(mkdir(NativePath::ToNative(folder).constData(), 0755), 0);
    ASSERT_EQ(mkdir(NativePath::ToNative(folder + QStringLiteral("/sub")).constData(), 0755), 0);
    for (const auto &file : files) {
      SCOPED_TRACE((folderName + " / " + file.Link).toPercentEncoding("/%").toStdString());
      const QString path = folder + u'/' + NativePath::FromNative(file.Name);
      Touch(path);
      EXPECT_EQ(NativePath::LinkTarget(folder + u'/' + QString::fromLatin1(file.Link)), path);
      EXPECT_EQ(NativePath::LinkTarget(folder + QStringLiteral("/sub/../") + QString::fromLatin1(file.Link)),
                folder + QStringLiteral("/sub/../") + NativePath::FromNative(file.Name));
      EXPECT_EQ(NativePath::Resolved(folder + QStringLiteral("/sub/../") + NativePath::FromNative(file.Name)), path);
      // A link to nothing stays as written.
      const QString missing = folder + QStringLiteral("/sub/") + QString::fromLatin1(file.Link);
      EXPECT_EQ(NativePath::LinkTarget(missing), missing);
      NativePath::RemoveAll(path);
    }
  }
  // A "%" that starts no escape stays a "%" of the name.
  const QString odd = *base + NativePath::FromNative("/100%/50%zz\xFF.css");
  Touch(odd);
  EXPECT_EQ(NativePath::LinkTarget(*base + QStringLiteral("/100%/50%zz%FF.css")), odd);
  for (const QByteArray &folderName : folders)
    NativePath::RemoveAll(*base + u'/' + NativePath::FromNative(folderName));
}

TEST(NativePath, ReadOnlyMeansNoWriteBitForAnyone) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f"));
  Touch(path);
  for (const auto &[mode, readOnly] : {std::pair{0644, false}, {0444, true}, {0464, false}, {0400, true}}) {
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    EXPECT_EQ(NativePath::Stat(path).IsReadOnly(), readOnly) << std::oct << mode;
  }
}

// Written into the file itself, on a file system that reserves no room and
// whose disk ends at a given byte: the file holds the new bytes or, when the
// disk ran out part way, the old ones again, put back from their copy; its
// inode, and so its other name, stays. A copy cut short could not put the
// old bytes back: nothing is written then.
TEST(NativePath, AWriteInPlaceLeavesTheOldOrTheNewBytes) {
  QTemporaryDir dir;
  const QByteArray small = "old text\n";
  const QByteArray large = QByteArray("new line\n").repeated(5000);
  // Past the blocks a file is read back in.
  const QByteArray largeOld = QByteArray("old line\n").repeated(300000);
  const QByteArray largeNew = QByteArray("new line, longer\n").repeated(300000);
  const struct {
    const char *Name;
    QByteArray Old, New;
    qint64 DiskEnd;
    NativePath::TInPlaceOutcome Outcome;
    bool HoldsNew;
    QByteArray Copy = {};  // none: the old bytes
  } cases[] = {
      {"grows", small, large, -1, NativePath::TInPlaceOutcome::Written, true},
      {"shrinks", large, small, -1, NativePath::TInPlaceOutcome::Written, true},
      {"the disk ends part way", small, large, 4096, NativePath::TInPlaceOutcome::Restored, false},
      {"the disk ends at the old end", small, large, small.size(), NativePath::TInPlaceOutcome::Restored, false},
      {"large, the disk ends past the old end", largeOld, largeNew, largeOld.size() + 100000,
       NativePath::TInPlaceOutcome::Restored, false},
      {"the copy is cut short", largeOld, largeNew, -1, NativePath::TInPlaceOutcome::Untouched, false,
       largeOld.chopped(1)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QString other = dir.filePath(QStringLiteral("other.html"));
    const QString copy = dir.filePath(QStringLiteral("page.bak"));
    QFile::remove(path);
    QFile::remove(other);
    Touch(path, c.Old);
    Touch(copy, c.Copy.isEmpty() ? c.Old : c.Copy);
    ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    NativePath::SimulateFullDiskAt(c.DiskEnd);
    const NativePath::TInPlaceOutcome outcome = NativePath::WriteInPlace(path, c.New, copy);
    NativePath::SimulateFullDiskAt(-1);
    EXPECT_EQ(outcome, c.Outcome);
    EXPECT_TRUE(ReadAll(path) == (c.HoldsNew ? c.New : c.Old)) << ReadAll(path).size() << " bytes";
    EXPECT_EQ(ReadAll(other), ReadAll(path));
    EXPECT_EQ(NativePath::Stat(path).Links, 2u);
    if (!c.HoldsNew) {
      EXPECT_FALSE(NativePath::LastError().isEmpty());
    }
  }
}

// A read of a user's path takes only a regular file, by its bytes, and is
// refused before any open for everything else: a FIFO no writer opens is
// never opened (the watch's writer would meet that reader, so a read that
// waited shows here instead of hanging), a socket, a device and a folder
// neither. Every reader in the program goes through the one function. A
// name a folder's listing typed a regular file is read without a look-up
// first: whatever has taken its place by then, a link even to a file, is
// opened without waiting and refused before a read.
TEST(NativePath, AReadTakesOnlyARegularFileAndNeverWaits) {
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("page.html"));
  const QString raw = dir.filePath(NativePath::FromNative("\x95\x5C.html"));
  Touch(page, "page");
  Touch(raw, "raw");
  const QString fifoPath = dir.filePath(QStringLiteral("pipe.html"));
  KlTest::TFifoWatch fifo(fifoPath);
  ASSERT_TRUE(fifo.Made());
  const QString socketPath = dir.filePath(QStringLiteral("socket.html"));
  KlTest::TSocketFile socket(socketPath);
  ASSERT_TRUE(socket.Made());
  const QString linkToFifo = dir.filePath(QStringLiteral("link.html"));
  ASSERT_EQ(symlink(QFile::encodeName(fifoPath).constData(), QFile::encodeName(linkToFifo).constData()), 0);
  const QString linkToPage = dir.filePath(QStringLiteral("to-page.html"));
  ASSERT_TRUE(QFile::link(page, linkToPage));
  const struct {
    QString Path;
    QByteArray Bytes;  // empty: refused
    QByteArray Listed;  // the same, read as a name listed as a regular file
  } cases[] = {
      {page, "page", "page"}, {raw, "raw", "raw"}, {fifoPath, {}, {}}, {linkToFifo, {}, {}},
      {linkToPage, "page", {}}, {socketPath, {}, {}}, {dir.path(), {}, {}},
      {QStringLiteral("/dev/null"), {}, {}}, {dir.filePath(QStringLiteral("gone")), {}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    QFile file;
    const bool opened = NativePath::OpenToRead(file, c.Path);
    EXPECT_EQ(opened, !c.Bytes.isEmpty());
    if (opened)
      EXPECT_EQ(file.readAll(), c.Bytes);
    else
      EXPECT_FALSE(NativePath::LastError().isEmpty());
    QFile again;
    EXPECT_EQ(NativePath::Open(again, c.Path, QIODevice::ReadOnly), !c.Bytes.isEmpty());
    QByteArray bytes;
    EXPECT_EQ(ReadFileBytes(c.Path, bytes, [](QByteArrayView) { return true; }), !c.Bytes.isEmpty());
    bool cut = false;
    EXPECT_EQ(DataFiles::ReadBytes(c.Path, DataFiles::IniBounds, bytes, cut), !c.Bytes.isEmpty());
  }
  EXPECT_FALSE(fifo.ReaderCame());
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    QByteArray bytes;
    EXPECT_EQ(ReadFileBytes(c.Path, bytes, [](QByteArrayView) { return true; }, true), !c.Listed.isEmpty());
    EXPECT_EQ(bytes, c.Listed);
  }
}

// Names that differ only in a control character show apart in a list, and a
// name's bytes that are no UTF-8 as replacement marks.
TEST(NativePath, ANameShownInALineTellsControlCharactersApart) {
  const struct {
    QByteArray Name;
    QString Shown;
  } cases[] = {
      {"a\nb", u"a\u23CEb"_qs}, {"a\tb", u"a\u21E5b"_qs}, {"a b", u"a b"_qs},
      {"a\rb", u"a^Mb"_qs},      {"a\x7F", u"a^?"_qs},      {"\x95\x5C\n", u"\uFFFD95\\\u23CE"_qs},
      {"\x01\x1F", u"^A^_"_qs},  {"サイト", u"サイト"_qs},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NativePath::ShownInLine(NativePath::FromNative(c.Name)), c.Shown) << c.Name.toHex().toStdString();
}

// A long name shortened for a message keeps its start and its end, and cuts
// between signs only: half a "�FF" would read as a literal mark and an "F",
// half a "�U+200B" as some other text.
TEST(NativePath, AShortenedLineCutsBetweenWholeSigns) {
  const QString raw = NativePath::FromNative(QByteArray(60, '\xFF'));
  const QString invisible = QString(60, QChar(0x200B));
  const QString breaks = QString(60, u'\n');
  for (const QString &name : {u"/home/"_qs + raw + u"/x.html"_qs, invisible + u".html"_qs, breaks, raw,
                              u"/srv/"_qs + raw.left(1) + QString(100, u'a') + raw.left(1)}) {
    const QString whole = NativePath::ShownInLine(name);
    for (const qsizetype most : {qsizetype(1), qsizetype(8), qsizetype(29), qsizetype(60), qsizetype(80)}) {
      const QString line = NativePath::ShortenedInLine(name, most);
      SCOPED_TRACE(line.toStdString());
      if (whole.size() <= most) {
        EXPECT_EQ(line, whole);
        continue;
      }
      EXPECT_LE(line.size(), most);
      const qsizetype cut = line.indexOf(QChar(0x2026));
      ASSERT_GE(cut, 0);
      // Each side is what the line shows for some whole start or end of the name.
      bool headWhole = false, tailWhole = false;
      for (qsizetype i = 0; i <= name.size(); ++i) {
        headWhole = headWhole || NativePath::ShownInLine(name.left(i)) == line.left(cut);
        tailWhole = tailWhole || NativePath::ShownInLine(name.mid(i)) == line.mid(cut + 1);
      }
      EXPECT_TRUE(headWhole && tailWhole);
      EXPECT_TRUE(whole.startsWith(line.left(cut)) && whole.endsWith(line.mid(cut + 1)));
    }
    EXPECT_EQ(NativePath::ShortenedInLine(name, whole.size()), whole);
  }
}

// A long path in a tip is named whole, in lines that fit: each broken between
// whole signs, after a folder's "/" where the line holds one.
TEST(NativePath, AWrappedLineKeepsTheWholeNameInLinesThatFit) {
  const QFontMetrics metrics(QGuiApplication::font());
  const QString raw = NativePath::FromNative(QByteArray(120, '\xFF'));
  const int width = metrics.horizontalAdvance(QStringLiteral("\uFFFDFF").repeated(10));
  for (const QString &path : {u"/home/"_qs + raw + u"/x.html"_qs, u"/srv/site/"_qs + QString(200, u'a') + u"/b/c.css"_qs,
                              u"/short.html"_qs}) {
    const QString wrapped = NativePath::WrappedInLines(path, metrics, width);
    SCOPED_TRACE(wrapped.toStdString());
    EXPECT_EQ(QString(wrapped).remove(u'\n'), NativePath::ShownInLine(path));
    const QStringList lines = wrapped.split(u'\n');
    for (const QString &line : lines) {
      EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
      // No line starts inside a raw byte's sign "\uFFFDFF": no name here has an "F".
      EXPECT_FALSE(line.startsWith(u'F')) << line.toStdString();
    }
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
      if (lines[i].mid(1).contains(u'/'))
        EXPECT_TRUE(lines[i].endsWith(u'/')) << lines[i].toStdString();
  }
  EXPECT_EQ(NativePath::WrappedInLines(u"/short.html"_qs, metrics, width), u"/short.html"_qs);
}

// A tip names a path as it is, whatever signs its names hold: a tip label
// reads text that looks like markup as markup, so a folder named "<b>site"
// would show as a bold "site" and its lines be broken anew.
TEST(NativePath, ATipShowsThePathAsItIs) {
  const QFontMetrics metrics(QGuiApplication::font());
  const int width = metrics.horizontalAdvance(QString(24, u'a'));
  for (const QString &path : {u"/srv/<b>site/<u>x</u>.html"_qs, u"/srv/&lt;i&gt;/a&amp;b.html"_qs,
                              u"/srv/<br>/"_qs + QString(60, u'a') + u"/<p>c.css"_qs, u"/srv/site/a&b.html"_qs}) {
    const QString wrapped = NativePath::WrappedInLines(path, metrics, width);
    const QString tip = NativePath::TipText(wrapped);
    SCOPED_TRACE(tip.toStdString());
    if (!Qt::mightBeRichText(tip)) {
      EXPECT_EQ(tip, wrapped);
      continue;
    }
    // As a tip label lays it out: no wider than the text of its longest line.
    QTextDocument shown;
    shown.setHtml(tip);
    shown.setTextWidth(width / 4);
    shown.size();
    EXPECT_EQ(shown.toPlainText(), wrapped);
    int lines = 0;
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next())
      lines += block.layout()->lineCount();
    EXPECT_EQ(lines, wrapped.count(u'\n') + 1);
  }
}

// A question about a file names it by its name in the folder the dialog
// shows, else by its whole path; either is shortened between whole signs, so
// that a name of hundreds of signs still leaves the question's end in view.
TEST(NativePath, AQuestionNamesAFileByWhatTheDialogShows) {
  const QString longName = NativePath::FromNative(QByteArray(250, '\xFF') + ".html");
  const struct {
    QString Path;
    QString Folder;
    QString Named;
  } cases[] = {
      {u"/site/page.html"_qs, u"/site"_qs, u"page.html"_qs},
      {u"/site/sub/page.html"_qs, u"/site"_qs, u"/site/sub/page.html"_qs},
      {u"/page.html"_qs, u"/"_qs, u"page.html"_qs},
      {u"/site/a\u200Bb.html"_qs, u"/site"_qs, u"a\uFFFDU+200Bb.html"_qs},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NativePath::NamedInQuestion(c.Path, c.Folder), c.Named) << c.Path.toStdString();
  for (const QString &folder : {u"/site"_qs, u"/elsewhere"_qs}) {
    const QString named = NativePath::NamedInQuestion(u"/site/"_qs + longName, folder);
    EXPECT_LE(named.size(), 80);
    EXPECT_TRUE(named.contains(QChar(0x2026)) && named.endsWith(u"\uFFFDFF.html"_qs)) << named.toStdString();
  }
}

// The system's reasons a user's path meets most are told in the user's
// language; any other keeps the system's own text.
TEST(NativePath, TheUsualReasonsAreToldInJapanese) {
  QTemporaryDir dir;
  Touch(dir.filePath(QStringLiteral("file")));
  ASSERT_TRUE(QFile::link(QStringLiteral("loopB"), dir.filePath(QStringLiteral("loopA"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("loopA"), dir.filePath(QStringLiteral("loopB"))));
  const struct {
    QString Path;
    QString Says;
  } cases[] = {
      {dir.filePath(QStringLiteral("missing")), u"そのファイルまたはフォルダはありません"_qs},
      {dir.filePath(QStringLiteral("file/inner")), u"パスの途中にフォルダでないものがあります"_qs},
      {dir.filePath(QStringLiteral("loopA")), u"リンクが循環しているか、たどるリンクが多すぎます"_qs},
      {dir.filePath(QString(300, u'n')), u"名前が長すぎます"_qs},
  };
  for (const auto &c : cases) {
    EXPECT_FALSE(NativePath::CanList(c.Path)) << c.Path.toStdString();
    EXPECT_EQ(NativePath::LastError(), c.Says) << c.Path.toStdString();
  }
  // A link that leads to no file is there: what is missing is its target.
  ASSERT_TRUE(QFile::link(QStringLiteral("nowhere"), dir.filePath(QStringLiteral("dangling"))));
  EXPECT_EQ(NativePath::LinkToNothingText(dir.filePath(QStringLiteral("dangling"))), u"リンク先のファイルがありません"_qs);
  EXPECT_EQ(NativePath::LinkToNothingText(dir.filePath(QStringLiteral("loopA"))), cases[2].Says);
  EXPECT_EQ(NativePath::ErrorText(EACCES), NativePath::ErrorText(EPERM));
  EXPECT_EQ(NativePath::ErrorText(ENOSPC), QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

// Rows of names that differ must differ: a raw byte shows its value, and a
// character of the name that reads like one of the signs is marked.
TEST(NativePath, NamesThatReadAlikeShowApartInALine) {
  const struct {
    QByteArray A, B;
  } pairs[] = {
      {"a\rb", "a^Mb"},                      // CR and a literal caret sign
      {"a\nb", "a\xE2\x8F\x8E" "b"},         // a line break and a literal ⏎
      {"a\tb", "a\xE2\x87\xA5" "b"},         // a tab and a literal ⇥
      {"\x95\x5C", "\x94\x5C"},             // Shift_JIS 表 and 能
      {"\xff", "\xEF\xBF\xBD"},             // a raw byte and a literal replacement mark
      {"\xff" "FF", "\xEF\xBF\xBD" "FF"},  // ... followed by what reads like its value
      {"a\x1E", "a^^"},                      // a control whose sign is "^^"
      {"\xA4\xA2", "\xA4\xA3"},             // EUC-JP
      {"a b", "a\tb"},
      {"a\xE2\x80\x8B" "b", "ab"},        // a zero-width space
      {"a\xE2\x80\xAE" "b", "ab"},        // a right-to-left override
      {"a\xC2\x85" "b", "ab"},             // a C1 control
      // Spaces that begin or end a name, of a path too; a name of spaces only.
      {"trail ", "trail"}, {" lead", "lead"}, {"  ", " "}, {"/x/trail /b", "/x/trail/b"}, {"/x/ /b", "/x//b"},
      {"\xE3\x80\x80" "end", "end"},     // an ideographic space that begins a name
      {"a\xEF\xBF\xBE" "b", "ab"},        // the noncharacter U+FFFE
      {"a\xCD\xB8" "b", "ab"},             // U+0378, assigned to nothing
  };
  for (const auto &pair : pairs) {
    const QString a = NativePath::ShownInLine(NativePath::FromNative(pair.A));
    const QString b = NativePath::ShownInLine(NativePath::FromNative(pair.B));
    EXPECT_NE(a, b) << pair.A.toHex().toStdString() << " / " << pair.B.toHex().toStdString();
  }
  // A line or paragraph separator, a direction mark or a zero-width
  // character never reaches the line: each shows as a sign, and an edit of
  // the line still gives the name's own characters back.
  for (const char16_t c : {u'\u2028', u'\u2029', u'\u200B', u'\u200E', u'\u202E', u'\u2066', u'\uFEFF', u'\u0085'}) {
    const QString name = u"a"_qs + QChar(c) + u"b.html"_qs;
    const QString shown = NativePath::ShownInLine(name);
    EXPECT_FALSE(shown.contains(QChar(c))) << int(c);
    EXPECT_EQ(NativePath::FromEditedLine(shown, name), name) << int(c);
    EXPECT_EQ(NativePath::FromEditedLine(shown + u"x"_qs, name), name + u"x"_qs) << int(c);
  }
}

// Every character a line draws as nothing, or as a gap that reads like a
// space, shows as a sign with its code, in and outside the basic plane, so
// that such a name never reads as the name without it; an edit gives it back.
TEST(NativePath, CharactersThatDrawAsNothingOrAsASpaceShowAsTheirCode) {
  const struct {
    char32_t Code;
    QString Sign;
  } cases[] = {
      {0x034F, u"\uFFFDU+034F"_qs},   {0x061C, u"\uFFFDU+061C"_qs},   {0x180E, u"\uFFFDU+180E"_qs},
      {0xFFF9, u"\uFFFDU+FFF9"_qs},   {0x3164, u"\uFFFDU+3164"_qs},   {0x00A0, u"\uFFFDU+00A0"_qs},
      {0x2003, u"\uFFFDU+2003"_qs},   {0xFE0F, u"\uFFFDU+FE0F"_qs},   {0xE0021, u"\uFFFDU+E0021"_qs},
      {0x1D173, u"\uFFFDU+1D173"_qs}, {0xE0100, u"\uFFFDU+E0100"_qs}, {0xFFFE, u"\uFFFDU+FFFE"_qs},
      {0xFDD0, u"\uFFFDU+FDD0"_qs},   {0x0378, u"\uFFFDU+0378"_qs},   {0x10FFFF, u"\uFFFDU+10FFFF"_qs},
  };
  for (const auto &c : cases) {
    const QString name = u"a"_qs + QString::fromUcs4(&c.Code, 1) + u"b.html"_qs;
    SCOPED_TRACE(std::to_string(c.Code));
    EXPECT_EQ(NativePath::ShownInLine(name), u"a"_qs + c.Sign + u"b.html"_qs);
    EXPECT_EQ(NativePath::FromEditedLine(NativePath::ShownInLine(name) + u"x"_qs, name), name + u"x"_qs);
    EXPECT_EQ(NativePath::FromEditedLine(u"c"_qs + NativePath::ShownInLine(name), name), u"c"_qs + name);
  }
  // What a Japanese name holds reads as itself: the ideographic space, a
  // character outside the basic plane, a combining mark. So does the braille
  // blank: a symbol (an empty cell of a braille line), neither white space
  // nor ignorable, as any other character that merely looks like another.
  for (const QString &name : {u"a b"_qs, u"a\u3000b"_qs, u"\U00020B9F.html"_qs, u"cafe\u0301"_qs, u"a\u2800b"_qs})
    EXPECT_EQ(NativePath::ShownInLine(name), name);
}

// A space shows as a sign only where it begins or ends a name, where nothing
// else would show it; an edit gives it back, and the sign typed finds the name.
TEST(NativePath, SpacesAtTheEdgesOfANameShowAsTheirCode) {
  const struct {
    QString Name;
    QString Shown;
  } cases[] = {
      {u"trail "_qs, u"trail\uFFFDU+0020"_qs},
      {u" lead"_qs, u"\uFFFDU+0020lead"_qs},
      {u"  "_qs, u"\uFFFDU+0020\uFFFDU+0020"_qs},
      {u"/x/a b /c"_qs, u"/x/a b\uFFFDU+0020/c"_qs},
      {u"\u3000\u540D"_qs, u"\uFFFDU+3000\u540D"_qs},
      {u"end 1"_qs, u"end 1"_qs},
      {u"2 "_qs, u"2\uFFFDU+0020"_qs},
      {u" 1"_qs, u"\uFFFDU+0000201"_qs},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    EXPECT_EQ(NativePath::ShownInLine(c.Name), c.Shown);
    EXPECT_EQ(NativePath::FromEditedLine(c.Shown, c.Name), c.Name);
    EXPECT_EQ(NativePath::FromEditedLine(c.Shown + u"x"_qs, c.Name), c.Name + u"x"_qs);
  }
  QTemporaryDir dir;
  const std::optional<QString> base = NativePath::Resolved(dir.path());
  ASSERT_TRUE(base);
  for (const QString &name : {u"trail"_qs, u"trail "_qs}) ASSERT_TRUE(NativePath::MakeFolder(*base + u'/' + name));
  EXPECT_EQ(NativePath::FromShown(*base + u"/trail\uFFFDU+0020"_qs), *base + u"/trail "_qs);
  EXPECT_EQ(NativePath::FromShown(*base + u"/trail"_qs), *base + u"/trail"_qs);
}

namespace {
// A line read as a user reads it: "\uFFFDU+" and up to six hex digits, as
// many as there are, is that code point; anything else is itself.
QString ReadCodePointSigns(const QString &line) {
  QString name;
  for (qsizetype i = 0; i < line.size();) {
    if (line.mid(i, 3) != u"\uFFFDU+"_qs) {
      name += line[i++];
      continue;
    }
    qsizetype end = i + 3;
    while (end < line.size() && end - i - 3 < 6 && QStringLiteral("0123456789ABCDEF").contains(line[end])) ++end;
    const char32_t code = line.mid(i + 3, end - i - 3).toUInt(nullptr, 16);
    name += QString::fromUcs4(&code, 1);
    i = end;
  }
  return name;
}
}  // namespace

// A code point's sign never runs into what follows it: before a character
// that reads as one more of its digits (0-9, A-F) it has all six, so that
// the line reads back as the name whatever follows, an edit that types after
// the sign gives the name back, and a path typed so finds the file.
TEST(NativePath, ACodePointsSignEndsWhereAReaderStops) {
  const struct {
    char32_t Code;
    const char *Follower;
    QString Shown;
  } cases[] = {
      {0x1D173, "2.html", u"g\uFFFDU+01D1732.html"_qs},  {0x200B, "1", u"g\uFFFDU+00200B1"_qs},
      {0x200B, "Fa", u"g\uFFFDU+00200BFa"_qs},          {0x200B, "a", u"g\uFFFDU+200Ba"_qs},  
      {0xE0021, "0", u"g\uFFFDU+0E00210"_qs},           {0x200B, ".html", u"g\uFFFDU+200B.html"_qs},
      {0x200B, "G", u"g\uFFFDU+200BG"_qs},              {0x200B, "", u"g\uFFFDU+200B"_qs},
      {0x200B, "\xE2\x80\x8B" "1", u"g\uFFFDU+200B\uFFFDU+00200B1"_qs},
  };
  QTemporaryDir dir;
  for (const auto &c : cases) {
    const QString name = u"g"_qs + QString::fromUcs4(&c.Code, 1) + QString::fromUtf8(c.Follower);
    SCOPED_TRACE(name.toStdString());
    const QString shown = NativePath::ShownInLine(name);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(ReadCodePointSigns(shown), name);
    EXPECT_EQ(NativePath::FromEditedLine(shown, name), name);
    // Typed right after the sign, as a rename that adds a digit does.
    const QString bare = u"g"_qs + QString::fromUcs4(&c.Code, 1);
    EXPECT_EQ(NativePath::FromEditedLine(NativePath::ShownInLine(bare) + QString::fromUtf8(c.Follower), bare), name);
    const QString path = dir.path() + u'/' + name;
    KlTest::WriteFile(path, "x");
    EXPECT_EQ(NativePath::FromShown(dir.path() + u'/' + shown), path);
  }
}

// An edited line goes back to bytes: what the edit left alone keeps the
// name's own bytes, what was typed is taken as typed, and a replacement mark
// that stands for no byte is refused rather than written.
TEST(NativePath, AnEditedLineKeepsTheBytesOfWhatWasNotEdited) {
  const auto raw = [](const char *bytes) { return NativePath::FromNative(QByteArray(bytes)); };
  const auto line = [&](const char *bytes) { return NativePath::ShownInLine(raw(bytes)); };
  const struct {
    const char *Original;
    QString Edited;
    std::optional<QByteArray> Bytes;
  } cases[] = {
      {"\xff.html", line("\xff.html"), QByteArray("\xff.html")},
      {"\xff.html", line("\xff") + u"2.html"_qs, QByteArray("\xff" "2.html")},
      {"\xff.html", u"2"_qs + line("\xff.html"), QByteArray("2\xff.html")},
      {"\x95\x5C.html", line("\x95\x5C") + u"2.html"_qs, QByteArray("\x95\x5C" "2.html")},
      {"\x94\x5C\x95\x5C", line("\x94\x5C") + u"x"_qs + line("\x95\x5C"), QByteArray("\x94\x5Cx\x95\x5C")},
      {"\xA4\xA2.css", line("\xA4\xA2") + u".html"_qs, QByteArray("\xA4\xA2.html")},
      {"a\nb", line("a\n") + u"c"_qs, QByteArray("a\nc")},
      {"a\tb#%", line("a\tb") + u"#%c"_qs, QByteArray("a\tb#%c")},
      {"a\rb", u"ab"_qs, QByteArray("ab")},
      {"plain.html", u"other.html"_qs, QByteArray("other.html")},
      {"", u"new"_qs, QByteArray("new")},
      // A mark typed, or a sign the edit cut, stands for no byte.
      {"\xff.html", u"\uFFFD.html"_qs, std::nullopt},
      {"\xff.html", u"\uFFFDF2.html"_qs, std::nullopt},
      {"plain.html", u"pl\uFFFDn.html"_qs, std::nullopt},
      // The sign's mark removed: what is left reads as typed.
      {"\xff.html", u"FF.html"_qs, QByteArray("FF.html")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(QByteArray(c.Original).toHex().toStdString() + " -> " + c.Edited.toStdString());
    const std::optional<QString> name = NativePath::FromEditedLine(c.Edited, raw(c.Original));
    ASSERT_EQ(name.has_value(), c.Bytes.has_value());
    if (name)
      EXPECT_EQ(NativePath::ToNative(*name).toHex(), c.Bytes->toHex());
  }
}

// What stands for a control character in a list is drawn by a font the
// program installs, not as an empty box (the control pictures ␊ and ␉ have
// none).
TEST(NativePath, TheSignsOfControlCharactersAreDrawnByInstalledFonts) {
  const QStringList families = {u"Noto Sans CJK JP"_qs, u"IPAGothic"_qs, u"DejaVu Sans"_qs};
  for (const char *name : {"\n", "\t", "\r", "\x7F"}) {
    const QString shown = NativePath::ShownInLine(QString::fromLatin1(name));
    for (const QChar c : shown) {
      const bool drawn = std::any_of(families.begin(), families.end(), [c](const QString &family) {
        const QRawFont font = QRawFont::fromFont(QFont(family));
        return font.familyName() == family && font.supportsCharacter(c);
      });
      EXPECT_TRUE(drawn) << QByteArray(name).toHex().toStdString() << " as U+" << QString::number(c.unicode(), 16).toStdString();
    }
  }
}

// A name spelled anew in case only is a rename; a hard link of that spelling
// is another entry and never replaced.
TEST(NativePath, RenameByCaseOnly) {
  QTemporaryDir dir;
  const QString lower = dir.filePath(QStringLiteral("pic.png"));
  const QString upper = dir.filePath(QStringLiteral("pic.PNG"));
  Touch(lower, "picture");
  ASSERT_TRUE(NativePath::Rename(lower, upper));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pic.PNG")});
  EXPECT_FALSE(NativePath::Rename(upper, upper));
  ASSERT_EQ(link(QFile::encodeName(upper).constData(), QFile::encodeName(lower).constData()), 0);
  EXPECT_FALSE(NativePath::Rename(upper, lower));
  EXPECT_FALSE(ShellFiles::MoveFile(upper, lower));
  EXPECT_EQ(NativePath::Stat(upper).Links, 2u);
}

// A FAT volume: it folds case, and numbers each spelling of a name apart,
// so the inode cannot tell that two spellings are one file.
class CaseFoldingVolume : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Fat.Mounted())
      GTEST_SKIP() << "no FAT volume can be mounted here";
  }
  QString Top() const { return Fat.Top(); }
  QString At(const QString &name) const { return Fat.At(name); }
  QStringList Names() const {
    QStringList names;
    for (const NativePath::TEntry &entry : NativePath::List(Top())) names << entry.Name;
    names.sort();
    return names;
  }

  KlTest::TFatVolume Fat;
};

// A name spelled anew in case only is given to the file itself, through a
// free name, and the file keeps its bytes; a name that another file answers
// to is refused and both files stay as they were.
TEST_F(CaseFoldingVolume, ARenameByCaseOnlyRenamesAndNeverLosesTheFile) {
  const struct {
    const char *From, *To;
    bool Folder;
  } cases[] = {
      {"pic.png", "pic.PNG", false}, {"Site", "site", true}, {"index.HTML", "Index.html", false}};
  for (const auto &c : cases) {
    const QString from = At(QString::fromLatin1(c.From));
    const QString to = At(QString::fromLatin1(c.To));
    if (c.Folder) {
      ASSERT_TRUE(NativePath::MakeFolder(from));
    } else {
      Touch(from, c.From);
    }
    ASSERT_TRUE(NativePath::Exists(to)) << "the volume does not fold case";
    EXPECT_TRUE(NativePath::Rename(from, to)) << c.From;
    EXPECT_EQ(Names(), QStringList{QString::fromLatin1(c.To)}) << c.From;
    if (!c.Folder) {
      EXPECT_EQ(ReadAll(to), QByteArray(c.From));
    }
    ASSERT_TRUE(NativePath::RemoveAll(to));
  }
  Touch(At(QStringLiteral("a.png")), "a");
  Touch(At(QStringLiteral("b.png")), "b");
  EXPECT_FALSE(NativePath::Rename(At(QStringLiteral("a.png")), At(QStringLiteral("B.png"))));
  EXPECT_FALSE(ShellFiles::MoveFile(At(QStringLiteral("a.png")), At(QStringLiteral("B.PNG"))));
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
  EXPECT_EQ(ReadAll(At(QStringLiteral("a.png"))), QByteArray("a"));
  EXPECT_EQ(ReadAll(At(QStringLiteral("b.png"))), QByteArray("b"));
}

// The same volume keeps no modes or owners (the calls that set them are
// not supported), refuses to cut a file to the length it has, and answers a
// read on the descriptor that wrote with bytes it did not write. A save is
// whole there, by a new file or in place, and a failed one tells truly
// whether the old bytes are back.
class FatVolume : public CaseFoldingVolume {};

TEST_F(FatVolume, ASaveIsWholeAndAFailedOneSaysWhatTheFileHolds) {
  const QString path = At(QStringLiteral("page.html"));
  Touch(path, "old text");
  EXPECT_EQ(NativePath::ReplaceFile(path, QByteArray("replaced")), NativePath::TWriteOutcome::Replaced)
      << NativePath::LastError().toStdString();
  EXPECT_EQ(ReadAll(path), QByteArray("replaced"));
  const struct {
    const char *Name;
    QByteArray New;
    qint64 DiskEnd;
    NativePath::TInPlaceOutcome Outcome;
  } cases[] = {
      {"as long", "12345678", -1, NativePath::TInPlaceOutcome::Written},
      {"longer", "a longer text than before", -1, NativePath::TInPlaceOutcome::Written},
      {"shorter", "short", -1, NativePath::TInPlaceOutcome::Written},
      {"the disk ends part way", QByteArray(20000, 'n'), 4096, NativePath::TInPlaceOutcome::Restored},
  };
  const QString copy = Fat.Beside(QStringLiteral("page.bak"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray before = ReadAll(path);
    Touch(copy, before);
    NativePath::SimulateFullDiskAt(c.DiskEnd);
    const NativePath::TInPlaceOutcome outcome = NativePath::WriteInPlace(path, c.New, copy);
    NativePath::SimulateFullDiskAt(-1);
    EXPECT_EQ(outcome, c.Outcome) << NativePath::LastError().toStdString();
    EXPECT_EQ(ReadAll(path), c.Outcome == NativePath::TInPlaceOutcome::Written ? c.New : before);
  }
  EXPECT_EQ(Names(), QStringList{QStringLiteral("page.html")});
}

TEST(NativePath, AWriteInPlaceTouchesNothingButARegularFile) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString copy = dir.filePath(QStringLiteral("copy"));
  Touch(copy, "");
  EXPECT_EQ(NativePath::WriteInPlace(fifo, "x", copy), NativePath::TInPlaceOutcome::Untouched);
  EXPECT_EQ(NativePath::WriteInPlace(dir.filePath(QStringLiteral("missing")), "x", copy),
            NativePath::TInPlaceOutcome::Untouched);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

// Under a file-size limit a save that cannot be whole fails with a reason
// and leaves the old bytes; the limit's signal ends nothing (the program
// ignores it from its start, as the child here does).
TEST(NativePath, FileSizeLimitFailsTheWriteAndKillsNothing) {
  QTemporaryDir dir;
  constexpr rlim_t Limit = 600 * 1024;
  const struct {
    const char *Name;
    bool InPlace;
    int OldSize;
  } cases[] = {
      {"in place, the old file past the limit", true, 900000},
      {"in place, the old file within it", true, 400000},
      {"beside it", false, 900000},
  };
  const QByteArray newText(673000, 'n');
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QByteArray oldText(c.OldSize, 'o');
    Touch(path, oldText);
    QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("page.bak"));
    Touch(copy, oldText);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NativePath::IgnoreFileSizeSignal();
      const rlimit limit{Limit, Limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      const bool failed = c.InPlace
                              ? NativePath::WriteInPlace(path, newText, copy) == NativePath::TInPlaceOutcome::Untouched
                              : NativePath::ReplaceFile(path, newText) == NativePath::TWriteOutcome::Failed;
      _exit(failed && NativePath::LastError() == QString::fromLocal8Bit(strerror(EFBIG)) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with EFBIG";
    EXPECT_TRUE(ReadAll(path) == oldText);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}

// A copy that cannot be whole (here: past the file-size limit, as on a full
// disk) leaves no cut-off file at the target, and says why.
TEST(NativePath, ACopyThatFailsPartWayLeavesNoTarget) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("page.html"));
  const QString target = dir.filePath(QStringLiteral("copy.html"));
  Touch(source, QByteArray(300000, 's'));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NativePath::IgnoreFileSizeSignal();
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool copied = NativePath::CopyFile(source, target);
    _exit(!copied && !NativePath::Exists(target) && NativePath::LastError() == QString::fromLocal8Bit(strerror(EFBIG)) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(NativePath::Exists(target));
  EXPECT_EQ(ReadAll(source).size(), 300000);
}

// Runs ReplaceFile in a child that ends at `stop`, as a program killed there
// would: its new file stays, with the record of it.
void SaveStoppedAt(const QString &path, NativePath::TSaveStop stop) {
  const pid_t child = fork();
  if (child == 0) {
    NativePath::SimulateSaveStop(stop);
    NativePath::ReplaceFile(path, "new");
    _exit(1);
  }
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
}

// Hidden files beside `path` other than `path` itself.
QStringList NewFilesBeside(const QString &folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.removeIf([](const QString &name) { return !name.startsWith(u'.'); });
  return names;
}

void MakeOld(const QString &path) {
  QFile file;
  ASSERT_TRUE(NativePath::Open(file, path, QIODevice::ReadWrite));
  file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

// Only what a save recorded as its own new file goes, and only while that
// very file is still there and untouched for a while; a file of the user's
// that looks like a leftover, beside the file it seems to belong to, stays.
TEST(NativePath, OnlyRecordedLeftoversOfEndedSavesGo) {
  enum class TAfter { Nothing, Recent, ReplacedByAnother, NoStop };
  using NativePath::TSaveStop;
  const struct {
    const char *Name;
    TSaveStop Stop;
    TAfter After;
    bool Goes;
  } cases[] = {
      {"a stopped save's new file", TSaveStop::BeforeRename, TAfter::Nothing, true},
      {"a stopped save's new file, touched a moment ago", TSaveStop::BeforeRename, TAfter::Recent, false},
      {"another file now has the recorded name", TSaveStop::BeforeRename, TAfter::ReplacedByAnother, false},
      {"a save stopped as it made its new file", TSaveStop::AfterNewFile, TAfter::Nothing, true},
      {"a save stopped as it made its new file, which holds bytes now", TSaveStop::AfterNewFile,
       TAfter::ReplacedByAnother, false},
      {"the user's look-alike beside its file", TSaveStop::None, TAfter::NoStop, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    NativePath::SetSaveRecordFolder(dir.filePath(QStringLiteral("records")));
    const QString page = dir.filePath(QStringLiteral("page.html"));
    Touch(page, "old");
    QString leftover;
    if (c.Stop != TSaveStop::None) {
      SaveStoppedAt(page, c.Stop);
      const QStringList made = NewFilesBeside(dir.path());
      ASSERT_EQ(made.size(), 1) << made.join(u' ').toStdString();
      leftover = dir.filePath(made[0]);
    } else {
      const pid_t ended = fork();
      if (ended == 0)
        _exit(0);
      waitpid(ended, nullptr, 0);
      leftover = dir.filePath(QStringLiteral(".page.html.kl%1-0").arg(ended));
      Touch(leftover, "the user's own notes");
    }
    if (c.After == TAfter::ReplacedByAnother) {
      QFile::remove(leftover);
      Touch(leftover, "the user's own notes");
    }
    if (c.After != TAfter::Recent)
      MakeOld(leftover);
    const QByteArray before = ReadAll(leftover);
    EXPECT_EQ(NativePath::RemoveRecordedLeftovers(), c.Goes ? 1 : 0);
    EXPECT_EQ(QFile::exists(leftover), !c.Goes);
    if (!c.Goes) {
      EXPECT_EQ(ReadAll(leftover), before);
    }
    EXPECT_EQ(ReadAll(page), QByteArray("old"));
    // A record is dropped once it names nothing left to remove.
    const int records = int(QDir(dir.filePath(QStringLiteral("records"))).entryList(QDir::Files).size());
    EXPECT_EQ(records, c.After == TAfter::Recent ? 1 : 0);
    NativePath::SetSaveRecordFolder(QString());
  }
}

// The record names the new file by its bytes, whatever they are: a save of
// a page whose name or folder holds a newline, a "%" or bytes that are no
// UTF-8, stopped at either point, leaves nothing after the next start.
TEST(NativePath, StoppedSavesOfAnyNameLeaveNothing) {
  using NativePath::TSaveStop;
  const struct {
    const char *Name;
    QByteArray Folder;
    QByteArray Page;
  } names[] = {
      {"Shift_JIS", "site", "\x83\x79\x81\x5b\x83\x57.html"},
      {"EUC-JP", "site", "\xa5\xda\xa1\xbc\xa5\xb8.html"},
      {"a lone FF", "site", "raw\xff.html"},
      {"percent signs", "site", "a%25b%.html"},
      {"a newline in the name", "site", "two\nlines.html"},
      {"a newline in the folder", "old\nsite", "page.html"},
      {"a hash", "site#1", "#page.html"},
  };
  for (const auto &name : names) {
    for (const TSaveStop stop : {TSaveStop::AfterNewFile, TSaveStop::BeforeRename}) {
      SCOPED_TRACE(std::string(name.Name) + (stop == TSaveStop::AfterNewFile ? ", as it made" : ", before rename"));
      QTemporaryDir dir;
      NativePath::SetSaveRecordFolder(dir.filePath(QStringLiteral("records")));
      const QString folder = dir.filePath(NativePath::FromNative(name.Folder));
      ASSERT_TRUE(NativePath::MakeFolder(folder));
      const QString page = folder + u'/' + NativePath::FromNative(name.Page);
      Touch(page, "old");
      SaveStoppedAt(page, stop);
      const std::vector<NativePath::TEntry> made = NativePath::List(folder);
      ASSERT_EQ(made.size(), 2u);
      for (const NativePath::TEntry &entry : made)
        if (entry.Name.startsWith(u'.'))
          MakeOld(folder + u'/' + entry.Name);
      EXPECT_EQ(NativePath::RemoveRecordedLeftovers(), 1);
      const std::vector<NativePath::TEntry> left = NativePath::List(folder);
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(NativePath::ToNative(left[0].Name), name.Page);
      EXPECT_EQ(ReadAll(page), QByteArray("old"));
      EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("records"))).isEmpty());
      NativePath::SetSaveRecordFolder(QString());
      // The temporary folder's own removal would read the names as UTF-8.
      NativePath::RemoveAll(folder);
    }
  }
}

// A save stopped as it made its new file in a folder whose name holds a
// newline leaves a record of that name alone: the user's empty file named
// like the part before the newline is no leftover of it.
TEST(NativePath, TheUsersFileNamedLikePartOfARecordStays) {
  QTemporaryDir dir;
  NativePath::SetSaveRecordFolder(dir.filePath(QStringLiteral("records")));
  const QString folder = dir.filePath(QStringLiteral("old\nsite"));
  ASSERT_TRUE(NativePath::MakeFolder(folder));
  const QString page = folder + QStringLiteral("/page.html");
  Touch(page, "old");
  const QString lookalike = dir.filePath(QStringLiteral("old"));
  Touch(lookalike, QByteArray());
  MakeOld(lookalike);
  SaveStoppedAt(page, NativePath::TSaveStop::AfterNewFile);
  for (const NativePath::TEntry &entry : NativePath::List(folder))
    if (entry.Name.startsWith(u'.'))
      MakeOld(folder + u'/' + entry.Name);
  NativePath::RemoveRecordedLeftovers();
  EXPECT_TRUE(NativePath::Exists(lookalike));
  EXPECT_EQ(ReadAll(page), QByteArray("old"));
  NativePath::SetSaveRecordFolder(QString());
}

// A record holds its file's name whole whatever bytes it has: a line break
// in the name neither keeps a stopped save's file for good nor points the
// clean-up at the user's empty file named like the part before the break.
TEST(NativePath, LeftoversOfFilesNamedWithLineBreaksGo) {
  using NativePath::TSaveStop;
  for (const TSaveStop stop : {TSaveStop::AfterNewFile, TSaveStop::BeforeRename}) {
    SCOPED_TRACE(stop == TSaveStop::AfterNewFile ? "stopped as it made its new file" : "stopped before the rename");
    QTemporaryDir dir;
    NativePath::SetSaveRecordFolder(dir.filePath(QStringLiteral("records")));
    const QString page = dir.filePath(QStringLiteral("notes\nline.html"));
    Touch(page, "old");
    const QString lookAlike = dir.filePath(QStringLiteral(".notes"));
    Touch(lookAlike, "");
    MakeOld(lookAlike);
    SaveStoppedAt(page, stop);
    QStringList made = NewFilesBeside(dir.path());
    made.removeAll(QStringLiteral(".notes"));
    ASSERT_EQ(made.size(), 1) << made.join(u' ').toStdString();
    const QString leftover = dir.filePath(made[0]);
    MakeOld(leftover);
    EXPECT_EQ(NativePath::RemoveRecordedLeftovers(), 1);
    EXPECT_FALSE(NativePath::Exists(leftover));
    EXPECT_TRUE(NativePath::Exists(lookAlike));
    EXPECT_EQ(ReadAll(page), QByteArray("old"));
    NativePath::SetSaveRecordFolder(QString());
  }
}

// A record an older build left holds its fields on lines, the name raw: a
// line break in a name cannot be told from the record's own, so such a
// record is dropped unread. Its leftover stays (a stray file beside the
// page, never the page) and no file named like its escapes or like the part
// before a break is touched.
TEST(NativePath, RecordsOfAnOlderBuildRemoveNoFile) {
  enum class TLookAlike { None, Unescaped, BeforeBreak };
  struct TCase {
    const char *What;
    QString Page;
    TLookAlike LookAlike;
    bool NameOnly;
  };
  const TCase cases[] = {
      {"a name with an escape-like %41, name only", QStringLiteral("a%41b.html"), TLookAlike::Unescaped, true},
      {"a name with an escape-like %41, whole record", QStringLiteral("a%41b.html"), TLookAlike::Unescaped, false},
      {"a lone % and a backslash", QStringLiteral("100%\\.html"), TLookAlike::None, false},
      {"a line break, name only", QStringLiteral("notes\nline.html"), TLookAlike::BeforeBreak, true},
      {"a line break, whole record", QStringLiteral("notes\nline.html"), TLookAlike::BeforeBreak, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    QTemporaryDir dir;
    const QString records = dir.filePath(QStringLiteral("records"));
    NativePath::SetSaveRecordFolder(records);
    const QString page = dir.filePath(c.Page);
    Touch(page, "old");
    SaveStoppedAt(page, NativePath::TSaveStop::BeforeRename);
    QStringList made = NewFilesBeside(dir.path());
    ASSERT_EQ(made.size(), 1) << made.join(u' ').toStdString();
    const QString leftover = dir.filePath(made[0]);
    const QStringList saved = QDir(records).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    QFile record(records + u'/' + saved[0]);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = record.readAll().split('\0');
    record.close();
    ASSERT_TRUE(record.remove());
    // As the older build wrote it: each field on a line, the name raw.
    lines[0] = NativePath::ToNative(leftover);
    if (c.NameOnly)
      lines = {lines[0], QByteArray()};
    Touch(records + u'/' + saved[0], lines.join('\n'));
    if (c.NameOnly)
      Touch(leftover, "");
    MakeOld(leftover);
    QString lookAlike;
    if (c.LookAlike == TLookAlike::Unescaped)
      lookAlike = dir.filePath(QString::fromUtf8(QByteArray::fromPercentEncoding(made[0].toUtf8())));
    if (c.LookAlike == TLookAlike::BeforeBreak)
      lookAlike = dir.filePath(made[0].section(u'\n', 0, 0));
    if (!lookAlike.isEmpty()) {
      Touch(lookAlike, "");
      MakeOld(lookAlike);
    }
    EXPECT_EQ(NativePath::RemoveRecordedLeftovers(), 0);
    EXPECT_TRUE(NativePath::Exists(leftover));
    if (!lookAlike.isEmpty()) {
      EXPECT_TRUE(NativePath::Exists(lookAlike));
    }
    EXPECT_EQ(ReadAll(page), QByteArray("old"));
    EXPECT_TRUE(QDir(records).entryList(QDir::Files).isEmpty());
    NativePath::SetSaveRecordFolder(QString());
  }
}

// A save that ends leaves neither a new file nor a record behind.
TEST(NativePath, ASaveThatEndsLeavesNoRecord) {
  QTemporaryDir dir;
  NativePath::SetSaveRecordFolder(dir.filePath(QStringLiteral("records")));
  const QString page = dir.filePath(QStringLiteral("page.html"));
  Touch(page, "old");
  EXPECT_EQ(NativePath::ReplaceFile(page, "new"), NativePath::TWriteOutcome::Replaced);
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("records"))).isEmpty());
  EXPECT_TRUE(NewFilesBeside(dir.path()).isEmpty());
  NativePath::SetSaveRecordFolder(QString());
}

// Records are kept only in a folder of this user's own, reached by no link:
// with a link at the record folder or at the folder above it (out of the
// data folder), or a file, a FIFO or a folder others may write into in its
// place, no record is written, no record found there is taken for one, and a
// save still goes through.
// A FIFO named like a record of an ended save is no record: reading it
// would hold up the start until some writer came.
TEST(NativePath, AFifoNamedLikeARecordIsSkippedAtOnce) {
  QTemporaryDir dir;
  const QString records = dir.filePath(QStringLiteral("records"));
  ASSERT_TRUE(QDir().mkpath(records));
  ASSERT_TRUE(QFile::setPermissions(records, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  const pid_t ended = fork();
  if (ended == 0)
    _exit(0);
  waitpid(ended, nullptr, 0);
  const QString fifo = records + QStringLiteral("/%1-1.saving").arg(ended);
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  NativePath::SetSaveRecordFolder(records);
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    _exit(NativePath::RemoveRecordedLeftovers() == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  NativePath::SetSaveRecordFolder(QString());
  ASSERT_TRUE(WIFEXITED(status)) << "the clean-up waited on the FIFO";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(NativePath, ARecordFolderNotOfItsOwnIsNotUsed) {
  enum class TPlace { RecordLink, ParentLink, File, Fifo, SharedFolder };
  const struct {
    const char *Name;
    TPlace Place;
  } cases[] = {
      {"a link in place of the record folder", TPlace::RecordLink},
      {"a link in place of the folder above it", TPlace::ParentLink},
      {"a file in its place", TPlace::File},
      {"a FIFO in its place", TPlace::Fifo},
      {"a folder others may write into", TPlace::SharedFolder},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    // A stopped save's record, elsewhere: a record folder that led there
    // would have its new file removed.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/saving"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString page = dir.filePath(QStringLiteral("page.html"));
    Touch(page, "old");
    NativePath::SetSaveRecordFolder(elsewhere);
    SaveStoppedAt(page, NativePath::TSaveStop::BeforeRename);
    const QStringList made = NewFilesBeside(dir.path());
    ASSERT_EQ(made.size(), 1) << made.join(u' ').toStdString();
    const QString leftover = dir.filePath(made[0]);
    MakeOld(leftover);
    const QStringList recorded = QDir(elsewhere).entryList(QDir::Files);
    ASSERT_EQ(recorded.size(), 1);

    const QString temp = dir.filePath(QStringLiteral("data/.temp"));
    const QString records = temp + QStringLiteral("/saving");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("data"))));
    if (c.Place == TPlace::ParentLink) {
      ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), temp));
    } else {
      ASSERT_TRUE(QDir().mkpath(temp));
    }
    switch (c.Place) {
    case TPlace::RecordLink: ASSERT_TRUE(QFile::link(elsewhere, records)); break;
    case TPlace::ParentLink: break;
    case TPlace::File: Touch(records, "notes"); break;
    case TPlace::Fifo: ASSERT_EQ(mkfifo(QFile::encodeName(records).constData(), 0600), 0); break;
    case TPlace::SharedFolder:
      ASSERT_TRUE(QDir().mkpath(records));
      ASSERT_EQ(chmod(QFile::encodeName(records).constData(), 01777), 0);
      ASSERT_TRUE(QFile::copy(elsewhere + u'/' + recorded[0], records + u'/' + recorded[0]));
      break;
    }
    const QFileInfo placeBefore(records);
    NativePath::SetSaveRecordFolder(records);
    EXPECT_EQ(NativePath::RemoveRecordedLeftovers(), 0);
    EXPECT_TRUE(QFile::exists(leftover));
    EXPECT_EQ(NativePath::ReplaceFile(page, "new"), NativePath::TWriteOutcome::Replaced);
    EXPECT_EQ(ReadAll(page), QByteArray("new"));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), recorded);
    const QFileInfo placeAfter(records);
    EXPECT_EQ(placeAfter.isSymLink(), placeBefore.isSymLink());
    EXPECT_EQ(placeAfter.isFile(), placeBefore.isFile());
    struct stat node {};
    EXPECT_EQ(lstat(QFile::encodeName(records).constData(), &node) == 0 && S_ISFIFO(node.st_mode),
              c.Place == TPlace::Fifo);
    if (c.Place == TPlace::SharedFolder) {
      EXPECT_EQ(QDir(records).entryList(QDir::Files), recorded);
    }
    NativePath::SetSaveRecordFolder(QString());
  }
}

TEST(NativePath, ArgumentsKeepTheirBytes) {
  const char *argv[] = {"kestline", "caf\xe9.html", "-d:/tmp/data"};
  NativePath::KeepArguments(3, argv);
  const QStringList arguments = NativePath::Arguments();
  NativePath::ForgetArguments();
  ASSERT_EQ(arguments.size(), 3);
  EXPECT_EQ(NativePath::ToNative(arguments[1]), QByteArray("caf\xe9.html"));
  EXPECT_EQ(arguments[2], QStringLiteral("-d:/tmp/data"));
}

TEST(ShellFiles, MovesNeverReplaceAndNeverPutAFolderIntoItself) {
  QTemporaryDir dir;
  Touch(dir.filePath(QStringLiteral("a")));
  Touch(dir.filePath(QStringLiteral("b")));
  QDir().mkpath(dir.filePath(QStringLiteral("f/g")));
  EXPECT_FALSE(ShellFiles::MoveFile(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))));
  EXPECT_FALSE(ShellFiles::MoveFile(dir.filePath(QStringLiteral("f")), dir.filePath(QStringLiteral("f/g/f"))));
  EXPECT_FALSE(ShellFiles::MoveFile(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("a"))));
  EXPECT_TRUE(ShellFiles::MoveFile(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("f/a"))));
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("b"))), QByteArray("x"));
}

// A home without .local/share gets its trash made; the files and their
// records go there and nothing is written into the working folder.
TEST(ShellFiles, TheHomeTrashIsMadeWhenMissing) {
  QTemporaryDir home;
  QTemporaryDir work;
  const TFreshHome fresh(home.path());
  const TWorkingFolder working(work.path());
  const QString site = home.path() + QStringLiteral("/site");
  QDir().mkpath(site + QStringLiteral("/sub"));
  Touch(site + QStringLiteral("/index.html"), "one");
  Touch(site + QStringLiteral("/sub/index.html"), "two");
  const QString raw = site + u'/' + NativePath::FromNative("\x93\xFA.html");
  Touch(raw, "raw");
  for (const QString &path : {site + QStringLiteral("/index.html"), site + QStringLiteral("/sub/index.html"),
                              raw, site + QStringLiteral("/sub")}) {
    const ShellFiles::TTrashResult result = ShellFiles::MoveToTrash(path);
    EXPECT_TRUE(result.Trashed()) << result.Error.toStdString();
    EXPECT_FALSE(NativePath::Exists(path));
  }
  const QString trash = home.path() + QStringLiteral("/.local/share/Trash");
  EXPECT_EQ(ReadAll(trash + QStringLiteral("/files/index.html")), QByteArray("one"));
  EXPECT_EQ(ReadAll(trash + QStringLiteral("/files/index.html.2")), QByteArray("two"));
  EXPECT_EQ(ReadAll(trash + QStringLiteral("/files/") + NativePath::FromNative("\x93\xFA.html")), QByteArray("raw"));
  EXPECT_TRUE(QDir(trash + QStringLiteral("/files/sub")).exists());
  const QByteArray record = ReadAll(trash + QStringLiteral("/info/index.html.2.trashinfo"));
  EXPECT_TRUE(record.startsWith("[Trash Info]\nPath=" + QFile::encodeName(site) + "/sub/index.html\n"))
      << record.toStdString();
  EXPECT_TRUE(record.contains("\nDeletionDate="));
  const QByteArray rawRecord =
      ReadAll(trash + QStringLiteral("/info/") + NativePath::FromNative("\x93\xFA.html") + QStringLiteral(".trashinfo"));
  EXPECT_TRUE(rawRecord.contains("Path=" + QFile::encodeName(site) + "/%93%FA.html\n")) << rawRecord.toStdString();
  EXPECT_TRUE(QDir(work.path()).isEmpty());
  NativePath::RemoveAll(trash);
}

TEST(ShellFiles, ATrashThatCannotBeMadeIsReportedAndDeletesNothing) {
  QTemporaryDir home;
  QTemporaryDir work;
  const TFreshHome fresh(home.path());
  const TWorkingFolder working(work.path());
  QDir().mkpath(home.path() + QStringLiteral("/.local/share"));
  Touch(home.path() + QStringLiteral("/.local/share/Trash"));  // a file in the trash's place
  const QString page = home.path() + QStringLiteral("/page.html");
  Touch(page, "kept");
  const ShellFiles::TTrashResult result = ShellFiles::MoveToTrash(page);
  EXPECT_EQ(result.Outcome, ShellFiles::TTrashOutcome::Failed);
  EXPECT_FALSE(result.Error.isEmpty());
  EXPECT_EQ(ReadAll(page), QByteArray("kept"));
  EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// A second volume: a tmpfs mounted for the test (root only).
class SecondVolume : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0 || mount("tmpfs", QFile::encodeName(Top.path()).constData(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "no tmpfs can be mounted here";
    Mounted = true;
  }
  void TearDown() override {
    if (Mounted)
      umount2(QFile::encodeName(Top.path()).constData(), MNT_DETACH);
  }
  QString At(const QString &name) const { return Top.path() + u'/' + name; }

  QTemporaryDir Top;
  bool Mounted = false;
};

TEST_F(SecondVolume, AFileGoesToItsVolumesTrash) {
  const QString uid = QString::number(getuid());
  Touch(At(QStringLiteral("own.html")), "own");
  ASSERT_TRUE(ShellFiles::MoveToTrash(At(QStringLiteral("own.html"))).Trashed());
  EXPECT_EQ(ReadAll(At(QStringLiteral(".Trash-") + uid + QStringLiteral("/files/own.html"))), QByteArray("own"));
  // Records on a volume name paths from its top.
  EXPECT_TRUE(ReadAll(At(QStringLiteral(".Trash-") + uid + QStringLiteral("/info/own.html.trashinfo")))
                  .contains("\nPath=own.html\n"));
  // A shared, sticky .Trash takes precedence, with a folder per user.
  QDir().mkdir(At(QStringLiteral(".Trash")));
  chmod(QFile::encodeName(At(QStringLiteral(".Trash"))).constData(), 01777);
  Touch(At(QStringLiteral("shared.html")), "shared");
  ASSERT_TRUE(ShellFiles::MoveToTrash(At(QStringLiteral("shared.html"))).Trashed());
  EXPECT_EQ(ReadAll(At(QStringLiteral(".Trash/") + uid + QStringLiteral("/files/shared.html"))), QByteArray("shared"));
}

// A user's folder in the shared trash that another user owns (made there
// before, or planted): nothing is put in it, the volume's own trash of the
// user is taken instead.
TEST_F(SecondVolume, ATrashFolderOfAnotherUserIsNotUsed) {
  const QString uid = QString::number(getuid());
  QDir().mkdir(At(QStringLiteral(".Trash")));
  chmod(QFile::encodeName(At(QStringLiteral(".Trash"))).constData(), 01777);
  const QString theirs = At(QStringLiteral(".Trash/") + uid);
  for (const QString &folder : {theirs, theirs + QStringLiteral("/files"), theirs + QStringLiteral("/info")}) {
    QDir().mkdir(folder);
    ASSERT_EQ(chown(QFile::encodeName(folder).constData(), getuid() + 1000, getgid()), 0);
  }
  Touch(At(QStringLiteral("page.html")), "page");
  ASSERT_TRUE(ShellFiles::MoveToTrash(At(QStringLiteral("page.html"))).Trashed());
  EXPECT_TRUE(QDir(theirs + QStringLiteral("/files")).isEmpty());
  EXPECT_EQ(ReadAll(At(QStringLiteral(".Trash-") + uid + QStringLiteral("/files/page.html"))), QByteArray("page"));
}

TEST_F(SecondVolume, AVolumeWithoutAUsableTrashSaysSoAndDeletesNothing) {
  Touch(At(QStringLiteral(".Trash-") + QString::number(getuid())));  // no folder can be made there
  Touch(At(QStringLiteral("page.html")), "kept");
  EXPECT_EQ(ShellFiles::MoveToTrash(At(QStringLiteral("page.html"))).Outcome, ShellFiles::TTrashOutcome::NoTrash);
  EXPECT_EQ(ReadAll(At(QStringLiteral("page.html"))), QByteArray("kept"));
}

}  // namespace

// Bytes handed in blocks of any size are written whole and read back as
// written; a source that stops before its end leaves the old file as it was
// and no new file beside it.
TEST(NativePath, AFileReplacedFromBlocksIsWholeOrUntouched) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.html"));
  QByteArray text;
  for (int n = 0; text.size() < 3 * 1024 * 1024 + 7; ++n) text += QByteArray::number(n) + ' ';
  const struct {
    const char *Name;
    qsizetype Block;
    qsizetype StopAfter;  // -1: goes to its end
  } cases[] = {{"one block", text.size(), -1},
               {"odd blocks", 4099, -1},
               {"blocks of one byte at the start, then large", 1, -1},
               {"stopped half-way", 65536, text.size() / 2},
               {"stopped before its first block", 65536, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Touch(path, "old");
    const NativePath::TBlockSource source = [&](const NativePath::TBlockSink &put) {
      qsizetype at = 0;
      for (int n = 0; at < text.size(); ++n) {
        if (c.StopAfter >= 0 && at >= c.StopAfter)
          return false;
        const qsizetype size = c.Block == 1 && n >= 100 ? qsizetype(1 << 20) : c.Block;
        const qsizetype block = std::min(size, text.size() - at);
        if (!put(QByteArrayView(text).sliced(at, block)))
          return false;
        at += block;
      }
      return true;
    };
    const bool whole = c.StopAfter < 0;
    EXPECT_EQ(NativePath::ReplaceFile(path, source),
              whole ? NativePath::TWriteOutcome::Replaced : NativePath::TWriteOutcome::Failed);
    EXPECT_TRUE(ReadAll(path) == (whole ? text : QByteArray("old")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}
