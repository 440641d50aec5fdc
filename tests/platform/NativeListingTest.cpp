// Folder listings that keep every name's bytes, and the rule that no
// listing or file dialog of Qt's own is used on a user's folder elsewhere.
#include "platform/NativePath.h"

#include "common/OddNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using NativePath::TListFilter;

void Touch(const QString &path) {
  QFile file;
  ASSERT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly)) << path.toStdString();
}

QString In(const QTemporaryDir &dir, const QString &name) { return dir.path() + u'/' + name; }

QString Raw(const QByteArray &bytes) { return NativePath::FromNative(bytes); }

}  // namespace

// Every odd name is listed with its exact bytes, as a file and as a folder,
// matched by a wildcard on its extension, and shown without raw bytes.
TEST(NativeListing, OddNamesComeBackAsTheirBytes) {
  for (const KlTest::TOddName &odd : KlTest::OddNames()) {
    SCOPED_TRACE(odd.What);
    QTemporaryDir dir;
    const QString file = Raw(odd.Bytes + ".snp");
    const QString folder = Raw(odd.Bytes);
    Touch(In(dir, file));
    ASSERT_TRUE(NativePath::MakeFolder(In(dir, folder)));
    TListFilter snippets;
    snippets.Patterns = {QStringLiteral("*.SNP")};
    EXPECT_EQ(NativePath::ListNames(dir.path(), snippets), QStringList{file});
    TListFilter folders;
    folders.Files = false;
    folders.Folders = true;
    const QStringList listed = NativePath::ListNames(dir.path(), folders);
    ASSERT_EQ(listed, QStringList{folder});
    EXPECT_EQ(NativePath::ToNative(listed.first()), odd.Bytes);
    EXPECT_FALSE(NativePath::HasRawBytes(NativePath::Shown(listed.first())));
    EXPECT_TRUE(NativePath::Stat(In(dir, listed.first())).IsDir);
    EXPECT_EQ(NativePath::FolderTree(dir.path(), {}), (QStringList{dir.path(), In(dir, folder)}));
  }
}

