/*
 * Tests the list of a folder's files: which names it shows and in what order, filtering and
 * searching, the details and icons of rows, and the watcher that reports changed names. The
 * fixture builds a tree of small files and makes it the current folder. Settings go to
 * Kestline.ini before a selector is made; one that already lives needs LoadSettings and then
 * Reload to show by them. Size texts and style rules are checked from tables without a selector,
 * while the watcher tests run the event loop until a report comes or time is up.
 */
#include "panels/FileSelector.h"

#include "AppInfoTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/stat.h>

using namespace KlDocumentsTest;
using namespace FileSelectorListing;

namespace {

// Makes the missing folders too, and replaces the contents of a file that exists, since WriteOnly
// truncates. The assertion returns from this function alone, not from the calling test.
void Touch(const QString &path, const QByteArray &bytes = "text\r\n") {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The section may also be a folder's path, which is how a folder gets settings of its own.
void WriteSetting(const QString &section, const QString &key, const QString &value) {
  Settings().WriteIniString(QStringLiteral("Kestline.ini"), section, key, value);
}

// Members are built in the order they are declared, so Data stands before F, which needs its path.
// A selector local to a test is destroyed before Panel and Search, which it points to.
class FileSelectorTest : public ::testing::Test {
 protected:
  FileSelectorTest() : F(std::make_unique<TAppInfoFixture>(Data.Path())) {
    Root = Tree.path();
    // Each name serves a rule: a.tml the match inside "*.HTML;", README a missing extension, a.bak
    // and a.BAK the letter case, file10 and file9 the order of digits, and the two names with
    // "abc" the search below the root.
    for (const char *name : {"a.html", "a.tml", "README", "setup.EXE", "link.lnk", "a.bak",
                             "a.BAK", "file10.html", "file9.html", "sub/abc.css",
                             "sub/deeper/xabcx.txt", "sub/other.txt", "zeta/readme.txt"})
      Touch(Root + u'/' + QString::fromLatin1(name));
    // A selector lists this folder, so it must be set before MakeSelector.
    F->AppInfo->CurrentFolder = Root;
  }

  std::unique_ptr<TFileSelector> MakeSelector() {
    auto selector = std::make_unique<TFileSelector>(*F->AppInfo, nullptr, &Panel, &Search, nullptr,
                                                    TFileSelectorHost());
    // Fills the list; the settings a test wrote before this call are in force.
    selector->Reload();
    return selector;
  }

  // The icon the row of `name`, in the tree's root, is drawn with.
  int IconOf(TFileSelector &selector, const char *name) const {
    // This is an index into Entries, not a row of the list, and the two can differ once the list
    // is sorted or filtered.
    const int index = selector.IndexOfPath(Root + u'/' + QString::fromLatin1(name));
    EXPECT_GE(index, 0) << name;
    // EXPECT_GE reports but goes on, so this return keeps -1 from being used as an index.
    if (index < 0)
      return -1;
    // IconIndex is read after this call, which loads it. The order in which tests ask for icons is
    // therefore the order of loading.
    selector.LoadItemIcon(index);
    return selector.Entries[size_t(index)]->IconIndex;
  }

  // Goes by rows and not by Entries, so sorting and filtering show in the result.
  static QStringList ShownNames(const TFileSelector &selector) {
    QStringList names;
    for (int row = 0; row < selector.GetCount(); ++row)
      names << selector.GetShownItem(row)->Name;
    return names;
  }

  KlTest::TempDataFolder Data;
  std::unique_ptr<TAppInfoFixture> F;
  QTemporaryDir Tree;
  QString Root;
  QWidget Panel;
  QLineEdit Search;
};

// A folder that no one may write to, and one that no one but root may even
// read, are listed as every other folder; entering the second says why it
// cannot be entered, and the list stays, rather than showing it as empty.
TEST_F(FileSelectorTest, FoldersWithoutPermissionsAreListedAndSayWhyTheyCannotBeEntered) {
  ASSERT_TRUE(QDir().mkpath(Root + QStringLiteral("/kept")));
  // Mode 0555 lets everyone read and enter the folder but not write. It must be listed even with
  // ShowReadOnly at 0.
  ASSERT_EQ(chmod(QFile::encodeName(Root + QStringLiteral("/kept")).constData(), 0555), 0);
  WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("ShowReadOnly"), QStringLiteral("0"));
  const KlTest::TUnreadableFolder locked(Root + QStringLiteral("/locked"));
  ASSERT_TRUE(locked.Made());
  auto selector = MakeSelector();
  const QStringList names = ShownNames(*selector);
  ASSERT_TRUE(names.contains(QStringLiteral("kept"))) << names.join(u' ').toStdString();
  const int row = int(names.indexOf(QStringLiteral("locked")));
  ASSERT_GE(row, 0) << names.join(u' ').toStdString();
  selector->ListBox->setCurrentRow(row);
  // Must exist before the key press: it answers the message box, which would otherwise wait for a
  // user.
  KlTest::MessageBoxAnswers ok(IDOK);
  selector->ListBoxKeyDown(Qt::Key_Return, Qt::NoModifier);
  ASSERT_EQ(ok.Requests().size(), 1u);
  EXPECT_EQ(ok.Requests()[0].Text, NativePath::ShownInLine(Root + QStringLiteral("/locked")) +
                                        QStringLiteral("\r\nフォルダを開けません: アクセスする権限がありません。"));
  // The failed entry must leave the current folder as it was, or the list and the folder would no
  // longer agree.
  EXPECT_EQ(F->AppInfo->CurrentFolder, Root);
  EXPECT_EQ(ShownNames(*selector), names);
}

// The settings are kept as the texts written to the file, so a switch is "0" or "1". Expected is
// compared without regard to order.
struct ListingCase {
  const char *DefaultExt;
  const char *BackupExt;
  const char *ShowBackup;
  QStringList Expected;
};

TEST_F(FileSelectorTest, ListsByExtensionListsAndBackupRules) {
  const ListingCase cases[] = {
      // .TML; occurs inside *.HTML;, and a name without an extension needs *.*;
      {"*.html;", "", "0", {"sub", "zeta", "a.html", "a.tml", "file10.html", "file9.html"}},
      // Programs and links never; the backup test keeps the letter case.
      {"*.*;", "*.bak;", "0",
       {"sub", "zeta", "a.BAK", "a.html", "a.tml", "file10.html", "file9.html", "README"}},
      {"*.*;", "*.bak;", "1",
       {"sub", "zeta", "a.bak", "a.BAK", "a.html", "a.tml", "file10.html", "file9.html", "README"}},
  };
  for (const ListingCase &c : cases) {
    WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("DefaultExt"), QString::fromLatin1(c.DefaultExt));
    WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("BackupExt"), QString::fromLatin1(c.BackupExt));
    WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("ShowBackupFile"), QString::fromLatin1(c.ShowBackup));
    // A new selector for each case reads the settings just written, with nothing left over from
    // the case before.
    auto selector = MakeSelector();
    QStringList shown = ShownNames(*selector);
    QStringList expected = c.Expected;
    // The locale decides the order of a.bak and a.BAK; membership is what counts here.
    shown.sort();
    // Both sides are sorted by the same rule, so just a missing or extra name can make them
    // differ.
    expected.sort();
    EXPECT_EQ(shown, expected) << c.DefaultExt << " " << c.BackupExt << " " << c.ShowBackup;
  }
}

