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

// Qt's folder listings drop or misread names that are no UTF-8, and its file
// dialogs can neither show nor enter such folders: outside the path layer
// (and the one place that picks a file dialog) neither is used.
TEST(NativeListing, NoQtListingOrFileDialogOutsideThePathLayer) {
  const QString source = QStringLiteral(KL_SOURCE_DIR);
  const QRegularExpression listing(QStringLiteral(R"(\bQDirIterator\b|\bentryList\b|\bentryInfoList\b)"));
  const QRegularExpression dialog(QStringLiteral(R"(\bQFileDialog\b)"));
  QStringList offenders;
  int scanned = 0;
  QDirIterator it(source, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = QDir(source).relativeFilePath(path);
    if (relative.startsWith(QStringLiteral("platform/")))
      continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    ++scanned;
    if (text.contains(listing))
      offenders << relative + QStringLiteral(": Qt folder listing");
    if (relative != QStringLiteral("panels/FileDialogs.cpp") && text.contains(dialog))
      offenders << relative + QStringLiteral(": QFileDialog");
  }
  EXPECT_GT(scanned, 100);
  EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}
