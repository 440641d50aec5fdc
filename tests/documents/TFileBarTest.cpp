/*
 * Drives the document tab bar through a fake host: four small files named a to d are opened as
 * tabs, and the tests then move, mark, click, drop, scroll, hide and draw them. The application
 * object owns the tab order and the active tab, and the bar mirrors them as buttons. Presses act
 * through the application or the host's menus, while middle clicks and drops are posted as
 * messages, so a test has to deliver queued events before it reads the log.
 */
#include "documents/TFileBar.h"

#include "AppInfoTestSupport.h"
#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

using namespace KlDocumentsTest;

namespace {

// Records the private messages the bar posts to the main window.
class TMessageLog : public QObject {
 public:
  bool event(QEvent *event) override {
    // The type check has to come first, because the static_cast below does not verify what the
    // event really is.
    if (event->type() != TPrivateMessageEvent::EventType())
      return QObject::event(event);
    const auto *message = static_cast<TPrivateMessageEvent *>(event);
    Messages.push_back({message->Message(), int(message->LParam())});
    return true;
  }
  std::vector<std::pair<unsigned, int>> Messages;
};

// Passes its own log off as the main window, so messages the bar posts are recorded instead of
// carried out.
class TReceivingHost : public TFakeHost {
 public:
  QObject *MessageReceiver() override { return &Log; }
  TMessageLog Log;
};

class TFileBarTest : public ::testing::Test {
 protected:
  TFileBarTest() : App(Host) {
    App.SetDataFolder(FData.Path());
    App.CreateFolders();
    // Has to be written before LoadSettings reads it. The tests count on a, b, c and d standing at
    // indexes 0 to 3.
    Settings().WriteIniInteger(u"Kestline.ini"_qs, u"FILEBAR"_qs, u"FileTabOpenAt"_qs, 1);
    App.LoadSettings();
    for (const char *name : {"a", "b", "c", "d"})
      App.OpenFile(WriteBytes(FData.FilePath(QString::fromLatin1(name)), name), omOpenOrActivate, 0, true);
  }
  TFileBar &Bar() { return *Host.FileBar(); }
  QString Order() const {
    QStringList captions;
    for (const auto &tab : App.Tabs)
      captions << tab->Caption;
    return captions.join(u',');
  }
  QString Active() { return App.GetActiveTab() ? App.GetActiveTab()->Caption : u"-"_qs; }
  // Left is measured along the whole row of buttons, so the scroll position is taken off to get a
  // point in the widget: Left 200, position 150 and x 30 give 80.
  QPoint InButton(int index, int x) { return {Bar().Button(index)->Left - Bar().Position() + x, 5}; }
  // The constructor has already written these files, so this switches to the tab if it is open and
  // opens the file again if it was closed.
  void Activate(const char *name) {
    App.OpenFile(FData.FilePath(QString::fromLatin1(name)), omOpenOrActivate, 0, true);
  }

  // Members are destroyed in reverse order: the application goes before the host it refers to, and
  // the data folder goes last.
  KlTest::TempDataFolder FData;
  TReceivingHost Host;
  TAppInfo App;
};

TEST_F(TFileBarTest, MoveTabToLandsBeforeTheTargetsTab) {
  // The target is a gap counted while the tab is still in the row. Moving a to 2 puts it before c,
  // and 4 is the gap after the last tab. For b, gaps 1 and 2 are the two sides of its own place.
  const struct {
    const char *active;
    int target;
    const char16_t *order;
  } cases[] = {
      {"a", 2, u"b,a,c,d"}, {"a", 4, u"b,c,d,a"}, {"d", 0, u"d,a,b,c"},
      {"b", 1, u"a,b,c,d"}, {"b", 2, u"a,b,c,d"},  // its own place: no change
  };
  for (const auto &c : cases) {
    App.RebuildFileBar();
    // Each case starts from a,b,c,d again. Sorting Tabs directly bypasses the bar, so the buttons
    // are rebuilt afterwards.
    std::sort(App.Tabs.begin(), App.Tabs.end(), [](const auto &x, const auto &y) { return x->Caption < y->Caption; });
    App.RebuildFileBar();
    Activate(c.active);
    App.MoveTabTo(App.GetActiveTab(), c.target);
    EXPECT_EQ(Order(), QString::fromUtf16(c.order)) << c.active << c.target;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Bar().Button(i)->Caption, App.GetTabAt(i)->Caption);
  }
  // The first tab has nowhere to go on the left, so the order stays.
  App.MoveTabLeft(App.GetTabAt(0));
  EXPECT_EQ(Order(), u"a,b,c,d"_qs);
  App.MoveTabRight(App.GetTabAt(0));
  EXPECT_EQ(Order(), u"b,a,c,d"_qs);
}