TEST_F(FileSelectorTest, SortsFoldersFirstBothWaysAndDigitsAsCharacters) {
  WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("DefaultExt"), QStringLiteral("*.html;"));
  auto selector = MakeSelector();
  // Characters are compared one by one: "1" comes before "9", so file10.html precedes file9.html.
  // Reading the digits as numbers would swap them.
  EXPECT_EQ(ShownNames(*selector),
            QStringList({"sub", "zeta", "a.html", "a.tml", "file10.html", "file9.html"}));
  WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("UpSort"), QStringLiteral("0"));
  // LoadSettings comes first, so that Reload sorts by the direction just written.
  selector->LoadSettings();
  selector->Reload();
  // The exact reverse of the list above: the folders go to the end, and zeta comes before sub.
  EXPECT_EQ(ShownNames(*selector),
            QStringList({"file9.html", "file10.html", "a.tml", "a.html", "zeta", "sub"}));
  // By type: pages come together, after the folders.
  WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("SortStyle"), QStringLiteral("2"));
  WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("UpSort"), QStringLiteral("1"));
  selector->LoadSettings();
  selector->Reload();
  const QStringList byType = ShownNames(*selector);
  ASSERT_EQ(byType.size(), 6);
  // The order among entries of one type is left open, so the two folders are sorted before they
  // are compared.
  QStringList folders = byType.mid(0, 2);
  folders.sort();
  EXPECT_EQ(folders, QStringList({"sub", "zeta"}));
  const QStringList pages = byType.filter(QStringLiteral(".html"));
  ASSERT_EQ(pages.size(), 3);
  // Three pages in neighbouring rows, say 2, 3 and 4, lie 2 apart from first to last. Had a.tml
  // come between them, the distance would be 3.
  EXPECT_EQ(byType.indexOf(pages.last()) - byType.indexOf(pages.first()), 2);
  for (int row = 0; row < selector->GetCount(); ++row)
    EXPECT_FALSE(selector->GetShownItem(row)->TypeName.isEmpty()) << row;
  // A style no sort knows keeps the enumeration's order and moves no folder.
  WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("SortStyle"), QStringLiteral("3"));
  selector->LoadSettings();
  selector->Reload();
  // The order of enumeration depends on the file system, so just the number of rows can be
  // checked.
  EXPECT_EQ(selector->GetCount(), 6);
}

