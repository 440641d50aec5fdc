#include "mainwindow/commands/ShortcutScope.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace {

// The key as a shortcut would see it: Shift+Tab arrives as Backtab.
QKeySequence SequenceOf(const QKeyEvent &key) {
  int code = key.key();
  Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (code == Qt::Key_Backtab) {
    code = Qt::Key_Tab;
    modifiers |= Qt::ShiftModifier;
  }
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(code)));
}

bool LivesIn(const QObject *object, const QObject *owner) {
  for (const QObject *o = object; o; o = o->parent())
    if (o == owner)
      return true;
  return false;
}

bool AnyMatches(const QList<QKeySequence> &shortcuts, const QKeySequence &key) {
  for (const QKeySequence &shortcut : shortcuts)
    if (shortcut.matches(key) == QKeySequence::ExactMatch)
      return true;
  return false;
}

// A shortcut bound to a widget (and its children) is that control's own key:
// Qt lets it act only while the focus is there.
bool BoundToWidget(Qt::ShortcutContext context) {
  return context == Qt::WidgetShortcut || context == Qt::WidgetWithChildrenShortcut;
}

// Alt and a letter opens the menu of the main menu bar that has it as its
// access key.
bool MenuBarAccessKey(const QWidget *mainWindow, const QKeyEvent &key) {
  if (key.modifiers() != Qt::AltModifier || key.text().isEmpty())
    return false;
  const auto *window = qobject_cast<const QMainWindow *>(mainWindow);
  const QMenuBar *bar = window ? window->menuBar() : nullptr;
  if (!bar)
    return false;
  const QString access = u'&' + key.text().left(1);
  for (const QAction *menu : bar->actions())
    if (menu->isVisible() && menu->text().contains(access, Qt::CaseInsensitive))
      return true;
  return false;
}

// The main menu's top-level menu that holds the item, at any depth.
const QMenu *TopMenuOf(const QAction &item) {
  for (const QObject *o = item.parent(); o; o = o->parent())
    if (const auto *menu = qobject_cast<const QMenu *>(o);
        menu && qobject_cast<const QMenuBar *>(menu->parent()))
      return menu;
  return nullptr;
}

// Which of the main window's shortcuts would take a key typed outside the
// editor, and whether one of them is a command on the page.
struct TTakers {
  bool Any = false;
  bool PageCommand = false;
};

TTakers MainWindowTakers(const QWidget *mainWindow, const QWidget *focusWindow,
                         const QKeySequence &sequence) {
  // A tool window's own actions are its keys, not the main window's.
  const QWidget *own = focusWindow != mainWindow ? focusWindow : nullptr;
  TTakers takers;
  for (const QAction *action : mainWindow->findChildren<QAction *>()) {
    if (BoundToWidget(action->shortcutContext()) || (own && LivesIn(action, own)) ||
        !AnyMatches(action->shortcuts(), sequence))
      continue;
    takers.Any = true;
    takers.PageCommand = takers.PageCommand || !TShortcutScope::ChangesNoText(*action);
  }
  for (const QShortcut *shortcut : mainWindow->findChildren<QShortcut *>()) {
    if (BoundToWidget(shortcut->context()) || (own && LivesIn(shortcut, own)) ||
        !AnyMatches(shortcut->keys(), sequence))
      continue;
    takers.Any = true;
    takers.PageCommand = true;
  }
  return takers;
}

bool IsPaneOf(const QWidget *window, const QWidget *mainWindow) {
  return window == mainWindow ||
         (qobject_cast<const QDockWidget *>(window) && LivesIn(window, mainWindow));
}

}  // namespace

TShortcutScope::TShortcutScope(QWidget *mainWindow, QWidget *editor)
    : QObject(mainWindow), FMainWindow(mainWindow), FEditor(editor) {
  qApp->installEventFilter(this);
}

TShortcutScope::~TShortcutScope() {
  qApp->removeEventFilter(this);
}

bool TShortcutScope::IsOwnKeyWindow(const QWidget *focusWindow, const QWidget *mainWindow) {
  if (!focusWindow || focusWindow == mainWindow)
    return false;
  if (qobject_cast<const QDockWidget *>(focusWindow))
    return false;
  // Only a tool window is given its parent's shortcuts; dialogs and other
  // windows never see them.
  return focusWindow->windowType() == Qt::Tool;
}

bool TShortcutScope::ChangesNoText(const QAction &command) {
  // Tool commands that only look at the page; the loupe's F2 is left to
  // the focused control, where it opens a value cell of the inspector.
  static const QStringList lookingTools = {QStringLiteral("RefreshCssLadderByMenu"),
                                           QStringLiteral("ShowWordCount")};
  static const QStringList textFreeMenus = {
      QStringLiteral("FileMenu"), QStringLiteral("FindMenu"),   QStringLiteral("BrowseMenu"),
      QStringLiteral("ShowMenu"), QStringLiteral("OptionMenu"), QStringLiteral("HelpMenu")};
  if (lookingTools.contains(command.objectName()))
    return true;
  const QMenu *top = TopMenuOf(command);
  return top && textFreeMenus.contains(top->objectName());
}

bool TShortcutScope::ControlKeepsKey(const QWidget *mainWindow, const QWidget *editor,
                                     const QWidget *focus, const QKeyEvent &key) {
  // The window itself holds the focus only while no control of it can (no
  // page open): there is no control to give the key to.
  if (!focus || focus == mainWindow || (editor && LivesIn(focus, editor)))
    return false;
  const QWidget *window = focus->window();
  const bool toolWindow = IsOwnKeyWindow(window, mainWindow);
  if (!toolWindow && !IsPaneOf(window, mainWindow))
    return false;
  const TTakers takers = MainWindowTakers(mainWindow, window, SequenceOf(key));
  if (takers.PageCommand)
    return true;
  // A tool window's own access keys win over the main menu's.
  return toolWindow && !takers.Any && MenuBarAccessKey(mainWindow, key);
}

bool TShortcutScope::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::ShortcutOverride)
    return false;
  // An override the focused control leaves open travels on to its parents;
  // only the control itself decides.
  QWidget *focus = QApplication::focusWidget();
  if (watched != focus)
    return false;
  auto *key = static_cast<QKeyEvent *>(event);
  // Accepting the override hands the key to the focused control as a plain
  // key press instead of to the main window's command.
  if (!ControlKeepsKey(FMainWindow, FEditor, focus, *key))
    return false;
  key->accept();
  return true;
}
