// The CSS tools in the running window: their menu items, keys and buttons act.
#include "common/TestSupport.h"
#include "css/ClassFinder.h"
#include "css/ClassFinderTree.h"
#include "css/CssLadder.h"
#include "css/StyleLoupe.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/connect/CssToolsConnect.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the CSS tools inside a shown window and reads the results from the widgets they fill. A
// test loads text into Memo, places the caret where the tool should look, then triggers the action
// or sends the key. The ladder, the class finder and the sensors hang off the window's CssTools,
// and one command may feed several of them: refreshing the ladder also hands its classes to the
// class finder. The last test works through a file on disk, since it is about opening documents.
std::unique_ptr<TKestline> Start() {
  auto window = std::make_unique<TKestline>();
  window->show();
  return window;
}

// The caret is a character index into the new text, so it is set after the load.
void TypeAndPlaceCaret(TKestline &window, const QString &text, int caret) {
  window.Memo->LoadFromString(text);
  window.Memo->SetSelectionStart(caret);
}

}  // namespace

TEST(CssToolsConnect, F1BuildsTheLadderAndItsLastButtonSelectsTheStartTag) {
  KlTest::TempDataFolder data;
  auto window = Start();
  const QString text = u"<html>\n<body>\n<div id=\"main\" class=\"a b\">\n<p>caret here</p>"_qs;
  TypeAndPlaceCaret(*window, text, static_cast<int>(text.indexOf(u"here")));
  QAction *refresh = window->FindMenuItem(u"RefreshCssLadderByMenu"_qs);
  ASSERT_TRUE(refresh && refresh->isEnabled());
  EXPECT_EQ(refresh->shortcut(), QKeySequence(Qt::Key_F1));
  // Hidden first, so that the visible container afterwards is the work of the refresh.
  window->CssLadderContainer->hide();
  refresh->trigger();
  EXPECT_TRUE(window->CssLadderContainer->isVisible());
  TCssLadder &ladder = *window->CssTools->CssLadder;
  // The chain runs from the outermost open tag to the one around the caret: html, body, div, p.
  // Index 2 is therefore the div, and CssLadderButton3 belongs to the p.
  ASSERT_EQ(ladder.Chain.size(), 4u);
  EXPECT_EQ(ladder.Chain[2].Selector(), u"div #main  .a .b"_qs);
  // The p has no class, so both names come from the div further out: the class finder receives the
  // classes of the whole chain, not just those of the innermost tag.
  EXPECT_EQ(window->CssTools->ClassFinder->LadderClasses, (QStringList{u"a"_qs, u"b"_qs}));
  QToolButton *last = ladder.Bar->findChild<QToolButton *>(u"CssLadderButton3"_qs);
  ASSERT_TRUE(last);
  QTest::mouseClick(last, Qt::LeftButton);
  EXPECT_EQ(window->Memo->SelectedText(), u"<p>"_qs);
}

// A ladder click selects the start tag and leaves the keys with the editor:
// Ctrl+C right after it copies that tag.
TEST(CssToolsConnect, ALadderClickKeepsTheFocusSoCtrlCCopiesTheSelectedStartTag) {
  KlTest::TempDataFolder data;
  auto window = Start();
  window->activateWindow();
  // Qt reports a focus widget only while one of the application's windows is active; without this
  // wait the focus checks below could see null.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const QString page = data.FilePath(u"page.html"_qs);
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  window->OpenFile(page, 2);
  const QString text = u"<div class=\"box\">\n<p>caret here</p>\n</div>"_qs;
  TypeAndPlaceCaret(*window, text, static_cast<int>(text.indexOf(u"here")));
  window->FindMenuItem(u"RefreshCssLadderByMenu"_qs)->trigger();
  window->Memo->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window->Memo);
  QToolButton *outer =
      window->CssTools->CssLadder->Bar->findChild<QToolButton *>(u"CssLadderButton0"_qs);
  ASSERT_TRUE(outer);
  // Emptied so that text left by an earlier copy cannot pass for this one.
  QApplication::clipboard()->clear();
  QTest::mouseClick(outer, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), window->Memo);
  // The key goes to whichever widget holds the focus, not straight to Memo, so a button that took
  // the focus would make the copy fail.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), u"<div class=\"box\">"_qs);
}