TEST_F(FileSelectorTest, DigModeSearchesTheTreeAndSurvivesALinkLoop) {
  // The link leads from sub back to the root. A search that followed it would meet
  // sub/loop/sub/loop and so on, and would find abc.css again on each round.
  ASSERT_TRUE(QFile::link(Root, Root + QStringLiteral("/sub/loop")));
  auto selector = MakeSelector();
  // Setting the text is enough to start the search. The prefix turns dig mode on and is taken out
  // of the field, leaving "abc".
  Search.setText(QStringLiteral("dig:abc"));
  EXPECT_EQ(Search.text(), QStringLiteral("abc"));
  EXPECT_TRUE(selector->GetSearchMode().DigMode);
  EXPECT_TRUE(selector->IsDigButtonVisible());
  QStringList shown = ShownNames(*selector);
  shown.sort();
  // The text may stand anywhere in a name, and each file appears once in spite of the loop.
  EXPECT_EQ(shown, QStringList({"abc.css", "xabcx.txt"}));
  // The detail line names the sub-folder a dig result lies in.
  const TFileItem *deep = selector->GetShownItem(ShownNames(*selector).indexOf("xabcx.txt"));
  // The root's path is cut from the front and the file's name from the end:
  // root/sub/deeper/xabcx.txt gives "/sub/deeper".
  EXPECT_EQ(DetailText(*deep, true, Root), QStringLiteral("/sub/deeper"));
}

TEST_F(FileSelectorTest, ResettingTheSearchLeavesDigMode) {
  auto selector = MakeSelector();
  Search.setText(QStringLiteral("dig:abc"));
  // Asserted first, because the checks after the reset would prove nothing if dig mode had not
  // begun.
  ASSERT_TRUE(selector->GetSearchMode().DigMode);
  selector->ResetSearch();
  EXPECT_FALSE(selector->GetSearchMode().DigMode);
  EXPECT_FALSE(selector->IsDigButtonVisible());
  // The emptied filter shows the folder itself, not every file below it.
  EXPECT_TRUE(ShownNames(*selector).contains(QStringLiteral("sub")));
  EXPECT_FALSE(ShownNames(*selector).contains(QStringLiteral("xabcx.txt")));
}

