/*
 * Checks the functions that turn an edit mode's number into menu item names and a status text,
 * then the stored auto-detect switch and the modified mark of the window caption. The mode and
 * caption cases only compare returned values, while the toggle case reads and writes settings and
 * therefore puts a temporary data folder in place first.
 */
#include "mainwindow/HighlightCommands.h"

#include "CommandsTestSupport.h"

using namespace HighlightCommands;
using namespace KlCommandsTest;

namespace {

TEST(HighlightCommands, ModeItemsAndStatusTexts) {
  struct TCase {
    int Mode;
    const char *Main;
    const char *Popup;
    const char *Status;
  } cases[] = {
      {0, "ModeDefault", "ModeDefaultMenu", "標準"},
      {1, "ModeHtml", "ModeHtmlMenu", "HTML"},
      {4, "ModeJavaScript", "ModeJavaScriptMenu", "JS"},
      {11, "ModeVisualBasic", "ModeVisualBasicMenu", "VB"},
      {12, "ModeCss", "ModeCssMenu", "CSS"},
      // The batch and UWSC modes have no item of their own.
      {13, "ModeDefault", "ModeDefaultMenu", "標準"},
      {14, "ModeDefault", "ModeDefaultMenu", "標準"},
      {15, "", "", "標準"},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(MainItemForMode(c.Mode), QString::fromLatin1(c.Main)) << c.Mode;
    EXPECT_EQ(PopupItemForMode(c.Mode), QString::fromLatin1(c.Popup)) << c.Mode;
    EXPECT_EQ(ModeStatusText(c.Mode), QString::fromUtf8(c.Status)) << c.Mode;
  }
  EXPECT_EQ(ModeName(4), "JavaScript");
  EXPECT_EQ(ModeCommands().size(), 13u);
}

TEST(HighlightCommands, ModeAutoDetectToggles) {
  KlTest::TempDataFolder folder;
  EXPECT_TRUE(ModeAutoDetect());
  EXPECT_EQ(ToggleModeAutoDetect(), 0);
  EXPECT_FALSE(ModeAutoDetect());
  EXPECT_EQ(ToggleModeAutoDetect(), 1);
  // The default of -1 is neither switch state, so a toggle that stored nothing fails here.
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "EDITOR", "ModeAutoDetect", -1), 1);
}

TEST(HighlightCommands, ModifiedCaptionIsSetOnce) {
  const QString marked = ModifiedCaption("Kestline5 - index.html", "index.html");
  EXPECT_EQ(marked, "Kestline5 - index.html （更新）");
  // A caption that already carries the mark gives an empty string, not the caption again.
  EXPECT_EQ(ModifiedCaption(marked, "index.html"), QString());
}

}  // namespace