TEST_F(TFileBarTest, KeyboardSwitchingWraps) {
  Activate("a");
  // Marking starts from the active tab: from a at 0 it steps back past the start to d at 3, then
  // forward to 0 and on to b at 1. The active tab changes only when the mark is activated, which
  // also clears it.
  App.MarkPreviousTab();
  EXPECT_EQ(Bar().IndexOfButton(App.GetMarkedButton()), 3);
  App.MarkNextTab();
  EXPECT_EQ(Bar().IndexOfButton(App.GetMarkedButton()), 0);
  App.MarkNextTab();
  App.ActivateMarkedTab();
  EXPECT_EQ(Active(), u"b"_qs);
  EXPECT_EQ(App.GetMarkedButton(), nullptr);
  App.ActivatePreviousTab();
  App.ActivatePreviousTab();
  EXPECT_EQ(Active(), u"d"_qs);
  App.ActivateNextTab();
  EXPECT_EQ(Active(), u"a"_qs);

  // With a single tab left there is no other to mark.
  App.CloseOtherTabs(App.GetActiveTab()->Id, true);
  App.MarkNextTab();
  EXPECT_EQ(App.GetMarkedButton(), nullptr);
}

TEST_F(TFileBarTest, MouseOnTheButtons) {
  Activate("a");
  // A left click beside the icon activates; on the icon it opens the tab menu.
  Bar().ButtonMouseDown(2, Qt::LeftButton, InButton(2, 10));
  // Offset 10 falls on the icon and 30 beside it, so this click opens the menu for c while a stays
  // active.
  Bar().ButtonMouseUp(2, Qt::LeftButton, InButton(2, 10));
  EXPECT_EQ(Active(), u"a"_qs);
  EXPECT_EQ(Host.MenuPopups, QStringList({u"tab:2"_qs}));
  Bar().ButtonMouseDown(2, Qt::LeftButton, InButton(2, 30));
  Bar().ButtonMouseUp(2, Qt::LeftButton, InButton(2, 30));
  EXPECT_EQ(Active(), u"c"_qs);
  Bar().ButtonMouseDown(1, Qt::RightButton, InButton(1, 30));
  EXPECT_EQ(Host.MenuPopups.last(), u"bar:1"_qs);
  EXPECT_EQ(App.GetMarkedButton(), nullptr);

  // A middle click asks the main window to close; a drop asks it to move.
  QCoreApplication::sendPostedEvents(&Host.Log);
  // Messages posted so far were just delivered into the log; dropping them leaves those from the
  // presses and drops below.
  Host.Log.Messages.clear();
  Bar().ButtonMouseDown(3, Qt::MiddleButton, InButton(3, 30));
  const int width = Bar().Button(1)->Width;
  // The half of the button under the drop picks the gap: with a width of 100, x 49 gives gap 1,
  // before the button, and x 50 gives gap 2, after it.
  Bar().ButtonDrop(2, 1, InButton(1, width / 2 - 1));
  Bar().ButtonDrop(2, 1, InButton(1, width / 2));
  Bar().ButtonDrop(2, 2, InButton(2, 1));  // onto itself: nothing
  QCoreApplication::sendPostedEvents(&Host.Log);
  const std::vector<std::pair<unsigned, int>> expected{{UM_CLOSETAB, 3}, {UM_MOVETAB, 1}, {UM_MOVETAB, 2}};
  EXPECT_EQ(Host.Log.Messages, expected);
}

TEST_F(TFileBarTest, ScrollsATabIntoView) {
  for (int i = 0; i < 30; ++i)
    App.OpenFile(WriteBytes(FData.FilePath(u"file%1.html"_qs.arg(i)), "x"), omOpenInBackground, 0, true);
  Bar().resize(300, 24);
  const TTabItem *last = App.GetTabAt(App.TabCount() - 1);
  const TFileBarButton *button = App.GetTabButton(last);
  App.ScrollToTab(last);
  // A tab beyond the right edge is scrolled just far enough for its right side to meet the bar's:
  // Left 3300 and width 100 give 3100. One beyond the left edge is aligned by its left side.
  EXPECT_EQ(Bar().Position(), button->Left + button->Width - 300);
  App.ScrollToTab(App.GetTabAt(3));
  EXPECT_EQ(Bar().Position(), App.GetTabButton(App.GetTabAt(3))->Left);
  // A tab already in view leaves the position alone.
  const int position = Bar().Position();
  App.ScrollToTab(App.GetTabAt(4));
  EXPECT_EQ(Bar().Position(), position);
}

