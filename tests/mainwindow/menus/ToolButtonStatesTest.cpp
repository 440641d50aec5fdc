#include "mainwindow/menus/ToolButtonStates.h"

#include "common/CountedClipboardText.h"
#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

TToolButtonState StateOf(const char *command, const TToolButtonContext &context) {
  TToolButtonState state;
  EXPECT_TRUE(ToolButtonStateOf(QString::fromLatin1(command), context, state)) << command;
  return state;
}

QAction *Button(const TKestline &window, int index) {
  return window.MainToolBar->actions().at(index);
}

// Clipboard contents that count how often their text is fetched, as another
// program holding the clipboard would have to send it over.

}  // namespace

TEST(ToolButtonStates, SelectionDecidesTheEditButtons) {
  struct TCase {
    const char *Command;
    bool EnabledWithSelection;
  };
  const TCase cases[] = {
      {"EditCut", true},
      {"EditCopy", true},
      {"DeleteSelText", true},
      {"BoxSelectionMode", true},
      {"RefreshTagFormatInSelection", true},
      {"DeleteAllTagsInSelection", true},
      {"DeleteWord", false},
      {"SelectLineUnderPos", false},
      {"SelectWordUnderPos", false},
  };
  for (const bool selection : {true, false}) {
    TToolButtonContext context;
    context.HasSelection = selection;
    for (const TCase &c : cases) {
      const TToolButtonState state = StateOf(c.Command, context);
      EXPECT_TRUE(state.SetsEnabled && !state.SetsDown) << c.Command;
      EXPECT_EQ(state.Enabled, selection == c.EnabledWithSelection) << c.Command;
    }
  }
}

TEST(ToolButtonStates, OtherSourcesOfState) {
  TToolButtonContext context;
  context.CanUndo = true;
  context.LeftPanelVisible = true;
  context.WordWrap = true;
  context.CanGoForwardFolder = true;
  context.LastSearchTextEmpty = false;
  EXPECT_TRUE(StateOf("EditUndo", context).Enabled);
  EXPECT_FALSE(StateOf("EditRedo", context).Enabled);
  EXPECT_TRUE(StateOf("ShowLeftPanel", context).SetsDown);
  EXPECT_TRUE(StateOf("ShowLeftPanel", context).Down);
  EXPECT_FALSE(StateOf("ShowToolPanel", context).Down);
  EXPECT_FALSE(StateOf("ShowPictureExplorer", context).Down);
  EXPECT_TRUE(StateOf("EnableWordWrap", context).Down);
  EXPECT_FALSE(StateOf("BackDir", context).Enabled);
  EXPECT_TRUE(StateOf("NextDir", context).Enabled);
  EXPECT_TRUE(StateOf("FindToBottom", context).Enabled);
  EXPECT_TRUE(StateOf("FindToTop", context).Enabled);
  TToolButtonState state;
  EXPECT_FALSE(ToolButtonStateOf("TagB", context, state));
  EXPECT_FALSE(ToolButtonStateOf("", context, state));
}

TEST(ToolButtonStates, PasteReadsTheClipboardOnlyWhenAsked) {
  int reads = 0;
  TToolButtonContext context;
  context.ClipboardHasText = [&] {
    ++reads;
    return true;
  };
  EXPECT_TRUE(StateOf("EditPaste", context).Enabled);
  EXPECT_EQ(reads, 1);
  context.InspectorWritingBack = true;
  const TToolButtonState state = StateOf("EditPaste", context);
  EXPECT_FALSE(state.SetsEnabled || state.SetsDown);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(OutlineModeButtonName(3), "OutlineModeHtml5Outline");
  EXPECT_EQ(OutlineModeButtonName(6), "");
}

