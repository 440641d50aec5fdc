/*
 * Checks the menus whose items are made at run time from files, folders and stored settings. Some
 * tests hand lists straight to the DynamicMenu functions, while the others fill a temporary data
 * folder, make a TKestline window, build or open a menu and compare its captions. Most then
 * trigger an item or read its hint, since the caption alone does not tell where the item leads.
 * Where a test has both, the data folder is declared before the window, so it is destroyed after
 * it.
 */
#include "mainwindow/menus/DynamicMenus.h"

#include "checks/MultiHistory.h"
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "mainwindow/menus/MainMenu.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

QByteArray ReadFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Separators are written as "-", so one comparison of lists checks the captions, their order and
// the places of the separators.
QStringList Captions(const QMenu *menu) {
  QStringList captions;
  for (const QAction *item : menu->actions())
    captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
  return captions;
}

}  // namespace

TEST(DynamicMenus, UserScriptListMergesWithTheFolder) {
  struct TCase {
    const char *Name;
    QStringList Files;
    const char *UserList;  // nullptr: no user.lst
    QStringList Expected;
  };
  // Listed scripts come first in the order of user.lst, and scripts found only in the folder
  // follow: with B.kls listed, the result is B.kls, A.kls. A listed name without a file is left
  // out, and so is notes.txt, which is no script.
  const TCase cases[] = {
      {"user.lst names only B", {"A.kls", "B.kls"}, "B.kls\n", {"B.kls", "A.kls"}},
      {"gone files dropped, CR LF read", {"A.kls"}, "Gone.kls\r\nA.kls\r\n", {"A.kls"}},
      {"no user.lst", {"A.kls", "B.kls", "notes.txt"}, nullptr, {"A.kls", "B.kls"}},
      {"empty folder", {}, nullptr, {}},
  };
  for (const TCase &c : cases) {
    // Each case gets a folder of its own, so a user.lst left by one case cannot change the result
    // of the next.
    KlTest::TempDataFolder folder;
    for (const QString &file : c.Files) KlTest::WriteFile(folder.FilePath(file), "");
    if (c.UserList)
      KlTest::WriteFile(folder.FilePath("user.lst"), c.UserList);
    // This call has to come before the file is read back, because it is the call that writes
    // user.lst when there is none.
    EXPECT_EQ(DynamicMenu::ScriptList(folder.Path()), c.Expected) << c.Name;
    // An existing user.lst stays byte for byte as it was, even where the merged list differs from
    // it: "B.kls\n" does not gain A.kls. Without one, the result is saved with CR LF after each
    // name, so the third case gives "A.kls\r\nB.kls\r\n".
    if (c.UserList)
      EXPECT_EQ(ReadFile(folder.FilePath("user.lst")), QByteArray(c.UserList)) << c.Name;
    else
      EXPECT_EQ(ReadFile(folder.FilePath("user.lst")),
                c.Expected.isEmpty() ? QByteArray() : (c.Expected.join("\r\n") + "\r\n").toUtf8())
          << c.Name;
  }
}

TEST(DynamicMenus, ScriptMenuShowsTheListInReverse) {
  KlTest::TempDataFolder data;
  // The name in the script's header becomes its caption, while the empty B.kls falls back to its
  // file name. As user.lst puts B.kls first, the merged list is B, A and the menu shows A, B.
  KlTest::WriteFile(data.FilePath("scripts/A.kls"), "//[DATA]\n//name: スクリプトA\n//.\n");
  KlTest::WriteFile(data.FilePath("scripts/B.kls"), "");
  KlTest::WriteFile(data.FilePath("scripts/user.lst"), "B.kls\n");
  TKestline window;
  QString ran;
  window.MenuHooks.RunScriptMenuItem = [&](const QString &path) { ran = path; };
  window.BuildScriptMenu();
  EXPECT_EQ(Captions(window.MyScript), (QStringList{"スクリプトA", "B.kls"}));
  // The hint holds the full path of the script, which a caption taken from the header could not
  // give back.
  EXPECT_EQ(MenuItemHint(window.MyScript->actions()[0]), data.FilePath("scripts/A.kls"));
  window.MyScript->actions()[1]->trigger();
  EXPECT_EQ(ran, data.FilePath("scripts/B.kls"));

  // user.lst still names B.kls after this, so the rebuilt menu must go by the files that exist.
  // The menu is not cleared here first: BuildScriptMenu has to drop the old items itself.
  QFile::remove(data.FilePath("scripts/A.kls"));
  QFile::remove(data.FilePath("scripts/B.kls"));
  window.BuildScriptMenu();
  EXPECT_EQ(Captions(window.MyScript), QStringList{"（なし）"});
  EXPECT_FALSE(window.MyScript->actions()[0]->isEnabled());
}

