/*
 * Checks how stored lists of names become the toolbars of the main window. The first test loads
 * lists on their own; the others build a window and inspect the actions, buttons and drop-down
 * menus of its bars, mostly found by object name. A custom list goes into Kestline.ini before the
 * window is constructed, since the bars are expected to be filled once the constructor returns.
 */
#include "mainwindow/menus/ToolBars.h"

#include "common/TestSupport.h"
#include "mainwindow/menus/MainMenu.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniSettings.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void WriteList(const QString &section, QStringList entries) {
  Settings().WriteIniList(QStringLiteral("Kestline.ini"), section, entries, 100);
}

int CountSeparators(const QToolBar *bar) {
  int count = 0;
  for (const QAction *action : bar->actions()) count += action->isSeparator();
  return count;
}

}  // namespace

TEST(ToolBars, ListsFallBackToTheirDefaults) {
  KlTest::TempDataFolder data;
  struct TCase {
    const char *Section;
    QStringList Stored;
    bool Force;
    QStringList Expected;
  };
  const QStringList mainDefault = ToolBarList::DefaultList("MAINTOOLBAR");
  const QStringList htmlDefault = ToolBarList::DefaultList("HTMLTOOLBAR");
  // An empty list and a single entry with commas in it both fall back to the default, and Force
  // does so even over a usable list. A section without a default, such as OTHERBAR, stays empty.
  const TCase cases[] = {
      {"MAINTOOLBAR", {}, false, mainDefault},
      {"HTMLTOOLBAR", {"InsertTagLogMenu,-,TagDoctype"}, false, htmlDefault},
      {"HTMLTOOLBAR", {"TagB", "-", "Exit1"}, false, {"TagB", "-", "Exit1"}},
      {"HTMLTOOLBAR", {"TagB", "-", "Exit1"}, true, htmlDefault},
      {"OTHERBAR", {}, false, {}},
  };
  for (const TCase &c : cases) {
    WriteList(QString::fromLatin1(c.Section), c.Stored);
    QStringList list;
    ToolBarList::Load(list, QString::fromLatin1(c.Section), c.Force);
    EXPECT_EQ(list, c.Expected) << c.Section << " " << c.Stored.join('|').toStdString();
  }
  // Separators count as entries: these 13 are the 10 buttons and 3 separators the main bar shows
  // in the next test.
  EXPECT_EQ(mainDefault.size(), 13);
  EXPECT_EQ(htmlDefault.size(), 26);
  // A damaged list section reads as empty.
  Settings().WriteIniString("Kestline.ini", "MAINTOOLBAR", "total", "many");
  QStringList list;
  ToolBarList::Load(list, "MAINTOOLBAR", false);
  EXPECT_EQ(list, mainDefault);
}

TEST(ToolBars, DefaultMainBarRunsItsMenuItems) {
  KlTest::TempDataFolder data;
  TKestline window;
  QToolBar *bar = window.MainToolBar;
  EXPECT_EQ(bar->actions().size(), 13);
  EXPECT_EQ(CountSeparators(bar), 3);
  auto *wrap = bar->findChild<QToolButton *>("EnableWordWrap");
  ASSERT_NE(wrap, nullptr);
  EXPECT_TRUE(wrap->isCheckable());
  EXPECT_EQ(wrap->toolTip(), "右端で折り返し(O)");
  auto *recent = bar->findChild<QToolButton *>("ClosedFileLog");
  ASSERT_NE(recent, nullptr);
  // With InstantPopup a press anywhere on the button opens the menu; with MenuButtonPopup,
  // expected for BrowseCurrentFile below, only the arrow does.
  EXPECT_EQ(recent->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(recent->defaultAction()->menu(), window.ClosedFilePopup);

  int undone = 0;
  // Disabled first, so that the check after ConnectMenuItem proves that connecting a handler
  // enables the toolbar action.
  bar->actions()[2]->setEnabled(false);
  window.ConnectMenuItem("EditUndo", [&] { ++undone; });
  EXPECT_TRUE(bar->actions()[2]->isEnabled());
  auto *undo = bar->findChild<QToolButton *>("EditUndo");
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->isEnabled());
  undo->click();
  EXPECT_EQ(undone, 1);
}

TEST(ToolBars, EntriesBecomeButtonsInListOrder) {
  KlTest::TempDataFolder data;
  WriteList("HTMLTOOLBAR",
            {"Exit1", "-", "NoLongerThere", "BrowseCurrentFile", "InsertTagLogMenu"});
  TKestline window;
  QToolBar *bar = window.HtmlToolBar;
  QStringList names;
  for (const QAction *action : bar->actions())
    names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  // The unknown name keeps its place and its object name, so the entries behind it do not move up.
  EXPECT_EQ(names,
            (QStringList{"Exit1", "-", "NoLongerThere", "BrowseCurrentFile", "InsertTagLogMenu"}));
  EXPECT_EQ(bar->actions()[0]->toolTip(), "終了(X)");
  // An unknown name gives a blank button that does nothing.
  const QAction *blank = bar->actions()[2];
  EXPECT_TRUE(blank->text().isEmpty());
  EXPECT_TRUE(blank->icon().isNull());
  auto *browse = bar->findChild<QToolButton *>("BrowseCurrentFile");
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(browse->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(browse->defaultAction()->menu(), window.BrowserListPopup);
  EXPECT_EQ(bar->findChild<QAction *>("InsertTagLogMenu")->menu(), window.TagLogPopup);

  // A bar whose tag names no list loses its buttons.
  SetComponentTag(bar, 5);
  // The rebuild has to drop the five old actions although there is no list to replace them.
  window.BuildToolBar(bar);
  EXPECT_TRUE(bar->actions().isEmpty());
}

TEST(ToolBars, ContextMenuChecksTheVisibleBars) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.MainToolBar->setVisible(false);
  window.HtmlToolBar->setVisible(true);
  window.show();
  // Called after both bars have their visibility set, because the check marks read below must
  // reflect that state.
  window.ToolBarMenuPopup();
  EXPECT_FALSE(window.FindMenuItem("ShowEditBar")->isChecked());
  // Compared with isVisible() rather than true, because a widget counts as visible only while its
  // ancestors are shown too.
  EXPECT_EQ(window.FindMenuItem("ShowHtmlBar")->isChecked(), window.HtmlToolBar->isVisible());
  QStringList captions;
  for (const QAction *item : window.ToolBarMenu->actions()) captions << item->text();
  EXPECT_EQ(captions,
            (QStringList{"カスタム編集ツールバーの表示(&E)", "カスタムHTMLツールバーの表示(&H)", "",
                         "カスタムツールバーの設定(&T)"}));
}