TEST(NativeListing, KindsDotNamesAndOrder) {
  QTemporaryDir dir;
  for (const char *name : {"b.txt", "A.txt", ".hidden.txt", "c.TXT", "notes"}) Touch(In(dir, name));
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub.txt"));
  ASSERT_TRUE(QFile::link(In(dir, "sub.txt"), In(dir, "link.txt")));
  ASSERT_TRUE(QFile::link(In(dir, "gone"), In(dir, "dangling.txt")));
  struct TCase {
    const char *What;
    TListFilter Filter;
    QStringList Expected;
  };
  const auto filter = [](bool files, bool folders, bool folderLinks, bool dots, QStringList patterns,
                         TListFilter::TOrder order) {
    TListFilter f;
    f.Files = files;
    f.Folders = folders;
    f.FolderLinks = folderLinks;
    f.DotNames = dots;
    f.Patterns = patterns;
    f.Order = order;
    return f;
  };
  using O = TListFilter::TOrder;
  const std::vector<TCase> cases = {
      {"files by name", filter(true, false, true, true, {"*.txt"}, O::ByName),
       {".hidden.txt", "A.txt", "b.txt", "c.TXT"}},
      {"case ignored", filter(true, false, true, true, {"*.txt"}, O::ByNameIgnoringCase),
       {".hidden.txt", "A.txt", "b.txt", "c.TXT"}},
      {"no dot names", filter(true, false, true, false, {"?.txt"}, O::ByName), {"A.txt", "b.txt", "c.TXT"}},
      {"folders and links to them", filter(false, true, true, true, {}, O::ByName), {"link.txt", "sub.txt"}},
      {"links to folders left out", filter(false, true, false, true, {}, O::ByName), {"sub.txt"}},
      {"several patterns", filter(true, false, true, true, {"notes", "b*"}, O::ByName), {"b.txt", "notes"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(NativePath::ListNames(dir.path(), c.Filter), c.Expected);
  }
  EXPECT_TRUE(NativePath::ListNames(In(dir, "none"), {}).isEmpty());
}

TEST(NativeListing, Wildcards) {
  struct TCase {
    QString Name;
    const char *Pattern;
    bool Matches;
  };
  const std::vector<TCase> cases = {
      {"a.kls", "*.kls", true},       {"A.KLS", "*.kls", true},         {"a.kls.bak", "*.kls", false},
      {"x~3.bak", "*~*.bak", true},   {"x.bak", "*~*.bak", false},      {"a.tmp.AbC123", "*.tmp.??????", true},
      {"a.tmp.AbC12", "*.tmp.??????", false}, {"", "*", true},          {"abc", "a*b*c*", true},
      {Raw("\x95\x5C.snp"), "*.snp", true}, // "\\" is a byte of the name here, no escape.
      {Raw("\x95\x5C.snp"), "?\\.snp", true},
      {Raw("\xFF"), "?", true},       {Raw("\xFF"), "\xC3\xBF", false},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(NativePath::MatchesWildcard(c.Name, QString::fromUtf8(c.Pattern)), c.Matches)
        << NativePath::Shown(c.Name).toStdString() << " ~ " << c.Pattern;
}

namespace {

struct TSourceFile {
  QString Relative;
  QString Text;
};

// The program's own sources, with or without the path layer's.
std::vector<TSourceFile> Sources(bool withThePathLayer) {
  const QString source = QStringLiteral(KL_SOURCE_DIR);
  std::vector<TSourceFile> files;
  QDirIterator it(source, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = QDir(source).relativeFilePath(path);
    if (!withThePathLayer && relative.startsWith(QStringLiteral("platform/")))
      continue;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    files.push_back({relative, QString::fromUtf8(file.readAll())});
  }
  return files;
}

std::vector<TSourceFile> SourcesOutsideThePathLayer() { return Sources(false); }

// The files that hold the pattern, but for the one place it belongs in.
QStringList HoldersBut(const QRegularExpression &pattern, const QString &place) {
  QStringList holders;
  for (const TSourceFile &file : Sources(true))
    if (file.Relative != place && file.Text.contains(pattern))
      holders << file.Relative;
  return holders;
}

}  // namespace

// Qt's folder listings drop or misread names that are no UTF-8, and its file
// dialogs can neither show nor enter such folders: outside the path layer
// (and the one place that picks a file dialog) neither is used.
TEST(NativeListing, NoQtListingOrFileDialogOutsideThePathLayer) {
  const QRegularExpression listing(QStringLiteral(
      R"(\bQDirIterator\b|\bQDirListing\b|\bentryList\b|\bentryInfoList\b|\bdirectory_iterator\b)"));
  // Qt's file dialog lists through its own folder model.
  const QRegularExpression dialog(QStringLiteral(R"(\bQFileDialog\b|\bQFileSystemModel\b)"));
  QStringList offenders;
  const std::vector<TSourceFile> sources = SourcesOutsideThePathLayer();
  for (const TSourceFile &file : sources) {
    if (file.Text.contains(listing))
      offenders << file.Relative + QStringLiteral(": Qt folder listing");
    if (file.Relative != QStringLiteral("panels/FileDialogs.cpp") && file.Text.contains(dialog))
      offenders << file.Relative + QStringLiteral(": Qt's file dialog or its folder model");
  }
  EXPECT_GT(sources.size(), 100u);
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

// Qt looks a name up by its text turned into UTF-8, so a name that is no
// UTF-8 is "missing" to it, and it opens a picture with a read that waits
// on a FIFO: whether a user's file is there and what it is are asked of the
// path layer, and pictures are read from a file it opened.
TEST(NativeListing, NoQtLookUpOrPictureOpenByNameOutsideThePathLayer) {
  const QRegularExpression lookUp(QStringLiteral(
      R"(\bQFileInfo::exists\b|\bQFile::exists\b|\bQFileInfo\s*\((?:[^()]|\([^()]*\))*\)\s*\.\s*(?:isFile|isDir|exists)\s*\()"));
  const QRegularExpression pictureByName(
      QStringLiteral(R"(\bQImageReader\s*(?:\w+\s*)?[({]\s*(?!&|\))|\bQImage\s*\w*\s*\(\s*(?:path|file|fileName|name)\b)"));
  QStringList offenders;
  for (const TSourceFile &file : SourcesOutsideThePathLayer()) {
    if (file.Text.contains(lookUp))
      offenders << file.Relative + QStringLiteral(": Qt's own look-up of a name");
    if (file.Text.contains(pictureByName))
      offenders << file.Relative + QStringLiteral(": a picture opened by its name");
  }
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

// A list, a tree or a menu shows a name in one line, built in the one place
// that tells a line break, a tab and a blank apart (NativePath::ShownInLine):
// shown through Shown, a line break would break the row and a tab show as a blank.
TEST(NativeListing, ListRowsShowNamesInOneLine) {
  const QRegularExpression row(QStringLiteral(
      R"((?:setText\(\s*0\s*,|addItem\(|addAction\(|QListWidgetItem\([^;]*|QTreeWidgetItem\([^;]*)\s*NativePath::Shown\()"));
  QStringList offenders;
  for (const TSourceFile &file : SourcesOutsideThePathLayer())
    if (file.Text.contains(row))
      offenders << file.Relative;
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

// Titles, messages, log lines and tips name files as list rows do: through
// Shown a line break in a name breaks a title and two names whose bytes
// differ read alike. Shown is left to matching what Qt's dialogs show.
TEST(NativeListing, EveryNameShownToTheUserIsShownInOneLine) {
  const QRegularExpression shown(QStringLiteral(R"(\bNativePath::Shown\s*\()"));
  QStringList offenders;
  for (const TSourceFile &file : SourcesOutsideThePathLayer())
    if (file.Text.contains(shown))
      offenders << file.Relative;
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

// Qt gives the home and the working folder as text decoded from their bytes,
// which loses those that are no UTF-8: the path layer gives them by their bytes.
TEST(NativeListing, TheHomeFolderComesFromThePathLayer) {
  const QRegularExpression qtHome(QStringLiteral(
      R"(\bQDir::home(?:Path)?\s*\(|\bQStandardPaths::HomeLocation\b|\bQDir::current(?:Path)?\s*\()"));
  QStringList offenders;
  for (const TSourceFile &file : SourcesOutsideThePathLayer())
    if (file.Text.contains(qtHome))
      offenders << file.Relative;
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

// Qt's standard locations, its temporary folder and the program's folder are
// its reading of names the environment and the system give in bytes: under
// a home named in other bytes they name other folders. The path layer gives
// each by its bytes (AppFolders).
TEST(NativeListing, TheUsersAndTheProgramsFoldersComeFromThePathLayer) {
  const QRegularExpression qtFolder(QStringLiteral(
      R"(\bQStandardPaths\b|\bQDir::tempPath\s*\(|\bapplicationDirPath\s*\(|\bapplicationFilePath\s*\()"
      R"re(|\b(?:qgetenv|qEnvironmentVariable|getenv)\s*\(\s*"(?:HOME|TMPDIR|XDG_\w+)")re"));
  QStringList offenders;
  for (const TSourceFile &file : SourcesOutsideThePathLayer())
    if (file.Text.contains(qtFolder))
      offenders << file.Relative;
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

// Qt's file calls (and the C library's) name a file by its text turned into
// UTF-8, so on a path that holds bytes that are no UTF-8 (a data folder or a
// home folder so named) they remove, copy, make or write another file or none:
// files are made, written, moved and removed through the path layer.
TEST(NativeListing, NoQtFileCallByNameOutsideThePathLayer) {
  const QRegularExpression byName(QStringLiteral(
      R"(\bQFile::(?:remove|copy|rename|link|resize|setPermissions|permissions|moveToTrash|encodeName)\b)"
      R"(|\bmkpath\b|\bmkdir\s*\(|\brmdir\s*\(|\bremoveRecursively\b|\bstd::rename\b|\bfopen\s*\()"
      R"(|\bQSaveFile\b|\bQTemporaryFile\b|\bQLockFile\b)"
      // A QFile given its name, other than a resource's (":/…").
      R"(|\bQFile\s+\w+\s*\(\s*(?!(?:QStringLiteral\s*\(\s*|u)?":))"
      R"(|\bmake_unique\s*<\s*QFile\s*>\s*\(\s*[^)\s])"
      R"(|\bQFileInfo\s*\((?:[^()]|\([^()]*\))*\)\s*\.\s*)"
      R"((?:size|lastModified|lastRead|birthTime|isWritable|isReadable|isExecutable|isSymLink|permissions|canonicalFilePath)\s*\()"));
  QStringList offenders;
  for (const TSourceFile &file : SourcesOutsideThePathLayer()) {
    const QRegularExpressionMatch found = byName.match(file.Text);
    if (found.hasMatch())
      offenders << file.Relative + QStringLiteral(": ") + found.captured(0);
  }
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

// Qt takes a name handed to it as text and looks it up as UTF-8: an icon,
// a library, the temporary folder and a path from the environment are had
// by their bytes, the path layer's own code included, each in one place.
TEST(NativeListing, NamesQtWouldReadAsTextAreHadByTheirBytes) {
  const struct {
    const char *Pattern;
    const char *Place;
  } rules[] = {
      {R"(\bQFileIconProvider\b)", "platform/ShellFiles.cpp"},
      {R"(\bQLibrary\b)", ""},
      {R"(\bQDir::tempPath\b)", ""},
      {R"(\bQFile::(?:encodeName|decodeName)\b)", "platform/NativePath.cpp"},
      {R"re(\bqEnvironmentVariable\s*\(\s*"(?:KL_STARTUP_REPORT|TMPDIR|HOME|XDG_\w+)")re", ""},
  };
  for (const auto &rule : rules) {
    const QStringList holders =
        HoldersBut(QRegularExpression(QString::fromLatin1(rule.Pattern)), QString::fromLatin1(rule.Place));
    EXPECT_TRUE(holders.isEmpty()) << rule.Pattern << ": " << holders.join(u' ').toStdString();
  }
}

// A path a user gives is made absolute and clean by one rule
// (NativePath::Absolute, PathsReadAs): read against the process's own
// folder or kept with its "." and "..", it names another folder than the
// one shown, and its settings are filed under another name.
TEST(NativeListing, AUsersPathIsMadeAbsoluteByOneRule) {
  const struct {
    const char *Pattern;
    const char *Place;
  } rules[] = {
      {R"(\bQDir::current(?:Path)?\s*\()", "platform/AppFolders.cpp"},
      {R"(\bQDir\s*\([^()]*\)\s*\.\s*absoluteFilePath\b)", ""},
      {R"re("~/")re", "platform/NativePath.cpp"},
  };
  for (const auto &rule : rules) {
    const QStringList holders =
        HoldersBut(QRegularExpression(QString::fromLatin1(rule.Pattern)), QString::fromLatin1(rule.Place));
    EXPECT_TRUE(holders.isEmpty()) << rule.Pattern << ": " << holders.join(u' ').toStdString();
  }
}

// A user reads why something failed from one table, in the user's language
// for the usual reasons (NativePath::ErrorText): no message prints the
// system's text or Qt's on its own.
TEST(NativeListing, TheSystemsReasonsComeFromOneTable) {
  const QStringList holders =
      HoldersBut(QRegularExpression(QStringLiteral(R"(\bstrerror\b|\berrorString\s*\()")), QStringLiteral("platform/NativePath.cpp"));
  EXPECT_TRUE(holders.isEmpty()) << holders.join(u' ').toStdString();
}

// The file selector, its status-bar box and every other way into a folder
// go through one place (TAppInfo::SetCurrentFolder), which refuses a folder
// it cannot list and says why; the file dialogs list folders of their own.
// A refusal worded anywhere else would be a second rule for entering one.
TEST(NativeListing, AFolderThatCannotBeListedIsRefusedInOnePlace) {
  const QStringList places = {QStringLiteral("platform/NativePath.cpp"), QStringLiteral("platform/NativePath.h"),
                              QStringLiteral("documents/AppInfoFolders.cpp"), QStringLiteral("panels/FileDialogs.cpp")};
  QStringList holders;
  for (const TSourceFile &file : Sources(true))
    if (!places.contains(file.Relative) && file.Text.contains(QRegularExpression(QStringLiteral(R"(\bCannotListText\b)"))))
      holders << file.Relative;
  EXPECT_TRUE(holders.isEmpty()) << holders.join(u' ').toStdString();
}

// A name is shortened for a line where the line's signs are known, between
// whole signs (NativePath::ShortenedInLine, ElidedInLine): cut as plain text,
// half a "\uFFFDFF" reads as a literal mark and a letter.
TEST(NativeListing, NamesAreShortenedBetweenWholeSigns) {
  QStringList offenders;
  for (const TSourceFile &file : SourcesOutsideThePathLayer())
    if (file.Text.contains(QRegularExpression(QStringLiteral(R"(\bMiddleText::)"))))
      offenders << file.Relative;
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u' ').toStdString();
}