TEST(DynamicMenus, SpecialWordsShowTheirCodeAndSkipValuesWithoutComma) {
  // Four values give three words, because the one without a comma has no code to insert.
  const std::vector<DynamicMenu::TSpecialWord> words =
      DynamicMenu::SpecialWords({"<,&lt;", "no comma", "©,&copy;,extra", "é,e"});
  ASSERT_EQ(words.size(), 3u);
  // The caption joins the word and its code with a full-width space and doubles the "&", so that
  // the menu draws it. The code itself keeps the single "&", as it is the text to insert.
  EXPECT_EQ(words[0].Caption, "<　&&lt;");
  EXPECT_EQ(words[0].Code, "&lt;");
  EXPECT_EQ(words[1].Caption, "©　&&copy;");
  EXPECT_EQ(words[2].Caption, "é　e");
}

TEST(DynamicMenus, SpecialWordMenuInsertsTheStoredCode) {
  KlTest::TempDataFolder data;
  TKestline window;
  QMenu menu;
  window.BuildSpecialWordMenu(&menu);
  EXPECT_EQ(Captions(&menu), QStringList{"（登録されていません）"});
  // The placeholder and a real word both carry the tag -1, so the tag cannot be used to tell them
  // apart.
  EXPECT_EQ(ComponentTag(menu.actions()[0]), -1);

  QStringList values{"&,&amp;"};
  // The list is stored after the window was made, so the menu has to read the settings when it is
  // built and not keep what it found at the start.
  Settings().WriteIniList("Kestline.ini", "SPECIALWORDLIST", values, 10);
  window.ClearMenuItems(&menu);
  window.BuildSpecialWordMenu(&menu);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(MenuItemHint(menu.actions()[0]), "&amp;");
  EXPECT_EQ(ComponentTag(menu.actions()[0]), -1);
}

TEST(DynamicMenus, BrowserListEntriesAndDefault) {
  // "only a name" has no comma and yields no entry, so five values give four entries.
  const std::vector<DynamicMenu::TBrowserEntry> entries = DynamicMenu::BrowserEntries(
      {"only a name", "Firefox,/usr/bin/firefox,-1", "Chromium,/usr/bin/chromium,x,--new %f",
       "Other,/usr/bin/other,0,--tab %f", "Five,/p,0,o,extra"});
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Number, 1);
  EXPECT_EQ(entries[0].Name, "Firefox");
  QString program;
  QString options;
  // Firefox is stored without start options, and the command then gets "%f" alone.
  EXPECT_TRUE(DynamicMenu::BrowserCommand(entries[0], program, options));
  EXPECT_EQ(options, "%f");
  // Start options keep their commas: the entry splits at its first three.
  EXPECT_TRUE(DynamicMenu::BrowserCommand(entries[3], program, options));
  EXPECT_EQ(options, "o,extra");
  // Unmarked (-1) and non-numeric marks are passed over.
  EXPECT_TRUE(DynamicMenu::DefaultBrowser(entries, program, options));
  // Firefox is marked -1 and Chromium x, so the first entry marked 0 is Other. Five is marked 0 as
  // well but comes later and is not chosen.
  EXPECT_EQ(program, "/usr/bin/other");
  EXPECT_EQ(options, "--tab %f");
  EXPECT_FALSE(DynamicMenu::DefaultBrowser({entries[0], entries[1]}, program, options));
}

