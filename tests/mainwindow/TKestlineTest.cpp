/*
 * Checks what the main window sets up when it is built, its scaling arithmetic, and the settings
 * helpers reached through it. Each test builds its own window on the stack, and the global
 * Kestline pointer is set only while such a window lives, so the helpers are called through it
 * after the window exists.
 */
#include "mainwindow/TKestline.h"

#include "common/TestSupport.h"
#include "platform/IniFile.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(TKestline, GlobalPointerCaptionAndFont) {
  EXPECT_EQ(Kestline, nullptr);
  {
    TKestline window;
    EXPECT_EQ(Kestline, &window);
    EXPECT_EQ(window.windowTitle(), "Kestline5");
    EXPECT_EQ(window.objectName(), "TKestline");
    EXPECT_EQ(window.font().family(), "メイリオ");
    // The window keeps the family it asked for, while QFontInfo names the installed font that
    // stands in for it.
    EXPECT_EQ(QFontInfo(window.font()).family(), "Noto Sans CJK JP");
    EXPECT_EQ(window.UpdateState, -1);
  }
  EXPECT_EQ(Kestline, nullptr);
}

TEST(TKestline, ScalingFollowsTheScreen) {
  TKestline window;
  const QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // 96 dots per inch is a scale of 1, so a screen of 144 gives 1.5.
  EXPECT_DOUBLE_EQ(window.DpiScaleX, screen->logicalDotsPerInchX() / 96);
  EXPECT_DOUBLE_EQ(window.DpiScaleY, screen->logicalDotsPerInchY() / 96);
  for (size_t i = 0; i < window.StatusPanelWidths.size(); ++i)
    EXPECT_EQ(window.StatusPanelWidths[i], int(window.ScaleX(TKestline::StatusPanelDesignWidths[i])));

  window.DpiScaleX = 1.5;
  window.DpiScaleY = 1.25;
  // 115 * 1.5 is 172.5, and the cast drops the half.
  EXPECT_EQ(int(window.ScaleX(115)), 172);
  EXPECT_EQ(int(window.ScaleX(22)), 33);
  EXPECT_EQ(window.ScaleY(100), 125.0);
  // Fonts follow the vertical factor: 10 * 1.25 is 12.5, where the horizontal one would give 15.
  EXPECT_EQ(window.ScaleFontSize(10), 12.5);
}

// Engines reach their settings through the main form; with a temporary data
// folder the helpers work on it, whatever the window.
TEST(TKestline, SettingsHelpersWorkInTheDataFolder) {
  KlTest::TempDataFolder data;
  TKestline window;
  Kestline->WriteIniString("Kestline.ini", "EDITOR", "FontName", "ＭＳ ゴシック");
  Kestline->WriteIniInteger("Kestline.ini", "EDITOR", "FontSize", 12);
  const TIniFile ini(data.FilePath("Kestline.ini"));
  EXPECT_EQ(ini.ReadString("EDITOR", "FontName", ""), "ＭＳ ゴシック");
  // Section and key are found whatever their case.
  EXPECT_EQ(Kestline->ReadIniInteger("Kestline.ini", "editor", "fontsize", 0), 12);
  EXPECT_EQ(Kestline->ReadIniString(data.FilePath("Kestline.ini"), "EDITOR", "FontName", ""),
            "ＭＳ ゴシック");

  QStringList history;
  for (int i = 0; i < 12; ++i)
    history << QString::number(i);
  Kestline->WriteIniList("Kestline.ini", "SearchHistory", history, 10);
  // Writing cuts the caller's own list to the limit, from 12 entries to 10.
  EXPECT_EQ(history.size(), 10);
  std::vector<QString> read;
  EXPECT_TRUE(Kestline->ReadIniVector("Kestline.ini", "SearchHistory", read));
  EXPECT_EQ(read.size(), 10u);

  // The hand-over file: written by one side, read and reset by the other.
  Kestline->WriteIniVector("boot.ini", "ParamList", {"/tmp/a.html", "/tmp/b.css"}, 100);
  QStringList params;
  EXPECT_TRUE(Kestline->ReadIniList("boot.ini", "ParamList", params));
  EXPECT_EQ(params, (QStringList{"/tmp/a.html", "/tmp/b.css"}));
  Kestline->WriteIniInteger("boot.ini", "ParamList", "total", 0);
  params.clear();
  EXPECT_FALSE(Kestline->ReadIniList("boot.ini", "ParamList", params));
  // Only the total was reset: the old entries stay in the file, numbered from 0, so key 1 is the
  // second path.
  EXPECT_EQ(TIniFile(data.FilePath("boot.ini")).ReadString("ParamList", "1", ""), "/tmp/b.css");
}
