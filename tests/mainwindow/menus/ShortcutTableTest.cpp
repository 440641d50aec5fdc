/*
 * Checks the path of a menu shortcut from an integer code to the key on a menu item. The first two
 * tests call the conversion and the default table directly; the others build a whole window and
 * read the keys back by item name. Overrides have to be in scut.dat before the window is
 * constructed, because the items are expected to carry their final keys right afterwards.
 */
#include "mainwindow/menus/ShortcutTable.h"

#include "common/TestSupport.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A missing item is reported here and then reads as an empty sequence. Without that report a
// misspelt name would pass the isEmpty() checks below.
QKeySequence ShortcutOf(const TKestline &window, const char *name) {
  const QAction *item = window.FindMenuItem(QString::fromLatin1(name));
  EXPECT_NE(item, nullptr) << name;
  return item ? item->shortcut() : QKeySequence();
}

}  // namespace

// A code is a virtual key in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for
// Alt. 24656 is 0x6050, so Ctrl, Shift and 0x50, the P key.
TEST(ShortcutTable, CodesAndKeySequences) {
  struct TCase {
    int Code;
    const char *Sequence;
  };
  const TCase cases[] = {
      {16462, "Ctrl+N"},     {24656, "Ctrl+Shift+P"},
      {49239, "Ctrl+Alt+W"}, {24585, "Ctrl+Shift+Tab"},
      {16393, "Ctrl+Tab"},   {8205, "Shift+Return"},
      {112, "F1"},           {121, "F10"},
      {32807, "Alt+Right"},  {32805, "Alt+Left"},
      {16432, "Ctrl+0"},     {0x2E, "Del"},
  };
  for (const TCase &c : cases) {
    const QKeySequence sequence = ShortcutCode::ToKeySequence(c.Code);
    EXPECT_EQ(sequence, QKeySequence(QString::fromLatin1(c.Sequence))) << c.Code;
    EXPECT_EQ(ShortcutCode::FromKeySequence(sequence), c.Code) << c.Sequence;
  }
  // No key, an unknown virtual key, codes out of range, several keys.
  EXPECT_TRUE(ShortcutCode::ToKeySequence(0).isEmpty());
  EXPECT_TRUE(ShortcutCode::ToKeySequence(0x4000 | 0xFF).isEmpty());
  EXPECT_TRUE(ShortcutCode::ToKeySequence(-5).isEmpty());
  // The low 16 bits alone are 0x0041, the plain A key, so the range must be tested on the whole
  // int.
  EXPECT_TRUE(ShortcutCode::ToKeySequence(0x10041).isEmpty());
  EXPECT_EQ(ShortcutCode::FromKeySequence(QKeySequence(QStringLiteral("Ctrl+K, Ctrl+D"))), 0);
  // Shift+Tab as the keyboard reports it.
  EXPECT_EQ(ShortcutCode::FromKeySequence(QKeySequence(Qt::CTRL | Qt::Key_Backtab)), 24585);
}

TEST(ShortcutTable, DefaultTableComparesNamesExactly) {
  EXPECT_EQ(TKestline::GetDefaultShortcut("SaveAll"), 24656);
  EXPECT_EQ(TKestline::GetDefaultShortcut("CloseNearTag"), 16465);
  EXPECT_EQ(TKestline::GetDefaultShortcut("closeneartag"), 0);
  EXPECT_EQ(TKestline::GetDefaultShortcut("DoZenNextEditPoint"), 0);
  EXPECT_EQ(TKestline::GetDefaultShortcut(""), 0);
}

TEST(ShortcutTable, WithoutScutDatEveryItemHasItsDefault) {
  KlTest::TempDataFolder data;
  TKestline window;
  EXPECT_EQ(ShortcutOf(window, "SaveAll"), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
  EXPECT_EQ(ShortcutOf(window, "CloseNearTag"), QKeySequence(QStringLiteral("Ctrl+Q")));
  EXPECT_EQ(ShortcutOf(window, "ChangeCurrentDir"), QKeySequence(QStringLiteral("F8")));
  EXPECT_EQ(ShortcutOf(window, "TagBR"), QKeySequence(QStringLiteral("Shift+Return")));
  EXPECT_TRUE(ShortcutOf(window, "DoZenNextEditPoint").isEmpty());
  EXPECT_TRUE(ShortcutOf(window, "About").isEmpty());
}

// The user's table replaces defaults, may remove them or give one key twice,
// reaches the help menu, and does not reach the editor modes or the special
// characters.
TEST(ShortcutTable, ScutDatOverridesWhereTheTableReaches) {
  KlTest::TempDataFolder data;
  TIniFile table(data.FilePath("scut.dat"));
  // A stored 0 takes the default Ctrl+B away, unlike leaving the entry out.
  table.WriteInteger("SHORTCUT", "TagB", 0);
  // 115 is 0x73, F4, which DoZenUpdateImageSize has without an entry here; both items keep it.
  table.WriteInteger("SHORTCUT", "FindNext", 115);
  // 16456 is 0x4048, Ctrl+H. The editor mode must ignore it, while About on the next line takes
  // it.
  table.WriteInteger("SHORTCUT", "ModeHtml", 16456);
  table.WriteInteger("SHORTCUT", "About", 16456);
  table.WriteInteger("SHORTCUT", "ZenCoding", 16474);
  table.WriteString("SHORTCUT", "AddSave", "Ctrl+S");
  TKestline window;
  EXPECT_TRUE(ShortcutOf(window, "TagB").isEmpty());
  EXPECT_EQ(ShortcutOf(window, "FindNext"), QKeySequence(QStringLiteral("F4")));
  EXPECT_EQ(ShortcutOf(window, "DoZenUpdateImageSize"), QKeySequence(QStringLiteral("F4")));
  EXPECT_TRUE(ShortcutOf(window, "ModeHtml").isEmpty());
  EXPECT_EQ(ShortcutOf(window, "About"), QKeySequence(QStringLiteral("Ctrl+H")));
  // A sub-menu header named in the table gets the key too.
  EXPECT_EQ(ShortcutOf(window, "ZenCoding"), QKeySequence(QStringLiteral("Ctrl+Z")));
  // A value that is not a number reads as the default.
  EXPECT_EQ(ShortcutOf(window, "AddSave"), QKeySequence(QStringLiteral("Ctrl+S")));
}

TEST(ShortcutTable, ScutDatWithoutShortcutSectionGivesDefaults) {
  KlTest::TempDataFolder data;
  // The file exists but holds only a foreign section, so its TagB=0 must not remove Ctrl+B.
  TIniFile(data.FilePath("scut.dat")).WriteInteger("OTHER", "TagB", 0);
  TKestline window;
  EXPECT_EQ(ShortcutOf(window, "TagB"), QKeySequence(QStringLiteral("Ctrl+B")));
  EXPECT_EQ(ShortcutOf(window, "SelectTagUnderCaret"), QKeySequence(QStringLiteral("Ctrl+T")));
}