TEST(DynamicMenus, FavouritesMenuWithGroupsAndPlaceholders) {
  KlTest::TempDataFolder data;
  QDir().mkpath(data.FilePath("favorite/空のグループ"));
  TKestline window;
  window.FavoriteDropdownMenuPopup();
  // The pointer is taken once and used again after the second opening, so the popup must be
  // refilled and not replaced by a new menu.
  QMenu *popup = window.FavoriteFolderPopup;
  ASSERT_EQ(Captions(popup), QStringList{"空のグループ"});
  EXPECT_EQ(Captions(popup->actions()[0]->menu()), QStringList{"（なし）"});

  TIniFile(data.FilePath("favorite/作業.dat")).WriteString("FAVORITE", "Path", data.Path());
  // Only the last suffix is cut from the file name, so x.y.dat shows as "x.y". The entry is listed
  // although it has no Path.
  TIniFile(data.FilePath("favorite/空のグループ/x.y.dat")).WriteString("FAVORITE", "Count", "2");
  window.FavoriteDropdownMenuPopup();
  ASSERT_EQ(Captions(popup), (QStringList{"空のグループ", "作業"}));
  EXPECT_EQ(Captions(popup->actions()[0]->menu()), QStringList{"x.y"});
  // Choosing an entry moves to its folder and also counts the use: the entry had no Count, and 1
  // is stored afterwards.
  popup->actions()[1]->trigger();
  EXPECT_EQ(window.CurrentFolder(), data.Path());
  EXPECT_EQ(TIniFile(data.FilePath("favorite/作業.dat")).ReadInteger("FAVORITE", "Count", 0), 1);
}

// Groups and entries follow their names whatever the letter case, as in the
// favourites pane.
TEST(DynamicMenus, FavouritesMenuSortsIgnoringLetterCase) {
  KlTest::TempDataFolder data;
  for (const char *group : {"beta", "Alpha", "Gamma"})
    QDir().mkpath(data.FilePath("favorite/") + group);
  for (const char *entry : {"work", "Home", "Zoo"})
    TIniFile(data.FilePath("favorite/") + entry + ".dat").WriteString("FAVORITE", "Path", data.Path());
  TKestline window;
  QMenu *favorites = window.FindMenuItem("FavoriteMenu")->menu();
  // The signal is sent by hand to stand for opening the menu, which is when its items are filled
  // in.
  emit favorites->aboutToShow();
  // Groups come before entries, and each part is sorted on its own. An order by character code
  // would give Alpha, Gamma, beta and Home, Zoo, work instead.
  EXPECT_EQ(Captions(favorites),
            (QStringList{"お気に入りに追加(&A)", "お気に入りの整理(&S)", "-", "Alpha", "beta",
                         "Gamma", "Home", "work", "Zoo"}));
}

// Favourite groups and entries named with a line break, a tab or bytes that
// are no UTF-8 show one readable line each, told apart from a blank, and
// still lead to their folder.
TEST(DynamicMenus, FavouritesNamedInAnyBytesShowReadably) {
  KlTest::TempDataFolder data;
  const QString favorites = data.FilePath("favorite");
  QDir().mkpath(favorites);
  ASSERT_TRUE(NativePath::MakeFolder(favorites + QStringLiteral("/g\nh")));
  // The byte 0x95 cannot begin a UTF-8 character, so this name has no plain text form and goes
  // through FromNative.
  ASSERT_TRUE(NativePath::MakeFolder(favorites + u'/' + NativePath::FromNative("\x95\x5C")));
  TIniFile(favorites + QStringLiteral("/a\tb.dat")).WriteString("FAVORITE", "Path", data.Path());
  TKestline window;
  QMenu *menu = window.FindMenuItem("FavoriteMenu")->menu();
  emit menu->aboutToShow();
  // Skips the two fixed items and the separator, which leaves two groups and one entry.
  const QStringList captions = Captions(menu).mid(3);
  EXPECT_EQ(captions, (QStringList{QStringLiteral("g\u23CEh"),
                                   NativePath::ShownInLine(NativePath::FromNative("\x95\x5C")),
                                   QStringLiteral("a\u21E5b")}));
  for (const QString &caption : captions)
    EXPECT_FALSE(NativePath::HasRawBytes(caption)) << caption.toStdString();
  menu->actions().last()->trigger();
  EXPECT_EQ(window.CurrentFolder(), data.Path());
}

