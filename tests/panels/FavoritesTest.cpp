/*
 * Drives the favourites dialogs in-process against a temporary folder tree, then reads back the
 * .dat files they wrote. A form's inputs, such as FolderPath or GroupFolder, are set before
 * show(); its click handler is then called directly, so no event loop or real mouse is needed.
 * Message boxes are answered by a MessageBoxAnswers object, which also records each request, so it
 * must be alive before a click that may ask. The later tests repeat this with names that are no
 * valid UTF-8, where the bytes on disk are what counts.
 */
#include "panels/Favorites.h"

#include "common/TestSupport.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <optional>
#include <vector>

namespace {

// Each test gets a fresh instance, so no entry or group carries over from one test to the next.
// Folder lies inside Tree.
class FavoritesTest : public ::testing::Test {
 protected:
  FavoritesTest() {
    Folder = Tree.path() + QStringLiteral("/favorite");
    QDir().mkpath(Folder);
  }
  // The file behind an entry: "site" gives Folder/site.dat, and an empty name gives Folder/.dat.
  QString Entry(const QString &name) const { return Folder + u'/' + name + QStringLiteral(".dat"); }
  // The default "?" makes a missing file or key differ from an empty value, so a failed write
  // cannot pass for an empty one.
  QString Read(const QString &file, const char *key) const {
    return TIniFile(file).ReadString(QStringLiteral("FAVORITE"), QString::fromLatin1(key), QStringLiteral("?"));
  }

