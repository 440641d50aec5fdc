/*
 * Checks the highlight mode helpers by value, without opening a window: which menu item names a
 * mode number maps to, how the auto-detect switch is stored, and when a window caption gains its
 * modified mark.
 */
#include "mainwindow/commands/HighlightCommands.h"

#include "mainwindow/CommandsTestSupport.h"

using namespace HighlightCommands;
using namespace KlCommandsTest;

namespace {

TEST(HighlightCommands, ModeItemsAndStatusTexts) {
  struct TCase {
    int Mode;
    const char *Main;
    const char *Popup;
  } cases[] = {
      {0, "ModeDefault", "ModeDefaultMenu"},
      {1, "ModeHtml", "ModeHtmlMenu"},
      {4, "ModeJavaScript", "ModeJavaScriptMenu"},
      {11, "ModeVisualBasic", "ModeVisualBasicMenu"},
      {12, "ModeCss", "ModeCssMenu"},
      // The batch and UWSC modes have no item of their own.
      {13, "ModeDefault", "ModeDefaultMenu"},
      {14, "ModeDefault", "ModeDefaultMenu"},
      {15, "", ""},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(MainItemForMode(c.Mode), QString::fromLatin1(c.Main)) << c.Mode;
    EXPECT_EQ(PopupItemForMode(c.Mode), QString::fromLatin1(c.Popup)) << c.Mode;
  }
  // The mode number can override the name passed in: 4 turns "JavaScript" into "JS", while 11
  // leaves "VB" as it is.
  EXPECT_EQ(ModeStatusText(4, "JavaScript"), "JS");
  EXPECT_EQ(ModeStatusText(11, "VB"), "VB");
  EXPECT_EQ(ModeCommands().size(), 13u);
}

TEST(HighlightCommands, ModeAutoDetectToggles) {
  KlTest::TempDataFolder folder;
  EXPECT_TRUE(ModeAutoDetect());
  // The toggle returns the new state as 0 or 1, so the first call, starting from on, gives 0.
  EXPECT_EQ(ToggleModeAutoDetect(), 0);
  EXPECT_FALSE(ModeAutoDetect());
  EXPECT_EQ(ToggleModeAutoDetect(), 1);
  // The fallback of -1 is neither state, so a key that was never written fails here instead of
  // passing as on.
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "EDITOR", "ModeAutoDetect", -1), 1);
}

TEST(HighlightCommands, ModifiedCaptionIsSetOnce) {
  const QString marked = ModifiedCaption("Kestline5 - index.html", "index.html");
  EXPECT_EQ(marked, "Kestline5 - index.html （更新）");
  // An empty result means the caption already carries the mark, so it must not be taken as a
  // caption to show.
  EXPECT_EQ(ModifiedCaption(marked, "index.html"), QString());
}

}  // namespace