// The window's bar: a command listed twice gets one state on both buttons; a
// selection made and cleared flips the selection buttons.
TEST(ToolButtonStates, ButtonsOfTheMainBarFollowTheEditor) {
  KlTest::TempDataFolder data;
  QStringList entries{"EditCut", "DeleteWord", "EditCut", "EditPaste"};
  Settings().WriteIniList("Kestline.ini", "MAINTOOLBAR", entries, 10);
  TKestline window;
  TNotePad *editor = window.MainEditor();
  ASSERT_NE(editor, nullptr);
  editor->SetText(QStringLiteral("<p>選択</p>"));
  editor->SetSelectionStart(3);
  editor->SetSelectionLength(2);
  QApplication::clipboard()->setText(QStringLiteral("x"));
  window.UpdateToolButtonStates();
  EXPECT_TRUE(Button(window, 0)->isEnabled());
  EXPECT_FALSE(Button(window, 1)->isEnabled());
  EXPECT_TRUE(Button(window, 2)->isEnabled());
  EXPECT_TRUE(Button(window, 3)->isEnabled());
  editor->SetSelectionLength(0);
  QApplication::clipboard()->clear();
  window.UpdateToolButtonStates();
  EXPECT_FALSE(Button(window, 0)->isEnabled());
  EXPECT_TRUE(Button(window, 1)->isEnabled());
  EXPECT_FALSE(Button(window, 2)->isEnabled());
  EXPECT_FALSE(Button(window, 3)->isEnabled());
}

// The paste button is enabled from the clipboard's formats: a clipboard
// holding megabytes is not fetched and converted at the first key after it
// changed, which made a long paste fetch its text twice.
TEST(ToolButtonStates, ThePasteButtonNeverFetchesTheClipboardsText) {
  KlTest::TempDataFolder data;
  QStringList entries{"EditPaste"};
  Settings().WriteIniList("Kestline.ini", "MAINTOOLBAR", entries, 10);
  TKestline window;
  int fetches = 0;
  QApplication::clipboard()->setMimeData(new TCountedText(fetches));
  // The clipboard history takes the new text as the clipboard changes.
  fetches = 0;
  window.UpdateToolButtonStates();
  EXPECT_TRUE(Button(window, 0)->isEnabled());
  EXPECT_EQ(fetches, 0);
  QApplication::clipboard()->clear();
  window.UpdateToolButtonStates();
  EXPECT_FALSE(Button(window, 0)->isEnabled());
}

// The history reads the clipboard's text as the clipboard changes; the edit
// menu and a paste take that text instead of having the program that holds
// the clipboard send it over again.
TEST(ToolButtonStates, APasteTakesTheTextReadAsTheClipboardChanged) {
  KlTest::TempDataFolder data;
  TKestline window;
  int fetches = 0;
  QApplication::clipboard()->setMimeData(new TCountedText(fetches));
  EXPECT_EQ(fetches, 1);
  window.EditMenuClick();
  window.MainEditor()->Paste();
  EXPECT_EQ(window.MainEditor()->Text(), QStringLiteral("pasted"));
  EXPECT_EQ(fetches, 1);
  int laterFetches = 0;
  QApplication::clipboard()->setMimeData(new TCountedText(laterFetches, QStringLiteral(" again")));
  window.MainEditor()->Paste();
  EXPECT_EQ(window.MainEditor()->Text(), QStringLiteral("pasted again"));
  EXPECT_EQ(laterFetches, 1);
  QApplication::clipboard()->clear();
}

TEST(ToolButtonStates, OutlineModeAndLockButtonsOfOtherPanes) {
  KlTest::TempDataFolder data;
  TKestline window;
  std::vector<QAction *> modes;
  for (const char *name : OutlineModeButtonNames) {
    modes.push_back(new QAction(&window));
    modes.back()->setObjectName(QString::fromLatin1(name));
  }
  auto *lock = new QAction(&window);
  lock->setObjectName("LockRelativeFilesMode");
  int mode = 4;
  window.MenuHooks.OutlineMode = [&] { return mode; };
  window.MenuHooks.RelatedFilesLocked = [] { return true; };
  window.UpdateToolButtonStates();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(modes[i]->isChecked(), i == 4) << i;
  EXPECT_TRUE(lock->isChecked());
  mode = 9;
  window.UpdateToolButtonStates();
  for (QAction *button : modes) EXPECT_FALSE(button->isChecked());
}

