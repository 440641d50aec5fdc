/*
 * Checks the main menu of a real TKestline window: its order and shape, how commands are
 * connected, and how the keyboard reaches the settings dialogs. Items are found through
 * FindMenuItem by object name, so most checks compare names, which stay the same when a caption is
 * reworded. Connecting a handler is what enables a command, and the tests follow that from a bare
 * menu made by AddMenuItems to the window's own items.
 */
#include "mainwindow/menus/MainMenu.h"

#include "common/TestSupport.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Walks the definition depth first, so a submenu's name comes before those of its items. Entries
// with an empty name are skipped but their items are still visited.
void CollectNames(const std::vector<TMenuItemDef> &items, QStringList &names) {
  for (const TMenuItemDef &item : items) {
    if (*item.Name)
      names << QString::fromLatin1(item.Name);
    CollectNames(item.Items, names);
  }
}

// Returns object names, not the texts shown. Separators become "-" even when they have a name of
// their own, as FavoriteSep does.
QStringList CaptionsOf(const QMenu *menu) {
  QStringList captions;
  for (const QAction *item : menu->actions())
    captions << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
  return captions;
}

}  // namespace

TEST(MainMenu, TenMenusInOrderWithUniqueNames) {
  KlTest::TempDataFolder data;
  TKestline window;
  QStringList captions;
  for (const QAction *top : window.MainMenu->actions()) captions << top->text();
  EXPECT_EQ(captions,
            (QStringList{"ファイル(&F)", "編集(&E)", "検索(&S)", "コーディング(&C)", "選択(&R)",
                         "ツール(&T)", "プレビュー(&B)", "表示(&V)", "設定(&O)", "ヘルプ(&H)"}));
  QStringList names;
  CollectNames(MainMenuDefinition(), names);
  // A set drops duplicates, so equal sizes mean that no name occurs twice. FindMenuItem returns a
  // single item, and a shared name would leave the others out of reach.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
  for (const QString &name : names) EXPECT_EQ(window.FindMenuItem(name)->objectName(), name);
  EXPECT_EQ(window.FindMenuItem("NoSuchItem"), nullptr);
}

TEST(MainMenu, ShapeOfMenusWithSubMenusAndMarkedSeparators) {
  KlTest::TempDataFolder data;
  TKestline window;
  EXPECT_EQ(CaptionsOf(window.FindMenuItem("EditMenu")->menu()), (QStringList{"EditUndo",
                                                                              "EditRedo",
                                                                              "-",
                                                                              "EditCut",
                                                                              "EditCopy",
                                                                              "EditPaste",
                                                                              "ReplaceClipMenu",
                                                                              "PasteFromFileMenu",
                                                                              "-",
                                                                              "SelectAllText",
                                                                              "SelectLineUnderPos",
                                                                              "SelectWordUnderPos",
                                                                              "-",
                                                                              "BoxSelectionMode",
                                                                              "-",
                                                                              "DeleteSelText",
                                                                              "DeleteLine",
                                                                              "DeleteWord",
                                                                              "-",
                                                                              "EnableWordWrap"}));
  const QAction *favoriteSep = window.FindMenuItem("FavoriteSep");
  ASSERT_NE(favoriteSep, nullptr);
  EXPECT_TRUE(favoriteSep->isSeparator());
  // The two separators share the tag -9 while the two items checked after them carry -1, so the
  // tag sets a marked separator apart.
  EXPECT_EQ(ComponentTag(favoriteSep), -9);
  EXPECT_EQ(ComponentTag(window.FindMenuItem("BrowserSepBottom")), -9);
  EXPECT_EQ(ComponentTag(window.FindMenuItem("M6")), -1);
  EXPECT_EQ(ComponentTag(window.FindMenuItem("SpecialwordMainMenu")), -1);
  EXPECT_EQ(window.FindMenuItem("TagB")->text(), "他とは区別する箇所を表す（キーワード等） <b>");
  // A submenu is found through the action that opens it. That action bears the name, and its
  // menu() leads to the items.
  EXPECT_EQ(window.FindMenuItem("Hp_List")->menu()->menuAction()->objectName(), "Hp_List");
  // The editor modes are one radio group.
  const QActionGroup *modes = window.FindMenuItem("ModeHtml")->actionGroup();
  ASSERT_NE(modes, nullptr);
  EXPECT_EQ(modes->actions().size(), 13);
  // In an exclusive group, checking one mode unchecks the one before it, so all 13 must be in the
  // same group.
  EXPECT_TRUE(modes->isExclusive());
  // Hidden items are still made and can be found by name; they are only not shown.
  EXPECT_FALSE(window.FindMenuItem("PrintOut")->isVisible());
  EXPECT_FALSE(window.FindMenuItem("PrintOption")->isVisible());
}

