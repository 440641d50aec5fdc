// What a user reaches first through the menus of the real window (offscreen):
// the items of the everyday road must be live, not only their handlers.
#include "../common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "mainwindow/TKestline.h"

#include <QAction>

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