TEST_F(FileSelectorTest, FilterIsCaseSensitiveAndKeepsTheListing) {
  auto selector = MakeSelector();
  Search.setText(QStringLiteral("file"));
  EXPECT_EQ(ShownNames(*selector), QStringList({"file10.html", "file9.html"}));
  // No name in the tree holds "File" with a capital, so this one letter empties the list.
  Search.setText(QStringLiteral("File"));
  EXPECT_EQ(selector->GetCount(), 0);
}

// A name is found by what its row shows: a raw byte as its sign, a line
// break as ⏎, an invisible character as its code point.
TEST_F(FileSelectorTest, FilterFindsANameTypedAsItsRowShowsIt) {
  // The first literal is split because a hex escape takes all hex digits that follow it. The name
  // holds the byte 95 and then the characters "95".
  const QString odd[] = {NativePath::FromNative("x\x95" "95.txt"), u"n\nl.txt"_qs, u"zw\u200Bj.txt"_qs};
  for (const QString &name : odd) {
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, Root + u'/' + name, QIODevice::WriteOnly));
  }
  auto selector = MakeSelector();
  // The byte 95 shows as U+FFFD and its digits, so the first row reads x, the sign, then 9595.txt.
  // The sign with "95" finds it, but "x95" does not, since the sign stands between x and 95.
  const struct {
    QString Typed;
    QStringList Found;
  } cases[] = {
      {u"\uFFFD95"_qs, {odd[0]}},
      {u"n\u23CEl"_qs, {odd[1]}},
      {u"\uFFFDU+200B"_qs, {odd[2]}},
      {u"x95"_qs, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    Search.setText(c.Typed);
    EXPECT_EQ(ShownNames(*selector), c.Found);
  }
  // Removed by their bytes here, since a temporary folder's own removal would look for other
  // names.
  for (const QString &name : odd) NativePath::RemoveAll(Root + u'/' + name);
}

TEST_F(FileSelectorTest, DeleteItemOutsideTheEntriesChangesNothingAndRowsKeepTheirEntries) {
  auto selector = MakeSelector();
  const QStringList before = ShownNames(*selector);
  // The two calls use the nearest indexes outside the entries, one below the first and one past
  // the last.
  selector->DeleteItem(-1);
  selector->DeleteItem(int(selector->Entries.size()));
  EXPECT_EQ(ShownNames(*selector), before);
  // DeleteItem takes an index into Entries, so the path is looked up instead of a row being
  // passed.
  selector->DeleteItem(selector->IndexOfPath(Root + QStringLiteral("/a.html")));
  QStringList expected = before;
  expected.removeAll(QStringLiteral("a.html"));
  EXPECT_EQ(ShownNames(*selector), expected);
  // Removing an entry moves those behind it, so each row is followed to its item and back. A stale
  // mapping would give another row.
  for (int row = 0; row < selector->GetCount(); ++row)
    EXPECT_EQ(selector->RowOfItem(selector->GetShownItem(row)), row);
}

TEST_F(FileSelectorTest, FindsTheFirstIndexFileOfTheList) {
  Touch(Root + QStringLiteral("/Index.HTML"));
  auto selector = MakeSelector();
  // With no list of index names set, nothing is found although Index.HTML is there.
  EXPECT_EQ(selector->FindIndexFile(), QString());
  Settings().WriteIniVector(QStringLiteral("Kestline.ini"), QStringLiteral("FILESELECTOR_INDEXFILES"),
                            {QStringLiteral("default.htm"), QStringLiteral("index.html")}, 10);
  selector->LoadSettings();
  // default.htm is first in the list but not in the folder, so the second name decides. It matches
  // whatever its letter case, and the name comes back as it is on disk.
  EXPECT_EQ(selector->FindIndexFile(), QStringLiteral("Index.HTML"));
}

