// The window's own commands on a real window: reloading a tab, the three
// layouts, the preview width kept across a start on a scaled screen, the home
// page command and the file bar's wheel step.
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "mainwindow/CommandsTestSupport.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/MainMenu.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using KlCommandsTest::WriteBytes;

// Runs the tab menu's reload on the tab at `index`.
void ReloadFromTabMenu(TKestline &window, int index) {
  QMenu *menu = window.findChild<QMenu *>(QStringLiteral("FileTabMenu"));
  ASSERT_TRUE(menu);
  SetComponentTag(menu, index);
  QAction *reload = window.FindMenuItem(QStringLiteral("Reopen"));
  ASSERT_TRUE(reload && reload->isEnabled());
  reload->trigger();
}

}  // namespace

// A file changed on disk is read again; unsaved edits are asked about first.
TEST(WindowCommands, ReloadAfterTheFileChangedOnDisk) {
  struct TCase {
    bool Edited;
    int Answer;
    const char *Text;
    size_t Questions;
  };
  const TCase cases[] = {
      {false, IDYES, "second", 0},
      {true, IDNO, "second", 1},
      {true, IDCANCEL, "firstX", 1},
  };
  for (const TCase &c : cases) {
    KlTest::TempDataFolder data;
    TKestline window;
    const QString path = data.FilePath("page.html");
    WriteBytes(path, "first");
    window.OpenFile(path, 2);
    if (c.Edited) {
      window.Memo->SetSelectionStart(5);
      window.Memo->SetSelectedText(QStringLiteral("X"));
      window.AppInfo->GetActiveTab()->Modified = true;
    }
    WriteBytes(path, "second");
    KlTest::MessageBoxAnswers answers(c.Answer);
    ReloadFromTabMenu(window, 0);
    EXPECT_EQ(window.Memo->Text(), QString::fromLatin1(c.Text)) << c.Edited << c.Answer;
    EXPECT_EQ(answers.Requests().size(), c.Questions);
  }
}

// Full mode shows the left and tool panels, coding mode hides them, and
// "hide all" hides the preview too; the first two leave the preview alone.
TEST(WindowCommands, LayoutsOfTheThreePanels) {
  struct TCase {
    const char *Item;
    bool Before[3];  // left panel, tool panel, preview
    bool After[3];
  };
  const TCase cases[] = {
      {"SelLayoutFullMode", {false, false, false}, {true, true, false}},
      {"SelLayoutFullMode", {true, false, true}, {true, true, true}},
      {"SetLayoutToCodingMode", {true, true, true}, {false, false, true}},
      {"SetLayoutToCodingMode", {false, true, false}, {false, false, false}},
      {"A1", {true, true, true}, {false, false, false}},
      {"A1", {false, false, true}, {false, false, false}},
      {"ShowAllTools", {false, false, true}, {true, true, true}},
      {"HideAllTools", {true, true, false}, {false, false, false}},
  };
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QWidget *panels[] = {window.LeftPanel, window.ToolPanel, window.PreviewWholePanel};
  for (const TCase &c : cases) {
    for (int i = 0; i < 3; ++i) panels[i]->setVisible(c.Before[i]);
    QAction *item = window.FindMenuItem(QString::fromLatin1(c.Item));
    ASSERT_TRUE(item && item->isEnabled()) << c.Item;
    item->trigger();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(panels[i]->isVisible(), c.After[i]) << c.Item << " panel " << i;
  }
}

// The width is read scaled to the screen; what is written back must read the
// same, or the preview grows at every start on a scaled screen.
TEST(WindowCommands, PreviewWidthIsWrittenUnscaled) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.DpiScaleX = 1.5;
  window.PreviewWholePanel->resize(300, window.PreviewWholePanel->height());
  window.FormClose();
  EXPECT_EQ(TIniFile(data.FilePath("Kestline.ini")).ReadInteger("BROWSER", "Width", -1), 200);
}

// The home page is a setting, empty by default: the command is disabled
// without it and opens only web addresses.
TEST(WindowCommands, HomePageCommandNeedsAnAddress) {
  struct TCase {
    const char *Address;
    bool Enabled;
  };
  const TCase cases[] = {
      {"", false},
      {"https://kestline.invalid/", true},
      {"file:///etc/passwd", false},
  };
  for (const TCase &c : cases) {
    KlTest::TempDataFolder data;
    TIniFile(data.FilePath("Kestline.ini")).WriteString("Network", "Homepage", c.Address);
    TKestline window;
    EXPECT_EQ(window.FindMenuItem(QStringLiteral("OpenHomepage"))->isEnabled(), c.Enabled)
        << c.Address;
  }
}

// A wheel turn moves the tabs 15 pixels, half the view with Shift.
TEST(WindowCommands, FileBarScrollsByItsOwnStep) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.resize(800, 600);
  window.show();
  for (int i = 0; i < 40; ++i) window.OpenFile(QStringLiteral("0"), 1);
  TFileBar *bar = window.FileBar;
  const auto turn = [bar](int angle, Qt::KeyboardModifiers keys) {
    QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, keys, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
  };
  bar->SetPosition(0);
  turn(-120, Qt::NoModifier);
  EXPECT_EQ(bar->Position(), 15);
  turn(-120, Qt::ShiftModifier);
  EXPECT_EQ(bar->Position(), 15 + window.FileBarScroller->width() / 2);
  turn(120, Qt::NoModifier);
  EXPECT_EQ(bar->Position(), window.FileBarScroller->width() / 2);
}