TEST_F(TFileBarTest, AutoHideWithOneTab) {
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"FILEBAR"_qs, u"AutoHide"_qs, 1);
  App.LoadSettings();
  App.CloseAllTabs(true, true);
  App.UpdateFileBarVisibility();
  EXPECT_FALSE(Host.FileBarVisible);
  Activate("a");
  // The bar must reappear through opening files alone, without another call to
  // UpdateFileBarVisibility.
  App.OpenFile(FData.FilePath(u"b"_qs), omOpenOrActivate, 0, true);
  EXPECT_TRUE(Host.FileBarVisible);
}

TEST_F(TFileBarTest, DrawsInTheThemeColours) {
  Activate("a");
  App.GetTabAt(1)->Modified = true;
  Bar().resize(600, 24);
  QImage image(Bar().size(), QImage::Format_RGB32);
  Bar().render(&image);
  // Samples near the button's right end and top, away from the icon, to hit plain background.
  const auto backAt = [&](int index) { return image.pixelColor(InButton(index, Bar().Button(index)->Width - 4).x(), 2); };
  EXPECT_EQ(backAt(0), App.ThemeData.TabActive.BackColor);
  // b and c lie in the active document's folder.
  EXPECT_EQ(backAt(1), App.ThemeData.TabGrouped.BackColor);
  // The edited tab is underlined in the edited colour.
  const TFileBarButton &b = *Bar().Button(1);
  // Row 23 is the bottom row of the 24-pixel bar, where the underline is drawn.
  EXPECT_EQ(image.pixelColor(b.Left + b.Width / 2, 23), App.ThemeData.TabEdited.FontColor);
}

TEST_F(TFileBarTest, OpenAndClosedFileMenus) {
  Activate("b");
  QMenu open;
  App.FillOpenTabsMenu(&open);
  ASSERT_EQ(open.actions().size(), 4);
  // The active tab's own entry is disabled.
  EXPECT_FALSE(open.actions()[1]->isEnabled());
  open.actions()[3]->trigger();
  EXPECT_EQ(Active(), u"d"_qs);

  App.CloseTab(App.FindTabByPath(FData.FilePath(u"a"_qs))->Id, true, true);
  // c is deleted before its tab closes, so its entry, first as the latest closed, is disabled,
  // while a can still be reopened.
  QFile::remove(FData.FilePath(u"c"_qs));
  App.CloseTab(App.FindTabByPath(FData.FilePath(u"c"_qs))->Id, true, true);
  QMenu closed;
  App.FillClosedFilesMenu(&closed);
  ASSERT_EQ(closed.actions().size(), 2);
  EXPECT_EQ(closed.actions()[0]->text(), u"&0　"_qs + FData.FilePath(u"c"_qs));
  EXPECT_FALSE(closed.actions()[0]->isEnabled());
  closed.actions()[1]->trigger();
  EXPECT_EQ(Active(), u"a"_qs);
  QMenu none;
  App.ClosedFiles.clear();
  App.FillClosedFilesMenu(&none);
  EXPECT_EQ(none.actions()[0]->text(), u"（なし）"_qs);
}

// A tab and a folder named in Shift_JIS bytes, which are no UTF-8, show
// readably in the open-tabs and folder-history menus.
TEST_F(TFileBarTest, MenusShowNamesInOtherBytesReadably) {
  const KlTest::TShiftJisFolder site(FData.Path());
  const QString page = site.Path() + NativePath::FromNative("/raw\xff.html");
  KlTest::WriteFile(page, "x");
  App.OpenFile(page, omOpenOrActivate, 0, true);
  QMenu open;
  App.FillOpenTabsMenu(&open);
  const QAction *tab = open.actions().back();
  EXPECT_EQ(tab->text(), NativePath::ShownInLine(QFileInfo(page).fileName()));
  EXPECT_EQ(tab->toolTip(), NativePath::ShownInLine(page));
  // The folder pushed last is the current one, so the back menu begins with the one before it.
  App.PushFolderHistory(site.Path());
  App.PushFolderHistory(FData.Path());
  App.FillBackFolderMenu();
  ASSERT_FALSE(App.BackFolderMenu->actions().isEmpty());
  EXPECT_EQ(App.BackFolderMenu->actions()[0]->text(), u" &0　"_qs + NativePath::ShownInLine(site.Path()));
}

}  // namespace