// Folders named alike but for case, and one named in Shift_JIS bytes, each
// list by their own extension list after a restart (the settings parsed anew
// from the file on disk): Site's list never shows in site.
TEST_F(FileSelectorTest, EachFolderKeepsItsOwnListAcrossARestartWhateverItsName) {
  // The literal is split before "C", which the hex escape would otherwise take as one more digit.
  const QByteArray shiftJis = "\x83T\x83" "C\x83g";  // サイト
  const struct {
    QString Folder;
    QString VisibleExt;
    QStringList Expected;
  } folders[] = {
      {Root + u"/Site"_qs, u"*.php;"_qs, {u"a.php"_qs}},
      {Root + u"/site"_qs, u"*.css;"_qs, {u"a.css"_qs}},
      {Root + u'/' + NativePath::FromNative(shiftJis), u"*.html;"_qs, {u"a.html"_qs}},
  };
  for (const auto &f : folders) {
    ASSERT_TRUE(NativePath::MakeFolder(f.Folder));
    // Each folder gets the same three files, so a difference between the lists can come from
    // nothing but the folder's own extension list.
    for (const char *name : {"a.php", "a.css", "a.html"}) {
      QFile file;
      ASSERT_TRUE(NativePath::Open(file, f.Folder + u'/' + QString::fromLatin1(name),
                                   QIODevice::WriteOnly));
    }
    // The folder's path is the section name. Paths that differ in case or hold raw bytes must
    // therefore stay separate sections, both when written and when parsed.
    WriteSetting(f.Folder, u"UseVisibleExt"_qs, u"1"_qs);
    WriteSetting(f.Folder, u"VisibleExt"_qs, f.VisibleExt);
  }
  // The copy lies at a new path, so the settings come from the file on disk and not from what the
  // writes left in memory.
  KlTest::TempDataFolder restarted;
  ASSERT_TRUE(
      QFile::copy(Data.FilePath(u"Kestline.ini"_qs), restarted.FilePath(u"Kestline.ini"_qs)));
  for (const auto &f : folders) {
    F->AppInfo->CurrentFolder = f.Folder;
    EXPECT_EQ(ShownNames(*MakeSelector()), f.Expected) << f.VisibleExt.toStdString();
  }
}

// What a row shows of its file's contents, the code and the binary mark, is
// what the file holds when the row is drawn, and follows a save in another code.
TEST_F(FileSelectorTest, DrawnRowsShowTheCodeAndTheBinaryMarkOfTheirFiles) {
  const QByteArray shiftJis =
      QByteArray("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd\r\n").repeated(20);
  const QByteArray utf8 = QStringLiteral("日本語の文章\r\n").repeated(20).toUtf8();
  Touch(Root + QStringLiteral("/sjis.txt"), shiftJis);
  Touch(Root + QStringLiteral("/utf8.txt"), utf8);
  // The length is given because the data holds zero bytes; a plain literal would end at the first
  // of them.
  Touch(Root + QStringLiteral("/data.bin"), QByteArray("PK\x03\x04\x14\x00\x08\x00", 8));
  WriteSetting(QStringLiteral("FILESELECTOR"), QStringLiteral("ShowCharCode"), QStringLiteral("1"));
  auto selector = MakeSelector();
  // The code and the mark are settled when a row is drawn, so the rows are painted into an image
  // before the fields are read. They all use one rectangle, since the pixels are not checked.
  const auto drawRows = [&selector] {
    QImage canvas(300, 48, QImage::Format_RGB32);
    QPainter painter(&canvas);
    for (int row = 0; row < selector->GetCount(); ++row)
      selector->ListBoxDrawItem(painter, row, QRect(0, 0, 300, 48), false);
  };
  // The item belongs to the selector's Entries, so it is looked up for each check and not kept
  // across an update.
  const auto item = [&](const char *name) {
    const int index = selector->IndexOfPath(Root + u'/' + QString::fromLatin1(name));
    EXPECT_GE(index, 0) << name;
    return selector->Entries[size_t(index)].get();
  };
  drawRows();
  EXPECT_EQ(item("sjis.txt")->CharCode, fcANSI);
  EXPECT_EQ(item("utf8.txt")->CharCode, fcUTF8U);
  EXPECT_FALSE(item("sjis.txt")->IsBinary || item("utf8.txt")->IsBinary);
  EXPECT_TRUE(item("data.bin")->IsBinary);
  EXPECT_EQ(item("data.bin")->CharCode, fcNONE);

  Touch(Root + QStringLiteral("/sjis.txt"), utf8);
  // Tells the selector that the file was saved. The next drawing must then take the code from the
  // new contents and not from the one it had kept.
  selector->UpdateItemCharCode(Root + QStringLiteral("/sjis.txt"));
  drawRows();
  EXPECT_EQ(item("sjis.txt")->CharCode, fcUTF8U);
}

