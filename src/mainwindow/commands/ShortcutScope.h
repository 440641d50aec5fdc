#pragma once

#include <QObject>

class QAction;
class QKeyEvent;
class QKeySequence;
class QWidget;

// Keys pressed outside the main editor never change the page. Qt lets the
// main window's shortcuts act wherever the focus is in the main window, in
// its dock panes and in its tool windows, so without this a Ctrl+A typed in
// a panel's tree selected the whole page, a Ctrl+X after it emptied it and a
// Shift+Enter in a search box wrote "<br>" into the page.
//
// The rule, in this one place: while the focus is outside the editor, a key
// that one of the main window's page commands (edit, tag, selection and tool
// commands) would take goes to the focused control instead, as a plain key
// press; the control's own keys (an insert action of its own, Enter on a row
// that inserts) still act. Commands that change no text (files, search,
// preview, view, settings, help) act from anywhere; a search repeat that
// replaces asks before each run's first replacement, as from the editor. Chosen from a menu or a
// tool button every command acts, wherever the focus was.
class TShortcutScope : public QObject {
 public:
  // Watches the whole application for the given main window and its editor.
  TShortcutScope(QWidget *mainWindow, QWidget *editor);
  ~TShortcutScope() override;

  // The window the focus widget lives in does not share the main window's
  // access keys: a tool window that is not one of its dock panes.
  static bool IsOwnKeyWindow(const QWidget *focusWindow, const QWidget *mainWindow);
  // The command changes nothing in the page's text, so its key acts from
  // anywhere.
  static bool ChangesNoText(const QAction &command);
  // The focused control keeps this key from the main window's shortcuts.
  static bool ControlKeepsKey(const QWidget *mainWindow, const QWidget *editor,
                              const QWidget *focus, const QKeyEvent &key);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *FMainWindow;
  QWidget *FEditor;
};
