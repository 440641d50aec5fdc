#include "MarkupTestSupport.h"
#include "common/TestSupport.h"
#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace KlMarkupTest;

namespace {

class HtmlPaths : public MarkupTest {
 protected:
  THtmlMethod Method;
  TFakeDocuments Documents;
  HtmlPaths() { Method.Documents = &Documents; }
};

QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

}  // namespace

TEST_F(HtmlPaths, AbsolutePaths) {
  const struct {
    const char *Relative, *Base, *Expected;
  } cases[] = {
      {"../img/a.png", "/site/sub", "/site/img/a.png"},
      {"./a.css", "/site", "/site/a.css"},
      {"img\\a.png", "/site", "/site/img/a.png"},
      {"../../../a.css", "/site", "/a.css"},  // climbing stops at the root
      {"a.css", "/", "/a.css"},
      {"../a.css", "/", "/a.css"},
      {"a.css", "/site/", "/site/a.css"},
      {"../../a.css", "/a/b/c", "/a/a.css"},
      {"x/./y/../a.css", "/site", "/site/x/./y/../a.css"},  // only leading marks
      {"././a.css", "/site", "/site/./a.css"},
      {"/css/x.css", "/site", "/site//css/x.css"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(THtmlMethod::GetAbsolutePath(c.Relative, c.Base), QString(c.Expected)) << c.Relative;
}

TEST_F(HtmlPaths, RelativePathsWithAndWithoutTheMark) {
  const struct {
    const char *Base, *Target, *Plain, *Marked;
  } cases[] = {
      {"/site", "/site/css/a.css", "css/a.css", "./css/a.css"},
      {"/site", "/site/a.css", "a.css", "./a.css"},
      {"/site", "/a.css", "../a.css", "../a.css"},
      {"/site", "/site2/a.css", "../site2/a.css", "../site2/a.css"},
      {"/site/sub", "/site/img/a.png", "../img/a.png", "../img/a.png"},
      {"/", "/site/a.css", "site/a.css", "./site/a.css"},
      {"/", "/a.css", "a.css", "./a.css"},
      {"/Site", "/site/a.css", "../site/a.css", "../site/a.css"},
      {"/site/", "/site/a.css", "a.css", "./a.css"},
      {"/a/b/c", "/x/y.html", "../../../x/y.html", "../../../x/y.html"},
  };
  for (int mark : {0, 1}) {
    WriteSetting("HTML", "GenRelPathWithMark", mark);
    for (const auto &c : cases) {
      const QString relative = Method.GetRelativePath(c.Base, c.Target, false);
      EXPECT_EQ(relative, QString(mark ? c.Marked : c.Plain)) << c.Base << " " << c.Target;
      // The reference leads back to the target.
      EXPECT_EQ(THtmlMethod::GetAbsolutePath(relative, c.Base), QString(c.Target)) << c.Target;
    }
  }
}

// A link written for a file named in any bytes leads back to that very file:
// a backslash inside a name (the second byte of Shift_JIS 表) is written as
// "%5C", never as a folder's end, and read back as the name's byte; a
// backslash a user types in a link still parts folders.
TEST_F(HtmlPaths, LinksWrittenForNamesInAnyBytesLeadBack) {
  QTemporaryDir dir;
  const QString site = dir.path();
  const struct {
    QByteArray Name;
    const char *Link;
  } cases[] = {
      {"\x95\x5C.png", "img/%95%5C.png"},     // Shift_JIS 表
      {"\x83\x5C\x83t\x83g.png", "img/%83%5C%83t%83g.png"},  // Shift_JIS ソフト
      {"\xA5\xB5\xA5\xA4\xA5\xC8.png", "img/%A5%B5%A5%A4%A5%C8.png"},  // EUC-JP サイト
      {"raw\xFF.png", "img/raw%FF.png"},
      {"line\nbreak.png", "img/line%0Abreak.png"},
      {"a#b.png", "img/a%23b.png"},
      {"100%41.png", "img/100%2541.png"},
      // An attribute would read "&copy" as "©".
      {"x&copy.png", "img/x%26copy.png"},
      {"R&D.png", "img/R%26D.png"},
  };
  ASSERT_TRUE(NativePath::MakeFolder(site + "/img"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Link);
    const QString file = site + "/img/" + NativePath::FromNative(c.Name);
    KlTest::WriteFile(file, "x");
    const QString link = Method.GetRelativePath(site, file, true);
    EXPECT_EQ(link, QString::fromLatin1(c.Link));
    EXPECT_EQ(THtmlMethod::GetLinkedFile(link, site), file);
  }
  // The name's own backslash stays; a typed one is a folder's end.
  const QString table = NativePath::FromNative("\x95\x5C.png");
  EXPECT_EQ(THtmlMethod::GetAbsolutePath(u"img/"_qs + table, site), site + "/img/" + table);
  EXPECT_EQ(THtmlMethod::GetAbsolutePath(u"img\\"_qs + table, site), site + "/img/" + table);
  NativePath::RemoveAll(site + "/img");
}

TEST_F(HtmlPaths, RelativePathOfAPathThatIsNotAbsolute) {
  KlTest::MessageBoxAnswers answers(IDOK);
  EXPECT_EQ(Method.GetRelativePath("site", "/site/a.css", false), QString());
  EXPECT_EQ(Method.GetRelativePath("/site", "a.css", true), QString());
  ASSERT_EQ(answers.Requests().size(), 1u);  // none while silent
  EXPECT_EQ(answers.Requests()[0].Caption, QString("KEST LINE"));
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(QString("相対パスに変換出来ませんでした。")));
}

TEST_F(HtmlPaths, RelativePathOfAnUnsavedDocumentUsesTheSelectorFolder) {
  Documents.Folder = "/site";
  EXPECT_EQ(Method.GetRelativePath("", "/site/css/a.css", true), QString("css/a.css"));
  EXPECT_TRUE(Documents.Notices.empty());
  EXPECT_EQ(Method.GetRelativePath("", "/site/css/a.css", false), QString("css/a.css"));
  ASSERT_EQ(Documents.Notices.size(), 1u);
  EXPECT_EQ(Documents.Notices[0].Kind, 1);
  EXPECT_EQ(Documents.Notices[0].Output, QString("相対パスの取得警告"));
  EXPECT_EQ(Documents.Notices[0].Target, QString("/site/css/a.css"));

  // A selector that shows no real folder gives no reference.
  KlTest::MessageBoxAnswers answers(IDOK);
  Documents.Folder = "マイコンピュータ";
  EXPECT_EQ(Method.GetRelativePath("", "/site/a.css", false), QString());
  EXPECT_EQ(answers.Requests().size(), 1u);
}

TEST_F(HtmlPaths, AnchorLinks) {
  const struct {
    const char *Document, *Link, *Anchor, *Expected;
  } cases[] = {
      {"/site/index.html", "index.html", "top", "#top"},
      {"/site/index.html", "./index.html", "top", "#top"},
      {"/site/sub/a.html", "../sub/a.html", "x", "#x"},
      {"/site/index.html", "other.html", "top", "other.html#top"},
      {"/site/Index.html", "index.html", "top", "index.html#top"},  // another file here
      {"/site/index.html", "other.html", "", "other.html"},
      {"/site/index.html", "", "top", "#top"},
      {"/site/index.html", "", "", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(THtmlMethod::MakeAnchorHref(c.Document, c.Link, c.Anchor), QString(c.Expected))
        << c.Link << "#" << c.Anchor;
}

// One rule for a "\" in a name: the name check lets it pass exactly where a
// written path keeps it as part of the name. Whatever the rule says, a file
// that exists by the name is read by it, and keeps its own name when only
// the case of its extension changes; a refused character typed beside it is
// still refused.
TEST_F(HtmlPaths, ABackslashIsPartOfANameWhereTheNameCheckPassesIt) {
  const struct {
    const char *Name;
    bool PartOfTheName;
  } cases[] = {
      {"\x95\x5C", true},              // Shift_JIS 表
      {"x\x95\x5C\x95\x5C", true},
      {"\x83\x7C\x8F\x5C", true},      // ポ十
      {"\xFF\x5C", false},             // FF begins no character
      {"\xB1\x5C", false},             // a half-width kana is one byte
      {"\x95\x95\x5C", false},         // 95 95 is a pair; the "\" is its own
      {"\x95\x5C\x5C", false},
      {"a\\b", false},
      {"\xC3\xBD\xC4\x95\x5C", false}, // ﾃｽﾄ表, which reads as UTF-8 "ýĕ\"
  };
  QTemporaryDir dir;
  const QString site = dir.path() + QStringLiteral("/site");
  ASSERT_TRUE(NativePath::MakeFolder(site));
  for (const auto &c : cases) {
    const QString name = NativePath::FromNative(QByteArray(c.Name) + ".png");
    SCOPED_TRACE(QByteArray(c.Name).toHex().toStdString());
    EXPECT_EQ(THtmlMethod::IsValidFileName(name), c.PartOfTheName);
    EXPECT_EQ(NativePath::WithSlashes(name) == name, c.PartOfTheName);
    EXPECT_EQ(THtmlMethod::GetAbsolutePath(QStringLiteral("site/") + name, dir.path()) == site + u'/' + name,
              c.PartOfTheName);

    KlTest::WriteFile(site + u'/' + name, "x");
    EXPECT_EQ(THtmlMethod::GetAbsolutePath(QStringLiteral("site/") + name, dir.path()), site + u'/' + name);
    const QString byCase = name.left(name.size() - 3) + QStringLiteral("PNG");
    EXPECT_TRUE(THtmlMethod::IsValidFileName(byCase, name));
    EXPECT_TRUE(THtmlMethod::IsValidFileName(name, name));
    EXPECT_FALSE(THtmlMethod::IsValidFileName(QStringLiteral("?") + name, name));
    EXPECT_FALSE(THtmlMethod::IsValidFileName(name.left(name.size() - 4) + QStringLiteral(":.png"), name));
    ASSERT_TRUE(NativePath::RemoveFile(site + u'/' + name));
  }
  // A link written elsewhere with "\" between folders still finds its file.
  ASSERT_TRUE(NativePath::MakeFolder(site + QStringLiteral("/img")));
  KlTest::WriteFile(site + QStringLiteral("/img/a.png"), "x");
  EXPECT_EQ(THtmlMethod::GetAbsolutePath(QStringLiteral("img\\a.png"), site), site + QStringLiteral("/img/a.png"));
}

// Only what the user typed is checked against the refused characters: the
// runs kept unchanged at the start and end of the name on disk pass.
TEST_F(HtmlPaths, ARefusedCharacterPassesOnlyWhereItComesFromTheOriginalName) {
  const struct {
    const char *Typed, *Original;
    bool Valid;
  } cases[] = {
      {"a:b.PNG", "a:b.png", true},
      {"a:c.png", "a:b.png", true},
      {"x:b.png", "a:b.png", true},   // the ":" is in the kept end
      {"a::b.png", "a:b.png", false}, // one ":" typed
      {"a:b?.png", "a:b.png", false},
      {"a|b", "", false},
      {"ab", "a|b", true},
      {"a|b", "a:b", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(THtmlMethod::IsValidFileName(QString::fromUtf8(c.Typed), QString::fromUtf8(c.Original)), c.Valid)
        << c.Typed << " from " << c.Original;
}

// A backslash kept from the name whose lead byte was deleted is a separator
// now, not the second byte of a character: it is refused as if typed.
TEST_F(HtmlPaths, AKeptBackslashIsReadAgainWhenItsLeadByteIsGone) {
  const struct {
    const char *Typed, *Original;
    bool Valid;
  } cases[] = {
      {"\\.PNG", "\xFF\\.PNG", false},
      {"\\.png", "\x95\\.png", false},
      {"x\\.png", "\x95\\.png", false},
      {"\x94\\.png", "\x95\\.png", true},
      {"\xFF\\.PNG", "\xFF\\.png", true},
      {"a\x95\\.png", "\x95\\.png", true},
      {"\xC4\x95\\.html", "\xC3\xBD\xC4\x95\\.html", true},
      // A byte deleted further before: the pairs before the `\` shift.
      {"\x95\x95\\.html", "\x81\x95\x95\\.html", false},
      {"\x95\x95\\.html", "\x95\x95\x95\\.html", false},
      {"\x95\x95|.html", "\x95\x95\x95|.html", false},
      {"\x95\\.html", "\x95\x95\x95\\.html", true},
      {"\x81\x95\x95\x95\\.html", "\x95\x95\x95\\.html", false},  // a lead byte typed before
  };
  for (const auto &c : cases)
    EXPECT_EQ(THtmlMethod::IsValidFileName(NativePath::FromNative(c.Typed), NativePath::FromNative(c.Original)), c.Valid)
        << c.Typed << " from " << c.Original;
}

TEST_F(HtmlPaths, SmallPathTests) {
  EXPECT_EQ(THtmlMethod::StripFolderPrefix("/data/snippets/a/b.txt", "/data/snippets"),
            QString("a/b.txt"));
  EXPECT_EQ(THtmlMethod::StripFolderPrefix("/other/b.txt", "/data"), QString("/other/b.txt"));
  EXPECT_EQ(THtmlMethod::StripFolderPrefix("/data/b.txt", ""), QString("/data/b.txt"));

  EXPECT_TRUE(THtmlMethod::IsValidFileName("名前 a.html"));
  for (const char *bad : {"a,b", "a;b", "a/b", "a\\b", "a:b", "a*", "a?", "a\"", "<a", "a>", "a|b"})
    EXPECT_FALSE(THtmlMethod::IsValidFileName(bad)) << bad;
  // Names in Shift_JIS bytes whose second byte reads as "\" or "|" (表, ポ)
  // are names like any other; a refused character after a lone byte is not.
  for (const char *name : {"\x95\x5C.png", "\x83\x7C", "x\x95\x5C\x95\x5C"})
    EXPECT_TRUE(THtmlMethod::IsValidFileName(NativePath::FromNative(name))) << name;
  // A backslash after a byte that begins no Shift_JIS character (FF, a
  // half-width kana) or after one that ends a pair is a backslash of its own.
  for (const char *name : {"\xFF:", "\x95\x5C\\", "\\\x95", "\xFF/", "\xFF\\", "\xB1\\", "\x95\x95\\"})
    EXPECT_FALSE(THtmlMethod::IsValidFileName(NativePath::FromNative(name))) << name;

  const struct {
    const char *Value, *Expected;
  } urls[] = {
      {"url('a.png')", "a.png"},
      {"url(\"a.png\")", "a.png"},
      {"url(a.png)", "a.png"},
      {"url(a.png) no-repeat", "url(a.png) no-repeat"},
      {"URL(a.png)", "URL(a.png)"},
      {"url('a.png\")", "'a.png\""},
      {"none", "none"},
  };
  for (const auto &c : urls)
    EXPECT_EQ(THtmlMethod::StripCssUrl(c.Value), QString(c.Expected)) << c.Value;
}

TEST_F(HtmlPaths, MarkupContext) {
  TTextEditor editor("<p>a</p><script>var x;</script><p>");
  const struct {
    const char *Path;
    int Caret;
    bool Expected;
  } cases[] = {
      {"", 20, true},  // untitled: always
      {"/s/a.html", 1, true},  {"/s/a.HTM", 1, true},
      {"/s/a.css", 1, true},   {"/s/a.shtml", 1, true},
      {"/s/a.js", 1, false},   {"/s/a.html", 20, false},  // inside the script
      {"/s/a.html", 33, true},
  };
  for (const auto &c : cases) {
    Documents.ActivePath = c.Path;
    editor.SetSelectionStart(c.Caret);
    EXPECT_EQ(Method.IsMarkupContext(editor), c.Expected) << c.Path << " " << c.Caret;
  }
}

TEST_F(HtmlPaths, FileAndFolderListings) {
  QTemporaryDir tree;
  for (const char *name :
       {"a.HTML", "b.htm", "noext", "setup.exe", "x.LNK", "c.css", ".hidden.html"})
    WriteFile(tree.filePath(name), "x");
  QDir(tree.path()).mkpath("sub.html/inner");
  QDir(tree.path()).mkpath("img");

  QStringList html{"kept"};
  THtmlMethod::GetFileList(html, tree.path(), "*.html;");
  EXPECT_EQ(Sorted(html), QStringList({".hidden.html", "a.HTML", "kept"}));

  QStringList all;
  THtmlMethod::GetFileList(all, tree.path(), "*.*;");
  EXPECT_EQ(Sorted(all), QStringList({".hidden.html", "a.HTML", "b.htm", "c.css", "noext"}));

  std::vector<QString> names = THtmlMethod::GetFileNames(tree.path(), "*.css;*.HTM;*.exe;");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<QString>({"b.htm", "c.css"}));

  QStringList folders;
  THtmlMethod::GetFolderList(folders, tree.path());
  EXPECT_EQ(Sorted(folders), QStringList({"img", "sub.html"}));

  QStringList none;
  THtmlMethod::GetFileList(none, tree.filePath("missing"), "*.*;");
  THtmlMethod::GetFolderList(none, tree.filePath("missing"));
  EXPECT_TRUE(none.isEmpty());
}

// Names in bytes that are no UTF-8, in a folder named so too: each listed
// name leads to its own file or folder.
// A reference is written into a page: the bytes of a name that are no UTF-8
// go in as their escapes, which a browser and the link check read back as
// those bytes; plain names are written as they are.
TEST_F(HtmlPaths, RelativePathsWriteNamesInAnyBytesAsEscapes) {
  QTemporaryDir tree;
  const QString site = tree.path() + QStringLiteral("/site");
  const QString folder = site + u'/' + NativePath::FromNative("\x89\xE6");
  ASSERT_TRUE(NativePath::MakeFolder(site));
  ASSERT_TRUE(NativePath::MakeFolder(folder));
  const QString picture = folder + u'/' + NativePath::FromNative("a\xFF 100%.png");
  ASSERT_TRUE(KlTest::WriteBytes(picture, "png"));
  for (int mark : {0, 1}) {
    WriteSetting("HTML", "GenRelPathWithMark", mark);
    const QString relative = Method.GetRelativePath(site, picture, false);
    EXPECT_EQ(relative, QString(mark ? "./" : "") + QStringLiteral("%89%E6/a%FF 100%.png"));
  }
  WriteSetting("HTML", "GenRelPathWithMark", 0);
  EXPECT_EQ(NativePath::LinkTarget(site + u'/' + Method.GetRelativePath(site, picture, false)), picture);
  EXPECT_EQ(Method.GetRelativePath(folder, picture, false), QStringLiteral("a%FF 100%.png"));
  NativePath::RemoveAll(site);  // the temporary folder's own removal reads names as UTF-8
}

TEST_F(HtmlPaths, ListingsKeepNamesInAnyBytes) {
  for (const QByteArray &folderName : {QByteArray("\x83\x74\x83\x48"), QByteArray("raw\xFF")}) {
    SCOPED_TRACE(folderName.toPercentEncoding().toStdString());
    QTemporaryDir tree;
    const QString folder = tree.path() + u'/' + NativePath::FromNative(folderName);
    ASSERT_TRUE(NativePath::MakeFolder(folder));
    const QStringList files = {NativePath::FromNative("\x83\x79\x81\x5B\x83\x57.html"),
                               NativePath::FromNative("a\xFF.css")};
    for (const QString &name : files) {
      QFile file;
      ASSERT_TRUE(NativePath::Open(file, folder + u'/' + name, QIODevice::WriteOnly));
    }
    const QString sub = NativePath::FromNative("\x89\xE6\x91\x9C");
    ASSERT_TRUE(NativePath::MakeFolder(folder + u'/' + sub));

    QStringList all;
    THtmlMethod::GetFileList(all, folder, "*.*;");
    EXPECT_EQ(Sorted(all), Sorted(files));
    QStringList sheets;
    THtmlMethod::GetFileList(sheets, folder, "*.css;");
    EXPECT_EQ(sheets, QStringList{files[1]});
    QStringList folders;
    THtmlMethod::GetFolderList(folders, folder);
    EXPECT_EQ(folders, QStringList{sub});
    NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
  }
}