// Icons are shared by kind: whichever folder is drawn first, a plain folder,
// a link to one and a folder removed since the listing each keep their own.
TEST_F(FileSelectorTest, FoldersLinksAndRemovedFoldersKeepTheirOwnIcons) {
  ASSERT_TRUE(QDir().mkpath(Root + QStringLiteral("/a-gone")));
  ASSERT_TRUE(QFile::link(Root + QStringLiteral("/zeta"), Root + QStringLiteral("/a-link")));
  auto selector = MakeSelector();
  // Removed after the listing was made, so its entry is still there while the folder is not.
  ASSERT_TRUE(QDir(Root + QStringLiteral("/a-gone")).removeRecursively());
  const auto iconOf = [&](const char *name) { return IconOf(*selector, name); };
  // The odd ones are loaded before the plain folder. An icon wrongly shared by kind would then
  // reach sub, and the comparisons would show it.
  const int gone = iconOf("a-gone");
  const int link = iconOf("a-link");
  const int folder = iconOf("sub");
  EXPECT_NE(gone, folder);
  EXPECT_NE(link, folder);
  EXPECT_NE(gone, link);
  // The sharing itself must still work: two plain folders get the same icon.
  EXPECT_EQ(iconOf("zeta"), folder);
}

// Nor does a link that leads nowhere lend its look to links to files of the
// same extension, or take theirs: whichever is drawn first, each keeps its own.
TEST_F(FileSelectorTest, LinksToNothingKeepTheirOwnIcons) {
  const QString root = Root + u'/';
  // The first name is the target and the second the link. This target does not exist, while the
  // next two links lead to real files.
  ASSERT_TRUE(QFile::link(root + QStringLiteral("nowhere.html"), root + QStringLiteral("a-dead.html")));
  ASSERT_TRUE(QFile::link(root + QStringLiteral("a.html"), root + QStringLiteral("b-good.html")));
  ASSERT_TRUE(QFile::link(root + QStringLiteral("file9.html"), root + QStringLiteral("c-good.html")));
  auto selector = MakeSelector();
  const auto iconOf = [&](const char *name) { return IconOf(*selector, name); };
  // The dead link is loaded first, so its icon would be the one handed on if it were shared by
  // extension.
  const int dead = iconOf("a-dead.html");
  const int good = iconOf("b-good.html");
  EXPECT_NE(dead, good);
  EXPECT_NE(dead, iconOf("a.html"));
  EXPECT_EQ(iconOf("c-good.html"), good);
}