  KlTest::TempDataFolder Data;
  QTemporaryDir Tree;
  QString Folder;
};

TEST_F(FavoritesTest, NewGroupNamesCountUpToTheFirstFreeOne) {
  EXPECT_EQ(FavoriteFiles::FreeGroupName(Folder), QStringLiteral("NewGroup"));
  QDir().mkdir(Folder + QStringLiteral("/NewGroup"));
  QDir().mkdir(Folder + QStringLiteral("/NewGroup(1)"));
  // NewGroup and NewGroup(1) are both taken, so the count goes on to 2.
  EXPECT_EQ(FavoriteFiles::FreeGroupName(Folder), QStringLiteral("NewGroup(2)"));
}

TEST_F(FavoritesTest, RegisterDialogRefusesEmptyNamesAndAsksBeforeReplacing) {
  KlTest::MessageBoxAnswers answers(IDNO);
  TRegFavoriteForm form(Folder, TFavoritesHost());
  // Set before show(), after which the name box proposes the last part of the path: "/srv/site"
  // gives "site".
  form.FolderPath = QStringLiteral("/srv/site");
  form.show();
  EXPECT_EQ(form.Name->text(), QStringLiteral("site"));
  form.Name->setText(QString());
  form.OkClick();
  form.Name->setText(QStringLiteral("a:b"));
  form.OkClick();
  form.Name->setText(QStringLiteral("site"));
  form.OkClick();
  // Three clicks but two requests: the empty name and "a:b" are refused with a message each, while
  // "site" is written without a question because no site.dat exists yet. ASSERT, since the lines
  // below index into the list.
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_EQ(answers.Requests()[0].Text, QStringLiteral("名前が入力されていません。"));
  EXPECT_EQ(Read(Entry(QStringLiteral("site")), "Path"), QStringLiteral("/srv/site"));
  EXPECT_EQ(Read(Entry(QStringLiteral("site")), "Count"), QStringLiteral("0"));
  // The second registration asks; No writes nothing.
  TIniFile(Entry(QStringLiteral("site"))).WriteString(QStringLiteral("FAVORITE"), QStringLiteral("Count"), QStringLiteral("7"));
  // Registering writes Count as 0, as checked above, so the 7 just stored serves as a marker: if
  // it is still there after No, the file was left untouched.
  TRegFavoriteForm again(Folder, TFavoritesHost());
  again.FolderPath = QStringLiteral("/srv/site");
  again.show();
  again.OkClick();
  // The list keeps growing through the test: the two refusals from before plus this one question.
  ASSERT_EQ(answers.Requests().size(), 3u);
  EXPECT_TRUE(answers.Requests()[2].Text.contains(QStringLiteral("上書きしますか")));
  EXPECT_EQ(Read(Entry(QStringLiteral("site")), "Count"), QStringLiteral("7"));
}

TEST_F(FavoritesTest, EntryEditorRefusesEmptyNamesAndAsksBeforeReplacing) {
  // Written before the manager is built, so that it starts with this entry as its one row.
  TIniFile(Entry(QStringLiteral("taken"))).WriteString(QStringLiteral("FAVORITE"), QStringLiteral("Path"), QStringLiteral("/old"));
  TFavoriteEditorForm manager(Folder, QString(), TFavoritesHost());
  manager.show();
  ASSERT_EQ(manager.DataList->topLevelItemCount(), 1);
  {
    // The inner block ends the No answers and the first editor before the Yes answers below are
    // set up.
    KlTest::MessageBoxAnswers answers(IDNO);
    TFavoriteEditForm edit(manager, TFavoritesHost());
    edit.GroupFolder = Folder;
    edit.show();
    // The name is still empty here, so this click accounts for the first of the two requests, and
    // it must not leave a bare ".dat" behind.
    edit.Button1Click();
    EXPECT_FALSE(QFile::exists(Entry(QString())));
    edit.Name->setText(QStringLiteral("taken"));
    edit.Path->setText(QStringLiteral("/new"));
    edit.Button1Click();
    ASSERT_EQ(answers.Requests().size(), 2u);
    EXPECT_TRUE(answers.Requests()[1].Text.contains(QStringLiteral("上書きしますか")));
    EXPECT_EQ(Read(Entry(QStringLiteral("taken")), "Path"), QStringLiteral("/old"));
  }
  KlTest::MessageBoxAnswers answers(IDYES);
  TFavoriteEditForm edit(manager, TFavoritesHost());
  edit.GroupFolder = Folder;
  edit.show();
  edit.Name->setText(QStringLiteral("taken"));
  edit.Path->setText(QStringLiteral("/new"));
  edit.Count->setText(QStringLiteral("3"));
  edit.Button1Click();
  EXPECT_EQ(Read(Entry(QStringLiteral("taken")), "Path"), QStringLiteral("/new"));
  // Still one row for the one entry.
  EXPECT_EQ(manager.DataList->topLevelItemCount(), 1);
}

TEST_F(FavoritesTest, ManagerListsGroupsThenEntriesAndCreatesGroups) {
  // Groups and entries are created out of order, zgroup before NewGroup and b before a, so that
  // the expected rows cannot come from creation order.
  QDir().mkdir(Folder + QStringLiteral("/zgroup"));
  QDir().mkdir(Folder + QStringLiteral("/NewGroup"));
  QDir().mkdir(Folder + QStringLiteral("/NewGroup(1)"));
  TIniFile(Entry(QStringLiteral("b"))).WriteString(QStringLiteral("FAVORITE"), QStringLiteral("Path"), QStringLiteral("My Computer"));
  TIniFile(Entry(QStringLiteral("a"))).WriteString(QStringLiteral("FAVORITE"), QStringLiteral("Count"), QStringLiteral("x"));
  TFavoriteEditorForm manager(Folder, QString(), TFavoritesHost());
  manager.show();
  QStringList rows;
  for (int i = 0; i < manager.DataList->topLevelItemCount(); ++i)
    rows << manager.DataList->topLevelItem(i)->text(0) + u':' + manager.DataList->topLevelItem(i)->text(1);
  // The second column is the count, empty for a group. Both entries show 0, for different reasons:
  // a holds "x", which is no number, and b has no Count key.
  EXPECT_EQ(rows, QStringList({"NewGroup:", "NewGroup(1):", "zgroup:", "a:0", "b:0"}));
  manager.CreateGroupClick();
  EXPECT_TRUE(QDir(Folder + QStringLiteral("/NewGroup(2)")).exists());
  EXPECT_TRUE(TFavoriteEditorForm::IsGroupRow(manager.DataList->topLevelItem(0)));
  // The new group is put at the top, not at its sorted place, which would be after NewGroup(1).
  EXPECT_EQ(manager.DataList->topLevelItem(0)->text(0), QStringLiteral("NewGroup(2)"));
}

TEST_F(FavoritesTest, AGroupThatCannotBeCreatedIsReported) {
  TFavoriteEditorForm manager(Folder, QString(), TFavoritesHost());
  manager.show();
  // Taking the parent away once the manager is open makes creating the group fail without relying
  // on permissions, which would not stop root.
  QDir(Folder).removeRecursively();
  KlTest::MessageBoxAnswers answers(IDOK);
  manager.CreateGroupClick();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(QStringLiteral("グループの作成に失敗しました")));
}

