// The index of a window's named actions and buttons answers what a search of
// the window answers: once the window is built, and after panes are added,
// rebuilt, renamed, moved out or deleted.
#include "mainwindow/menus/NamedObjectIndex.h"

#include "common/TestSupport.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/ToolBars.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Objects without a name all add the same empty string, which is taken out so that only real names
// are looked up.
QSet<QString> NamesIn(const QObject &window) {
  QSet<QString> names;
  for (const QAction *action : window.findChildren<QAction *>()) names << action->objectName();
  for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
    names << button->objectName();
  names.remove(QString());
  return names;
}

template <class T>
QSet<T *> SetOf(const QList<T *> &list) {
  // The order of a list is lost here, and repeated pointers fall together. Mismatches therefore
  // compares the sizes of the lists as well as the sets.
  return QSet<T *>(list.begin(), list.end());
}

// The names whose look-ups differ from a search of the window.
QString Mismatches(TNamedObjectIndex &index, const QObject &window, const QSet<QString> &names) {
  QStringList wrong;
  for (const QString &name : names) {
    const QList<QAction *> actions = index.Actions(name);
    const QList<QAction *> searched = window.findChildren<QAction *>(name);
    if (actions.size() != searched.size() || SetOf(actions) != SetOf(searched))
      wrong << name + QStringLiteral(" (all)");
    // Where several objects share a name, the index has to pick the same one as Qt's own search,
    // not just any of them.
    if (index.FirstAction(name) != window.findChild<QAction *>(name))
      wrong << name + QStringLiteral(" (first action)");
    if (index.FirstButton(name) != window.findChild<QAbstractButton *>(name))
      wrong << name + QStringLiteral(" (first button)");
  }
  return wrong.join(u", ");
}

// The bar makes the action before it has its object name, so a window that holds the bar first
// sees it unnamed.
QAction *AddNamedAction(QToolBar *bar, const QString &name) {
  QAction *action = bar->addAction(name);
  action->setObjectName(name);
  return action;
}

}  // namespace

TEST(NamedObjectIndex, AnswersAsASearchOfTheWindowWhileItsPanesChange) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QApplication::processEvents();
  auto *index = new TNamedObjectIndex(window);
  const QSet<QString> built = NamesIn(window);
  // Guards against a window that was hardly built, for which the comparison below would pass with
  // next to nothing to compare.
  ASSERT_GT(built.size(), 300);
  EXPECT_EQ(Mismatches(*index, window, built).toStdString(), "");

  // Names that several objects bear, at several depths of the window.
  const QSet<QString> shared = {"EditCut", "TagB", "LockRelativeFilesMode", "OutlineModeComments",
                                "LateName", "RenamedLate", "Many7"};
  QWidget *pane = window.OutlineToolBar->parentWidget();
  std::unique_ptr<QToolBar> movedOut;
  // Becomes null if the bar is deleted. The later changes reach the bar made by the first one
  // through it.
  QPointer<QToolBar> late;
  struct TChange {
    const char *What;
    std::function<void()> Apply;
  };
  // The changes run in this order on one window and one index, and some need earlier ones: the
  // renaming, the deleting and the moving out all use the bar made first.
  const TChange changes[] = {
      {"a bar made outside the window and moved into a pane",
       [&] {
         // The bar gets its named children while it is outside the window, so they all enter
         // together with the single setParent call.
         late = new QToolBar;
         AddNamedAction(late, "EditCut");
         AddNamedAction(late, "LateName");
         auto *push = new QPushButton(late);
         push->setObjectName("LockRelativeFilesMode");
         late->setParent(pane);
       }},
      {"a bar built in place, its tool buttons named after they are made",
       [&] {
         // The action and the tool button that shows it end up with the same name, so looking up
         // the first action and the first button must keep the two kinds apart.
         auto *bar = new QToolBar(pane);
         for (const char *name : {"TagB", "OutlineModeComments", "LateName"})
           if (auto *button = qobject_cast<QToolButton *>(
                   bar->widgetForAction(AddNamedAction(bar, QString::fromLatin1(name)))))
             button->setObjectName(QString::fromLatin1(name));
       }},
      {"a direct child of the window taking a name held deeper",
       [&] { (new QAction(&window))->setObjectName("OutlineModeComments"); }},
      {"the custom bar rebuilt",
       [&] {
         TToolBarSources sources;
         sources.FindMenuItem = [&](const QString &name) { return window.FindMenuItem(name); };
         BuildToolBarButtons(window.MainToolBar, {"TagB", "-", "EditCut", "LateName"}, sources);
       }},
      {"actions renamed after the index read them",
       [&] {
         late->actions().first()->setObjectName("RenamedLate");
         auto *unnamed = new QAction(late);
         // This look-up makes the index take in the action while it has no name. The name set on
         // the next line must still be noticed.
         index->FirstAction("EditCut");
         unnamed->setObjectName("EditCut");
       }},
      {"an action and a button deleted",
       [&] {
         // Only the first action of this name goes; others that share it must still be found, and
         // the deleted one must not be returned.
         delete window.findChild<QAction *>("TagB");
         delete late->findChild<QPushButton *>("LockRelativeFilesMode");
       }},
      {"a bar moved out of the window", [&] { movedOut.reset(late); movedOut->setParent(nullptr); }},
      {"more objects made at once than are kept one by one",
       [&] {
         auto *holder = new QObject(pane);
         // 5000 actions share 50 names, 100 to each. Many7 is borne by those numbered 7, 57 and so
         // on up to 4957.
         for (int i = 0; i < 5000; ++i)
           (new QAction(holder))->setObjectName(QStringLiteral("Many%1").arg(i % 50));
       }},
  };
  for (const TChange &change : changes) {
    change.Apply();
    EXPECT_EQ(Mismatches(*index, window, shared).toStdString(), "") << change.What;
  }
  // The names are collected again, because the changes have added and removed some since the first
  // comparison.
  EXPECT_EQ(Mismatches(*index, window, NamesIn(window)).toStdString(), "");
}