TEST(FileSelectorListing, SizeText) {
  // Sizes are cut, not rounded: 1048575 is one byte short of 1024 KB and gives 1023 KB. MB is the
  // largest unit here, so five times 1024 MB gives 5120 MB.
  const std::pair<qint64, const char *> cases[] = {
      {1023, "1023 Byte"}, {1024, "1 KB"}, {1048575, "1023 KB"}, {1048576, "1 MB"},
      {5LL * 1024 * 1024 * 1024, "5120 MB"}};
  for (const auto &[size, text] : cases)
    EXPECT_EQ(SizeText(size), QString::fromLatin1(text)) << size;
}

// One item, the settings of the custom rule, the switches and the rule to be chosen. The fields
// must keep this order, since the table fills them by position.
struct StyleCase {
  const char *Name;
  bool Folder;
  bool Picture;
  const char *CustomExt;
  const char *CustomWord;
  int CustomKind;
  bool OnCustom, OnDir, OnTop, OnHtml, OnOther, Exception;
  TStyleRule Expected;
};

TEST(FileSelectorListing, ChoosesTheStyleRule) {
  using R = TStyleRule;
  // The rows show which rule wins: the exception over every switch, a matching custom rule over
  // the folder rule, and the index rule over the page and other rules. With an empty extension
  // list the word alone decides, in any letter case: "mine" finds Mine.txt.
  const StyleCase cases[] = {
      {"index.html", false, false, "*.*;", "", 0, false, false, false, true, false, false, R::Html},
      {"index.html", false, false, "*.*;", "", 0, false, false, true, true, false, false, R::Index},
      {"index.php", false, false, "*.*;", "", 0, false, false, false, false, true, false, R::Other},
      {"index.php", false, false, "*.*;", "", 0, false, false, true, false, true, false, R::Index},
      // "*.*;" is no pattern here: only names without an extension match it.
      {"README", false, false, "*.*;", "READ", 0, true, false, false, false, false, false, R::Custom},
      {"read.txt", false, false, "*.*;", "read", 0, true, false, false, false, true, false, R::Other},
      {"Mine.txt", false, false, "", "mine", 0, true, false, false, false, false, false, R::Custom},
      {"docs", true, false, "", "", 2, true, true, false, false, false, false, R::Custom},
      {"docs", true, false, "", "", 1, true, true, false, false, false, false, R::Folder},
      {"a.png", false, true, "", "", 3, true, false, false, false, false, false, R::Custom},
      {"a.html", false, false, "", "", 0, true, true, true, true, true, true, R::Base},
  };
  for (const StyleCase &c : cases) {
    FileSelectorDrawingInfo info;
    info.Custom_FileExt = QString::fromLatin1(c.CustomExt);
    info.Custom_FileWord = QString::fromLatin1(c.CustomWord);
    info.Custom_FileKind = c.CustomKind;
    info.OnCustom = c.OnCustom;
    info.OnDir = c.OnDir;
    info.OnTop = c.OnTop;
    info.OnHtml = c.OnHtml;
    info.OnOther = c.OnOther;
    info.IsExceptionDir = c.Exception;
    TFileItem item;
    item.Name = QString::fromLatin1(c.Name);
    item.IsFolder = c.Folder;
    item.Extension = c.Folder ? QStringLiteral(".!!1") : ExtensionOf(item.Name);
    // The last argument of ChooseStyleRule is the name of the folder's index file. An item whose
    // name starts with "index" is taken to be that file; for the others there is none.
    const QString index = item.Name.startsWith(QStringLiteral("index")) ? item.Name : QString();
    EXPECT_EQ(ChooseStyleRule(info, item, c.Picture, index), c.Expected)
        << c.Name << " kind " << c.CustomKind;
  }
}