// A favourite folder named in Shift_JIS bytes, which are no UTF-8, is there;
// one that is gone shows as missing.
TEST_F(FavoritesTest, AFolderNamedInOtherBytesIsThere) {
  const KlTest::TShiftJisFolder site(Tree.path());
  TIniFile(Entry(QStringLiteral("gone")))
      .WriteString(QStringLiteral("FAVORITE"), QStringLiteral("Path"),
                   site.Path() + QStringLiteral("/gone"));
  TIniFile(Entry(QStringLiteral("site")))
      .WriteString(QStringLiteral("FAVORITE"), QStringLiteral("Path"), site.Path());
  std::vector<TFavoritesHost::TIconRole> entryIcons;
  TFavoritesHost host;
  // The host must be complete before the manager is built with it. Only the two roles that tell a
  // present folder from a missing one are recorded; other requests are ignored, and an empty icon
  // is enough for all of them.
  host.Icon = [&](TFavoritesHost::TIconRole role) {
    if (role == TFavoritesHost::iMissingFolder || role == TFavoritesHost::iFavorite)
      entryIcons.push_back(role);
    return QIcon();
  };
  TFavoriteEditorForm manager(Folder, QString(), host);
  manager.show();
  // One icon per entry, in row order: "gone" comes before "site".
  EXPECT_EQ(entryIcons, (std::vector{TFavoritesHost::iMissingFolder, TFavoritesHost::iFavorite}));
}

// Registering a folder offers its name as a line shows it; the entry is
// named by the folder's own bytes, also where the proposed name was edited
// (the edit's own text taken as typed), and a replacement mark typed, which
// stands for no byte, is refused rather than written.
TEST_F(FavoritesTest, AFolderNamedInAnyBytesIsRegisteredUnderItsOwnBytes) {
  // The first rows are no valid UTF-8 or hold a 5C byte, which alone is a backslash. The others
  // are plain ASCII that a careless step would change: a line break could split the Path line of
  // the .dat file, and "a%41" would become "aA" if percent-decoded.
  const struct {
    const char *What;
    QByteArray Folder;
  } names[] = {
      {"Shift_JIS 表 (second byte 5C)", "home-\x95\x5C"}, {"Shift_JIS 能", "\x94\x5C"},
      {"EUC-JP", "\xA4\xA2\xA4\xA4"},                   {"byte FF", "a\xff"},
      {"newline", "a\nb"},                                 {"tab", "a\tb"},
      {"CR", "a\rb"},                                      {"hash", "a#b"},
      {"percent", "a%41"},
  };
  KlTest::MessageBoxAnswers answers(IDOK);
  for (const auto &c : names) {
    SCOPED_TRACE(c.What);
    const QString name = NativePath::FromNative(c.Folder);
    const QString site = Tree.path() + u'/' + name;
    ASSERT_TRUE(NativePath::MakeFolder(site));
    // Runs one whole registration in a new form. Without a typed text the proposed name stays as
    // it is; the result tells whether the form accepted.
    const auto registerAs = [&](const std::optional<QString> &typed) {
      TRegFavoriteForm form(Folder, TFavoritesHost());
      form.FolderPath = site;
      form.show();
      EXPECT_EQ(form.Name->text(), NativePath::ShownInLine(name));
      if (typed)
        form.Name->setText(*typed);
      form.OkClick();
      return form.result() == QDialog::Accepted;
    };
    EXPECT_TRUE(registerAs(std::nullopt));
    EXPECT_EQ(Read(Entry(name), "Path"), site);
    // Only the shown text with a "2" in front is typed, yet the entry must carry the original
    // bytes: for "a\xff" the file is "2a\xff.dat", not one spelled with the replacement text.
    EXPECT_TRUE(registerAs(u"2"_qs + NativePath::ShownInLine(name)));
    EXPECT_EQ(Read(Entry(u"2"_qs + name), "Path"), site);
    // The answers collect over all rows of the table, so the refusal is counted relative to this
    // point.
    const size_t refusals = answers.Requests().size();
    EXPECT_FALSE(registerAs(NativePath::ShownInLine(name) + u"\uFFFD"_qs));
    EXPECT_EQ(answers.Requests().size(), refusals + 1);
    QStringList entries;
    for (const NativePath::TEntry &entry : NativePath::List(Folder))
      entries << entry.Name;
    entries.sort();
    QStringList expected{name + u".dat"_qs, u"2"_qs + name + u".dat"_qs};
    expected.sort();
    // Exactly two files, which also shows that the refused name left nothing behind.
    EXPECT_EQ(entries, expected);
    // Empties the favourites folder for the next row, whose listing must again hold just its own
    // two files.
    ASSERT_TRUE(NativePath::RemoveFile(Entry(name)));
    ASSERT_TRUE(NativePath::RemoveFile(Entry(u"2"_qs + name)));
  }
}

