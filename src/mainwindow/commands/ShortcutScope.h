#pragma once

#include <QObject>

class QKeyEvent;
class QKeySequence;
class QWidget;

// Keys typed in a tool window belong to that window. Qt lets a window's
// shortcuts act while one of its tool windows is active, so without this a
// Ctrl+A typed in a floating rule editor selected the main document, and a
// Ctrl+X after it emptied the page. The main window's shortcuts act only while
// the main window itself, or one of its dock panes (docked or floating), is
// active; every other window's keys go to its focused control.
class TShortcutScope : public QObject {
 public:
  // Watches the whole application for the given main window.
  explicit TShortcutScope(QWidget *mainWindow);
  ~TShortcutScope() override;

  // The window the focus widget lives in does not share the main window's
  // shortcuts: a tool window that is not one of its dock panes.
  static bool IsOwnKeyWindow(const QWidget *focusWindow, const QWidget *mainWindow);
  // A shortcut of the main window (an action or shortcut outside focusWindow,
  // or an access key of its menu bar) would take this key.
  static bool MainWindowTakes(const QWidget *mainWindow, const QWidget *focusWindow,
                              const QKeyEvent &key);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *FMainWindow;
};
