#pragma once

#include <QObject>

// When a dialog (or another window the program owns: a tool window, a
// palette) closes while the keyboard is in it or in its owner, the owner is
// made the active window again, as a window manager does for transient
// windows. Without a window manager (a bare X server, a kiosk session) the
// keyboard otherwise fell to the screen's root: no window of the program was
// active, and the window-wide keys (Ctrl+S, Ctrl+W, the tag keys) did
// nothing until the user clicked into the window.
class TDialogOwnerActivation : public QObject {
 public:
  // Watches every owned window of the application while `parent` lives.
  explicit TDialogOwnerActivation(QObject *parent);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