// In the window as built, each pane button takes the state on the object a
// search by name finds (the action of that name, else the push button),
// wherever in the window it lies, for every mode.
TEST(ToolButtonStates, PaneButtonsOfTheBuiltWindowFollowTheModeAndTheLock) {
  KlTest::TempDataFolder data;
  TKestline window;
  std::vector<std::pair<QString, QObject *>> found;
  for (const char *name : OutlineModeButtonNames) found.push_back({QString::fromLatin1(name), nullptr});
  found.push_back({QStringLiteral("LockRelativeFilesMode"), nullptr});
  for (auto &[name, object] : found) {
    object = window.findChild<QAction *>(name);
    if (!object)
      object = window.findChild<QAbstractButton *>(name);
  }
  ASSERT_NE(found.back().second, nullptr);
  const auto checked = [](QObject *object) {
    if (auto *action = qobject_cast<QAction *>(object))
      return action->isChecked();
    return qobject_cast<QAbstractButton *>(object)->isChecked();
  };
  int mode = 0;
  bool locked = false;
  window.MenuHooks.OutlineMode = [&] { return mode; };
  window.MenuHooks.RelatedFilesLocked = [&] { return locked; };
  for (mode = 0; mode < 7; ++mode) {
    locked = mode % 2 == 0;
    window.UpdateToolButtonStates();
    for (int i = 0; i < 6; ++i)
      if (found[i].second) {
        EXPECT_EQ(checked(found[i].second), i == mode) << mode << " " << found[i].first.toStdString();
      }
    EXPECT_EQ(checked(found.back().second), locked) << mode;
  }
}

// Panes rebuilt after the window has shown their states: the old buttons go,
// new ones come in a new bar (the lock as a push button only), and they follow
// the mode and the lock. A push button of the same name as an action stays as
// it is until the action goes.
TEST(ToolButtonStates, ButtonsOfAPaneRebuiltAfterStartFollowTheModeAndTheLock) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QApplication::processEvents();
  int mode = 1;
  bool locked = false;
  window.MenuHooks.OutlineMode = [&] { return mode; };
  window.MenuHooks.RelatedFilesLocked = [&] { return locked; };
  window.UpdateToolButtonStates();

  QStringList names;
  for (const char *name : OutlineModeButtonNames) names << QString::fromLatin1(name);
  names << QStringLiteral("LockRelativeFilesMode");
  for (const QString &name : names) {
    qDeleteAll(window.findChildren<QAction *>(name));
    qDeleteAll(window.findChildren<QAbstractButton *>(name));
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto *bar = new QToolBar(window.OutlineToolBar->parentWidget());
  std::vector<QAction *> modes;
  for (const QString &name : names.mid(0, 6)) {
    modes.push_back(bar->addAction(name));
    modes.back()->setObjectName(name);
  }
  auto *lock = new QPushButton(bar);
  lock->setObjectName(names.last());
  auto *sameNameAsAction = new QPushButton(bar);
  sameNameAsAction->setObjectName(names[5]);

  for (mode = 0; mode < 7; ++mode) {
    locked = mode % 2 == 1;
    window.UpdateToolButtonStates();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(modes[i]->isChecked(), i == mode) << mode << " " << i;
    EXPECT_EQ(lock->isChecked(), locked) << mode;
    EXPECT_FALSE(sameNameAsAction->isChecked()) << mode;
  }
  delete modes[5];
  mode = 5;
  window.UpdateToolButtonStates();
  EXPECT_TRUE(sameNameAsAction->isChecked());
}