TEST(DynamicMenus, ThemeAndFolderMenus) {
  KlTest::TempDataFolder data;
  KlTest::WriteFile(data.FilePath("editor/標準.editor"), "");
  KlTest::WriteFile(data.FilePath("editor/夜.editor"), "");
  QDir().mkpath(data.FilePath("site/a&b"));
  QDir().mkpath(data.FilePath("site/css"));
  TKestline window;
  QString activated;
  window.MenuHooks.ActivateTheme = [&](const QString &theme) { activated = theme; };
  window.ThemeMenuPopup();
  const QList<QAction *> themes = window.ThemePopup->actions();
  ASSERT_EQ(themes.size(), 2);
  // Joining the two captions checks their text and their order in one comparison.
  EXPECT_EQ(themes[0]->text() + themes[1]->text(), "夜標準");
  EXPECT_TRUE(themes[1]->isChecked());
  themes[0]->trigger();
  // The hook gets the file name with its extension, though the caption shows the name without it.
  EXPECT_EQ(activated, "夜.editor");

  window.AppInfo->SetCurrentFolder(data.FilePath("site"), true);
  window.MoveUpDropdownMenuPopup();
  // The name's "&" is doubled, so that the menu draws it rather than taking it for a key's mark.
  EXPECT_EQ(
      Captions(window.FolderHistoryPopup),
      (QStringList{"フォルダを変更する(&C)", "-", "戻る(&P)", "進む(&N)", "-", "a&&b", "css"}));
  EXPECT_FALSE(window.FolderHistoryPopup->actions()[2]->isEnabled());
  // The caption as stored, "&" included, names the folder.
  window.FolderHistoryPopup->actions()[5]->trigger();
  EXPECT_EQ(window.CurrentFolder(), data.FilePath("site/a&b"));
  window.MoveUpDropdownMenuPopup();
  // The folder just entered holds no subfolders, so the placeholder takes the place of their list.
  EXPECT_EQ(Captions(window.FolderHistoryPopup).last(), "（下位フォルダはありません）");
}

TEST(DynamicMenus, TagLogMenuEndsWithTheClearItem) {
  KlTest::TempDataFolder data;
  TKestline window;
  QMenu menu;
  window.BuildTagLogMenu(&menu);
  EXPECT_EQ(Captions(&menu), (QStringList{"（なし）", "-", "履歴消去(&C)"}));
  window.MultiHistory->AddInsertLog("<b>", "</b>", 0);
  window.MultiHistory->AddInsertLog("href=", "index.html", 1);
  window.ClearMenuItems(&menu);
  window.BuildTagLogMenu(&menu);
  // Two log items, the separator and the clear item make four. The item added last stands first,
  // so "href=" comes before "<b>".
  ASSERT_EQ(menu.actions().size(), 4);
  EXPECT_EQ(menu.actions()[0]->text(), "href=\"index.html\"");
  EXPECT_EQ(ComponentTag(menu.actions()[1]), 1);
}

// Opening a menu replaces what follows its marked separator, and only that.
TEST(DynamicMenus, MainMenusRebuildBehindTheirSeparators) {
  KlTest::TempDataFolder data;
  // The first program does not exist and the second is the running test itself, so One is shown
  // disabled and Two enabled, whatever browsers the machine has.
  QStringList browsers{"One,/nonexistent/one,0",
                       "Two," + QCoreApplication::applicationFilePath() + ",-1"};
  Settings().WriteIniList("Kestline.ini", "BROWSERLIST", browsers, 10);
  QDir().mkpath(data.FilePath("favorite/グループ"));
  TIniFile(data.FilePath("favorite/グループ/家.dat"))
      .WriteString("FAVORITE", "Path", "My Computer");
  TKestline window;
  QMenu *browse = window.FindMenuItem("BrowseMenu")->menu();
  QMenu *favorites = window.FindMenuItem("FavoriteMenu")->menu();
  // The second opening must show the same lists as the first; items left from the first would
  // appear twice.
  for (int opening = 0; opening < 2; ++opening) {
    emit browse->aboutToShow();
    EXPECT_EQ(Captions(browse),
              (QStringList{"内蔵ブラウザーを更新(&L)", "-", "外部アプリで閲覧(&D)",
                           "インデックスファイルを外部アプリで閲覧(&T)", "-", "One", "Two"}));
    EXPECT_FALSE(browse->actions()[5]->isEnabled());
    EXPECT_TRUE(browse->actions()[6]->isEnabled());
    // The hint is the entry's place in the stored list counted from zero, so Two, the second, has
    // "1".
    EXPECT_EQ(MenuItemHint(browse->actions()[6]), "1");
    emit favorites->aboutToShow();
    EXPECT_EQ(Captions(favorites),
              (QStringList{"お気に入りに追加(&A)", "お気に入りの整理(&S)", "-", "グループ"}));
    EXPECT_EQ(Captions(favorites->actions()[3]->menu()), QStringList{"家"});
  }
}