// Command items start disabled; connecting one enables it, the design's
// disabled items stay disabled, and a second connection replaces the first.
TEST(MainMenu, ConnectingEnablesAndReplacesTheHandler) {
  // This menu belongs to no window, so nothing connects its command and the state seen is the one
  // AddMenuItems gives. The separator is at index 1, which puts the submenu at index 2.
  QMenu menu;
  AddMenuItems(&menu, {{"Cmd", "命令"}, {"", "-"}, {"Sub", "下位", 0, mfSubMenu}},
               [](QAction *) {});
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  EXPECT_TRUE(menu.actions()[2]->isEnabled());

  KlTest::TempDataFolder data;
  TKestline window;
  QAction *item = window.FindMenuItem("TagMarquee");
  // The window may have connected this command already. Disabling it first makes sure that the
  // enabling seen below comes from ConnectMenuItem.
  item->setEnabled(false);
  int first = 0;
  int second = 0;
  window.ConnectMenuItem("TagMarquee", [&] { ++first; });
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  // If handlers added up, the next trigger would raise the first counter to 2. It stays at 1, and
  // each handler has run once.
  window.ConnectMenuItem("TagMarquee", [&] { ++second; });
  item->trigger();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  // Connecting does not enable an item that the design keeps disabled, so having a handler is not
  // enough for it.
  window.ConnectMenuItem("MinifySourceCode", [] {});
  EXPECT_FALSE(window.FindMenuItem("MinifySourceCode")->isEnabled());
  EXPECT_EQ(window.ConnectMenuItem("NoSuchItem", [] {}), nullptr);
}

TEST(MainMenu, CodingMenuTopLevel) {
  KlTest::TempDataFolder data;
  TKestline window;
  EXPECT_EQ(CaptionsOf(window.FindMenuItem("MakeMenu")->menu()),
            (QStringList{"InsertTagLogMenu", "-", "ZenCoding", "-", "Hp_Style", "-", "Hp_Metadata",
                         "Hp_Scripting", "Hp_Section", "Hp_Grouping", "Hp_Text", "Hp_Edits",
                         "Hp_Object", "Hp_Table", "Hp_Forms", "-", "TagComment", "Hp_Html401"}));
}

// Each item of the settings menu has a key of its own: typing it in the open
// menu opens that item's dialog at once.
TEST(MainMenu, SettingsMenuKeysOpenTheirOwnDialogs) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QMenu *options = window.FindMenuItem(QStringLiteral("OptionMenu"))->menu();
  QSet<int> keys;
  for (const QAction *item : options->actions()) {
    // Separators have no key, and a hidden item's key cannot be typed, so neither can clash with
    // another item.
    if (item->isSeparator() || !item->isVisible())
      continue;
    // The mnemonic is the letter after "&" in the caption. A caption without one gives an empty
    // sequence, so two such items are reported as a clash too.
    const int key = QKeySequence::mnemonic(item->text())[0].toCombined();
    EXPECT_FALSE(keys.contains(key)) << item->text().toStdString();
    keys.insert(key);
  }
  const struct {
    Qt::Key Key;
    const char *Dialog;
  } cases[] = {{Qt::Key_M, "テーマの設定"}, {Qt::Key_T, "ツールバーの設定"}};
  for (const auto &c : cases) {
    // Back from the previous dialog, the window is the active one again.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QString opened;
    // The dialog is handled in the second function, because a modal dialog can hold up the key
    // click that opened it until it is closed.
    const bool shown = KlTest::ActOnModal(
        [&] {
          // Alt+O goes to the window, where the menu bar opens the settings menu by the "&O" in
          // its caption. The next key goes to the open menu itself.
          QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
          // A failed ASSERT leaves only this function and not the test, so the result of
          // ActOnModal is checked below as well.
          ASSERT_TRUE(options->isVisible());
          QTest::keyClick(options, c.Key);
        },
        [&](QWidget *dialog) {
          // The title is read before the dialog is closed and compared afterwards, outside the
          // dialog's own handling.
          opened = dialog->windowTitle();
          dialog->close();
        });
    EXPECT_TRUE(shown) << c.Dialog;
    EXPECT_EQ(opened, QString::fromUtf8(c.Dialog));
  }
  window.FormDestroy();
}
