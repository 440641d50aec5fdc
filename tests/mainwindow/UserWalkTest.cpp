// What a user reaches first through the menus of the real window (offscreen):
// the items of the everyday road must be live, not only their handlers.
#include "../common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/NotePadView.h"
#include "mainwindow/AboutForm.h"
#include "mainwindow/TKestline.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QFrame>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

TEST(UserWalk, FileMenuNewOpensAnUntitledTab) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QAction *item = window.FindMenuItem(QStringLiteral("CreateNewFile"));
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->isEnabled());
  const int before = window.AppInfo->TabCount();
  item->trigger();
  ASSERT_EQ(window.AppInfo->TabCount(), before + 1);
  EXPECT_TRUE(window.AppInfo->GetActiveTab()->FullPath.isEmpty());
}

// The custom tool bars start hidden; the View menu's items are the only way to
// reach their buttons.
TEST(UserWalk, ViewMenuShowsTheHtmlToolBarAndItsButtonsWork) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  ASSERT_FALSE(window.HtmlToolBar->isVisible());
  QAction *item = window.FindMenuItem(QStringLiteral("ShowHtmlToolBar"));
  ASSERT_TRUE(item && item->isEnabled());
  item->trigger();
  EXPECT_TRUE(window.HtmlToolBar->isVisible());
  EXPECT_TRUE(window.MiddleCommonToolBarPanel->isVisible());

  QTest::keyClicks(window.Memo, "word");
  window.Memo->SelectAll();
  QAction *strong = nullptr;
  for (QAction *button : window.HtmlToolBar->actions())
    if (button->objectName() == QLatin1String("TagStrong"))
      strong = button;
  ASSERT_TRUE(strong && strong->isEnabled());
  strong->trigger();
  EXPECT_EQ(window.Memo->Text().toLower(), QStringLiteral("<strong>word</strong>"));

  item->trigger();
  EXPECT_FALSE(window.HtmlToolBar->isVisible());
  EXPECT_FALSE(window.MiddleCommonToolBarPanel->isVisible());
}

TEST(UserWalk, HelpMenuOpensTheAboutWindow) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QAction *item = window.FindMenuItem(QStringLiteral("About"));
  ASSERT_TRUE(item && item->isEnabled());
  item->trigger();
  EXPECT_TRUE(window.findChild<TAboutForm *>());
}

TEST(UserWalk, WordWrapItemFollowsTheWrapSettings) {
  struct TCase {
    int AutoWrap;
    int LimitedWrap;
    TWordWrap Expected;
    int WrittenAutoWrap;
  };
  const TCase cases[] = {
      {0, 0, wwRight, 1}, {0, 1, wwCount, 1}, {1, 0, wwNone, 0}, {1, 1, wwNone, 0}};
  for (const TCase &c : cases) {
    KlTest::TempDataFolder data;
    TIniFile ini(data.FilePath("Kestline.ini"));
    ini.WriteInteger("WRAP", "AutoWrap", c.AutoWrap);
    ini.WriteInteger("WRAP", "LimitedWrap", c.LimitedWrap);
    TKestline window;
    window.show();
    QAction *item = window.FindMenuItem(QStringLiteral("EnableWordWrap"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    EXPECT_EQ(window.Memo->WordWrap(), c.Expected) << c.AutoWrap << c.LimitedWrap;
    if (c.Expected == wwCount)
      EXPECT_EQ(window.Memo->WordWrapCount(), 70);
    EXPECT_EQ(TIniFile(data.FilePath("Kestline.ini")).ReadInteger("WRAP", "AutoWrap", -1),
              c.WrittenAutoWrap);
  }
}

TEST(UserWalk, PanelItemsHideAndShowTheirPanels) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  const std::pair<const char *, QWidget *> switches[] = {
      {"ShowLeftPanel", window.LeftPanel},
      {"ShowToolPanel", window.ToolPanel},
      {"ShowPreviewArea", window.PreviewWholePanel}};
  for (const auto &[name, panel] : switches) {
    QAction *item = window.FindMenuItem(QString::fromLatin1(name));
    ASSERT_TRUE(item && item->isEnabled()) << name;
    const bool before = panel->isVisible();
    item->trigger();
    EXPECT_EQ(panel->isVisible(), !before) << name;
    item->trigger();
    EXPECT_EQ(panel->isVisible(), before) << name;
  }
}