// Runs the event loop until done() holds or the time is up, in rounds of at most 20 ms. Reports
// arrive through that loop, so merely sleeping would not let them in. The last call of done()
// still counts a change made in the final round.
bool WaitFor(const std::function<bool()> &done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(FolderWatcher, ReportsNamesInTheFolderButNotContentsOrSubFolders) {
  QTemporaryDir dir;
  Touch(dir.filePath(QStringLiteral("old.txt")));
  Touch(dir.filePath(QStringLiteral("sub/inner.txt")));
  TFolderChangeNotificationThread watcher;
  int changes = 0;
  // Set before the folder, so that no report can come while there is nobody to take it.
  watcher.OnChange = [&changes] { ++changes; };
  watcher.SetFolder(dir.path());
  ASSERT_TRUE(watcher.IsWatching());

  QFile existing(dir.filePath(QStringLiteral("old.txt")));
  ASSERT_TRUE(existing.open(QIODevice::Append));
  existing.write("more");
  existing.close();
  Touch(dir.filePath(QStringLiteral("sub/new.txt")));
  // Gives a wrong report 300 ms to arrive. The result is not used, because the check that follows
  // tells whether one came.
  WaitFor([&] { return changes > 0; }, 300);
  EXPECT_EQ(changes, 0);

  Touch(dir.filePath(QStringLiteral("new.txt")));
  // Two new names before the watcher is armed again must give a single report.
  Touch(dir.filePath(QStringLiteral("new2.txt")));
  EXPECT_TRUE(WaitFor([&] { return changes > 0; }, 3000));
  // Until it is armed again, further changes make no second report.
  WaitFor([&] { return changes > 1; }, 200);
  EXPECT_EQ(changes, 1);
  watcher.Arm();
  // A removed name is a change as well, and being armed again the watcher reports it.
  QFile::remove(dir.filePath(QStringLiteral("new.txt")));
  EXPECT_TRUE(WaitFor([&] { return changes > 1; }, 3000));
}

// Folders and files named in bytes Qt would read as other names: the folder
// is watched, and a file in it has its size, date and type.
TEST(FolderWatcher, AFolderNamedInAnyBytesIsWatchedAndItsFilesHaveTheirDetails) {
  // These cover bytes that are no UTF-8, a line feed, and "#" and "%FF", which mean something else
  // in an address.
  const QByteArray names[] = {"\x83\x79\x81\x5b\x83\x57", "raw\xff", "line\nend", "a#b", "a%FF"};
  for (const QByteArray &name : names) {
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/' + NativePath::FromNative(name);
    // The system call takes the bytes as they are, where Qt would encode the name its own way.
    ASSERT_EQ(mkdir(NativePath::ToNative(folder).constData(), 0755), 0);
    TFolderChangeNotificationThread watcher;
    int changes = 0;
    watcher.OnChange = [&changes] { ++changes; };
    watcher.SetFolder(folder);
    ASSERT_TRUE(watcher.IsWatching());
    const QString page = folder + u'/' + NativePath::FromNative(name + ".html");
    {
      QFile file;
      ASSERT_TRUE(NativePath::Open(file, page, QIODevice::WriteOnly));
      file.write("<p>page</p>\n");
    }
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }, 30000));
    QString type;
    QString date;
    // Starts at a value no file has, so the size below must come from GetFileDetails.
    qint64 size = -1;
    TFileSelector::GetFileDetails(page, type, date, size);
    // The text written above: 3 characters for the opening tag, 4 for the word, 4 for the closing
    // tag and 1 for the line feed.
    EXPECT_EQ(size, 12);
    EXPECT_FALSE(date.isEmpty());
    EXPECT_FALSE(type.isEmpty());
    // Ends the watch before the folder is taken away beneath it.
    watcher.Terminate();
    NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
  }
}

TEST(FolderWatcher, WatchesNothingForAnEmptyOrMissingFolder) {
  TFolderChangeNotificationThread watcher;
  watcher.SetFolder(QString());
  EXPECT_FALSE(watcher.IsWatching());
  // The same watcher takes both calls, so a folder that cannot be watched leaves it usable and not
  // watching.
  watcher.SetFolder(QStringLiteral("/no/such/folder/here"));
  EXPECT_FALSE(watcher.IsWatching());
}

}  // namespace