// Favourites kept in a data folder named in bytes that are no UTF-8 (Shift_JIS
// 表, whose second byte is a "\", and a lone FF): an entry registered and then
// renamed is written and removed there, and nowhere else.
TEST_F(FavoritesTest, EntriesStayInAFavouriteFolderNamedInOtherBytes) {
  const QString data = Tree.path() + u'/' + NativePath::FromNative("\x95\x5C\xff");
  const QString folder = data + QStringLiteral("/favorite");
  ASSERT_TRUE(NativePath::MakeFolders(folder));
  TRegFavoriteForm form(folder, TFavoritesHost());
  form.FolderPath = QStringLiteral("/srv/site");
  form.show();
  form.OkClick();
  // Read by the full path, since Entry() and Read() in the fixture point to the ordinary
  // favourites folder.
  EXPECT_EQ(TIniFile(folder + QStringLiteral("/site.dat")).ReadString(QStringLiteral("FAVORITE"), QStringLiteral("Path"), {}),
            QStringLiteral("/srv/site"));

  TFavoriteEditorForm manager(folder, QString(), TFavoritesHost());
  manager.show();
  ASSERT_EQ(manager.DataList->topLevelItemCount(), 1);
  manager.DataList->setCurrentItem(manager.DataList->topLevelItem(0));
  TFavoriteEditForm edit(manager, TFavoritesHost());
  edit.GroupFolder = folder;
  // An old name that differs from the name entered below makes this a rename: renamed.dat is
  // written and site.dat removed.
  edit.OldName = QStringLiteral("site");
  edit.show();
  edit.Name->setText(QStringLiteral("renamed"));
  edit.Path->setText(QStringLiteral("/srv/site"));
  edit.Count->setText(QStringLiteral("2"));
  edit.Button1Click();

  QStringList entries;
  for (const NativePath::TEntry &entry : NativePath::List(folder))
    entries << entry.Name;
  // A single entry proves both halves of the rename.
  EXPECT_EQ(entries, QStringList{QStringLiteral("renamed.dat")});
  QStringList beside;
  for (const NativePath::TEntry &entry : NativePath::List(Tree.path()))
    beside << entry.Name;
  beside.sort();
  // "favorite" is the folder the fixture made. Had the data folder's name been misread on the way,
  // a further folder would stand here beside the two.
  EXPECT_EQ(beside, QStringList({QStringLiteral("favorite"), NativePath::FromNative("\x95\x5C\xff")}));
  NativePath::RemoveAll(data);  // Qt's own removal cannot name it
}

}  // namespace
