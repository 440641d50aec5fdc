#pragma once

#include <QObject>

// When an active dialog closes, the window it belongs to becomes the active
// window again, as a window manager does for its transient dialogs. Without
// a window manager (a bare X server, a kiosk session) nothing handed the
// activation back: the keyboard focus fell to the screen's root, no window
// of the program was active and the window-wide keys (Ctrl+S, Ctrl+W, the
// tag keys) did nothing until the user clicked into the window.
class TDialogOwnerActivation : public QObject {
 public:
  // Watches every dialog of the application while `parent` lives.
  explicit TDialogOwnerActivation(QObject *parent);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
