#include "mainwindow/commands/ShortcutScope.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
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

bool LivesIn(const QObject *object, const QWidget *window) {
  for (const QObject *o = object; o; o = o->parent())
    if (o == window)
      return true;
  return false;
}

bool AnyMatches(const QList<QKeySequence> &shortcuts, const QKeySequence &key) {
  for (const QKeySequence &shortcut : shortcuts)
    if (shortcut.matches(key) == QKeySequence::ExactMatch)
      return true;
  return false;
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

}  // namespace

TShortcutScope::TShortcutScope(QWidget *mainWindow) : QObject(mainWindow), FMainWindow(mainWindow) {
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

bool TShortcutScope::MainWindowTakes(const QWidget *mainWindow, const QWidget *focusWindow,
                                     const QKeyEvent &key) {
  const QKeySequence sequence = SequenceOf(key);
  for (const QAction *action : mainWindow->findChildren<QAction *>())
    if (!LivesIn(action, focusWindow) && action->shortcutContext() != Qt::WidgetShortcut &&
        AnyMatches(action->shortcuts(), sequence))
      return true;
  for (const QShortcut *shortcut : mainWindow->findChildren<QShortcut *>())
    if (!LivesIn(shortcut, focusWindow) && shortcut->context() != Qt::WidgetShortcut &&
        AnyMatches(shortcut->keys(), sequence))
      return true;
  return MenuBarAccessKey(mainWindow, key);
}

bool TShortcutScope::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
    return false;
  const QWidget *window = static_cast<QWidget *>(watched)->window();
  auto *key = static_cast<QKeyEvent *>(event);
  // Accepting the override hands the key to the focused control as a plain
  // key press instead of to the main window's command.
  if (!IsOwnKeyWindow(window, FMainWindow) || !MainWindowTakes(FMainWindow, window, *key))
    return false;
  key->accept();
  return true;
}