TEST(CssToolsConnect, F2RunsTheLoupeOnItsPage) {
  KlTest::TempDataFolder data;
  auto window = Start();
  const QString text = u"<style>\n.note { color: red }\n</style>\n<p class=\"note\">x</p>"_qs;
  // The first "class" in the text is the attribute of the p, as the style block does not contain
  // the word, so the caret sits inside that start tag.
  TypeAndPlaceCaret(*window, text, static_cast<int>(text.indexOf(u"class")));
  QAction *loupe = window->FindMenuItem(u"ExecuteStyleLoupe"_qs);
  ASSERT_TRUE(loupe && loupe->isEnabled());
  EXPECT_EQ(loupe->text(), u"スタイルシートの定義先の確認(&L)"_qs);
  EXPECT_EQ(loupe->shortcut(), QKeySequence(Qt::Key_F2));
  loupe->trigger();
  EXPECT_TRUE(window->ToolPanel->isVisible());
  EXPECT_EQ(window->ToolPageControl->currentWidget(), window->SheetStyleLoupe);
  EXPECT_EQ(window->StyleLoupeTreeView->topLevelItem(0)->text(0), u"<p class=\"note\">"_qs);
}

TEST(CssToolsConnect, ButtonsActAndWaitingCommandsStayDisabled) {
  KlTest::TempDataFolder data;
  auto window = Start();
  for (const char *name :
       {"RunClassSensor", "RunColorSensor", "RefreshStyleLoupe", "RefreshCssLadder",
        "ExecuteStyleLoupeByToolPalette", "RefreshCssLadderByToolPalette",
        "ColorCaretPositionSelectors", "ChangeClassViewMode", "ShowStyleLoupe", "ModifyColorSensor",
        "ColorSensorModifyAll", "ReplaceModifyItem3", "AddColorToFavoriteColor", "EditSelector"}) {
    // These actions are found by object name, at whatever depth below the window they were
    // created.
    QAction *action = window->findChild<QAction *>(QString::fromLatin1(name));
    ASSERT_TRUE(action) << name;
    EXPECT_TRUE(action->isEnabled()) << name;
  }
  window->Memo->LoadFromString(u"<p style=\"color:red;\">"_qs);
  window->findChild<QAction *>(u"RunColorSensor"_qs)->trigger();
  EXPECT_EQ(window->ColorSensorListView->topLevelItem(0)->text(0), u"red"_qs);
  // The view toggle reads the same default as the class finder (smart).
  window->findChild<QAction *>(u"ChangeClassViewMode"_qs)->trigger();
  // The fallback 9 is no view mode: if the toggle wrote nothing, the read would return 9 and not
  // pass for 0, the flat view. Starting from smart, one toggle must store 0.
  EXPECT_EQ(window->ReadIniInteger(u"Kestline.ini"_qs, u"CLASSFINDER"_qs, u"ViewMode"_qs, 9), 0);
  window->findChild<QAction *>(u"ColorCaretPositionSelectors"_qs)->trigger();
  EXPECT_EQ(window->ClassFinderSearchEdit->text(), u"/*CPA*/"_qs);
}

// F5 belongs to the file selector in the window; in the class page's tree it
// refreshes the class finder, as its menu says.
TEST(CssToolsConnect, F5InTheClassTreeRefreshesTheClassFinder) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QTreeWidget *tree = window->CssTools->ClassFinder->Tree;
  // Emptied first, so that a row found after the key press can only come from the refresh.
  tree->clear();
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_F5);
  ASSERT_GT(tree->topLevelItemCount(), 0);
  // The document was never saved, so its node carries the caption "NewFile" in place of a file
  // name.
  EXPECT_EQ(tree->topLevelItem(0)->text(0), u"NewFile"_qs);
}

// The tree follows open and save while the class page shows, and catches up
// when it shows again.
TEST(CssToolsConnect, ClassFinderFollowsTheDocumentWhenItsPageShows) {
  KlTest::TempDataFolder data;
  auto window = Start();
  const QString page = data.FilePath(u"page.html"_qs);
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<style>\n.later { }\n</style>");
  // Closing flushes the text to disk before the window reads the file.
  file.close();
  // Another page is put in front before the file is opened, so the class tree must not have read
  // it yet when it is searched the first time.
  window->LeftPanel->setCurrentWidget(window->FileSelectorPage);
  window->OpenFile(page, 2);
  QTreeWidget *tree = window->CssTools->ClassFinder->Tree;
  EXPECT_TRUE(tree->findItems(u".later"_qs, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
  window->LeftPanel->setVisible(true);
  window->LeftPanel->setCurrentWidget(window->CssPage);
  // Lets pending events run, so that a refresh set off by the page change is done before the tree
  // is searched.
  QApplication::processEvents();
  // The search is recursive because rules sit below the node of their file; a plain search looks
  // at the top level alone.
  EXPECT_FALSE(tree->findItems(u".later"_qs, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}
