// One rule for the whole window: an item, button or shortcut is enabled only
// while a handler is connected to its command. The walk runs on the real
// window after every connection file has run and the window has been shown.
#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

QString PathOf(const QAction *action) {
  QStringList owners;
  for (QObject *owner : action->associatedObjects()) owners << owner->objectName();
  return owners.join(u',') + u'.' + action->objectName() + QStringLiteral(" \"") + action->text() +
         u'"';
}

// Every action shown in a menu, a menu bar or a tool bar of the window.
QList<QAction *> WindowCommands(TKestline &window) {
  QList<QAction *> actions = window.actions();
  for (QMenu *menu : window.findChildren<QMenu *>()) actions += menu->actions();
  for (QToolBar *bar : window.findChildren<QToolBar *>()) actions += bar->actions();
  actions += window.MainMenu->actions();
  return actions;
}

QStringList EnabledWithoutHandler(TKestline &window) {
  QStringList faults;
  for (QAction *action : WindowCommands(window))
    // A widget placed on a tool bar (a search box) is not a command.
    if (!action->isSeparator() && !qobject_cast<QWidgetAction *>(action) && action->isEnabled() &&
        !window.HasHandler(action))
      faults << PathOf(action);
  return faults;
}

}  // namespace

TEST(EnablingRule, NoEnabledItemOrButtonWithoutAHandler) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(EnabledWithoutHandler(window).join(u'\n').toStdString(), "");
  // Keys reach commands only through the items' shortcuts.
  EXPECT_TRUE(window.findChildren<QShortcut *>().isEmpty());
}

// The menus that set their items' states when they open must not enable a
// command that has no handler (the conversions of the select menu were).
TEST(EnablingRule, OpeningMenusKeepsUnhandledItemsDisabled) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  for (const char *name :
       {"FileMenu", "EditMenu", "SelectMenu", "ShowMenu", "BrowseMenu", "BasePreviewMenu",
        "BasePanelSwitchMenu", "BaseSearchMenu", "BaseHtmlMenu", "BaseCssMenu", "BaseScriptMenu",
        "BaseSettingsMenu", "SaveCharCode", "ReadCharCode", "LineBreakTypeMenu", "FileTabMenu"}) {
    QMenu *menu = window.findChild<QMenu *>(QString::fromLatin1(name));
    ASSERT_TRUE(menu) << name;
    emit menu->aboutToShow();
    EXPECT_EQ(EnabledWithoutHandler(window).join(u'\n').toStdString(), "") << name;
    emit menu->aboutToHide();
  }
}

// A connection file that connects a command later enables the item and every
// button and drop-down item standing for it; until then they stay disabled.
TEST(EnablingRule, ConnectingAHandlerEnablesTheItemAndItsButtons) {
  KlTest::TempDataFolder data;
  TKestline window;
  // Standard tool-bar buttons whose commands are not connected yet (the
  // first still disabled of each list).
  const auto firstDisabled = [&](std::initializer_list<const char *> names) -> QString {
    for (const char *name : names)
      if (QAction *button = window.findChild<QAction *>(QString::fromLatin1(name));
          button && !button->isEnabled())
        return QString::fromLatin1(name);
    return {};
  };
  const QString buttonName = firstDisabled({"BaseShowPreview", "BaseInsertImage", "BaseScripting"});
  ASSERT_FALSE(buttonName.isEmpty());
  QAction *button = window.BaseToolBar->findChild<QAction *>(buttonName);
  const QString command = CommandOf(button);
  QAction *item = window.FindMenuItem(command);
  ASSERT_TRUE(item) << command.toStdString();
  ASSERT_FALSE(item->isEnabled());
  int runs = 0;
  window.ConnectMenuItem(command, [&runs] { ++runs; });
  EXPECT_TRUE(item->isEnabled());
  EXPECT_TRUE(button->isEnabled());
  button->trigger();
  item->trigger();
  EXPECT_EQ(runs, 2);

  // A button that is a command of its own is connected by its name.
  // Every such button of the window is connected by now: one of the test's.
  auto *own = new QAction(window.BaseToolBar);
  own->setObjectName(QStringLiteral("TestOwnCommandButton"));
  window.BaseToolBar->addAction(own);
  window.SetCommandEnabled(own, true);
  EXPECT_FALSE(own->isEnabled());
  window.ConnectMenuItem(own->objectName(), [&runs] { ++runs; });
  EXPECT_TRUE(own->isEnabled());
  own->trigger();
  EXPECT_EQ(runs, 3);
}

// Items named after a command that come after the window has shown (a menu
// added to the menu bar, a bar made outside and moved into a pane, a button
// named after it was made; the buttons run the command of their own name, as
// those of the custom bars do) are enabled when the command connects; the
// item connected is the one a search of the window finds, and its key runs it.
TEST(EnablingRule, ItemsAddedAfterStartAreEnabledWhenTheirCommandConnects) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const QString command = QStringLiteral("LateTestCommand");
  QMenu *menu = window.MainMenu->addMenu(QStringLiteral("後"));
  QAction *item = menu->addAction(QStringLiteral("後の命令"));
  item->setObjectName(command);
  auto *bar = new QToolBar;
  QAction *button = bar->addAction(QStringLiteral("後"));
  button->setObjectName(command);
  SetCommandOf(button, command);
  bar->setParent(window.OutlineToolBar->parentWidget());
  auto *renamed = new QAction(window.BaseToolBar);
  SetCommandOf(renamed, command);
  window.BaseToolBar->addAction(renamed);
  EXPECT_EQ(window.FindMenuItem(QStringLiteral("NoSuchItem")), nullptr);
  renamed->setObjectName(command);
  for (QAction *action : {item, button, renamed}) action->setEnabled(false);

  int runs = 0;
  QAction *connected = window.ConnectMenuItem(command, [&runs] { ++runs; });
  EXPECT_EQ(connected, window.findChild<QAction *>(command));
  for (QAction *action : {item, button, renamed}) EXPECT_TRUE(action->isEnabled());
  connected->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9));
  // The key is pressed in the editor of an open page: outside it a page
  // command's key belongs to the focused control.
  const QString page = data.FilePath(QStringLiteral("page.html"));
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  window.OpenFile(page, 2);
  window.Memo->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window.Memo);
  QTest::keyClick(window.Memo, Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(runs, 1);
}
