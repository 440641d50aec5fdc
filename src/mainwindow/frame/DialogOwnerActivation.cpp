#include "mainwindow/frame/DialogOwnerActivation.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// A window of its own that takes the activation: a dialog, a tool window, a
// palette; not a menu, a completion list or a tip, which never take it.
bool IsOwnedWindow(const QWidget *widget) {
  if (!widget->isWindow() || !widget->parentWidget())
    return false;
  const Qt::WindowType type = widget->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The shown window a closing window hands the activation to, or null. Only
// while the keyboard was the program's, in the closing window or in its
// owner, is it handed on: the window system has not moved it yet, and will
// drop it on no window at all where nothing manages the windows. A window
// closed while another program holds the keyboard (the program then has no
// focus window) or while another window of the program does takes nothing.
QWidget *OwnerToActivate(const QWidget *closing) {
  QWidget *owner = closing->parentWidget()->window();
  const QWindow *focus = QGuiApplication::focusWindow();
  if (!focus || !owner->isVisible())
    return nullptr;
  return focus == closing->windowHandle() || focus == owner->windowHandle() ? owner : nullptr;
}

}  // namespace

TDialogOwnerActivation::TDialogOwnerActivation(QObject *parent) : QObject(parent) {
  qApp->installEventFilter(this);
}

bool TDialogOwnerActivation::eventFilter(QObject *watched, QEvent *event) {
  // A hide the window system made (a minimised dialog) is not a close.
  if (event->type() != QEvent::Hide || event->spontaneous() || !watched->isWidgetType())
    return false;
  const auto *closing = static_cast<const QWidget *>(watched);
  if (!IsOwnedWindow(closing))
    return false;
  if (QWidget *owner = OwnerToActivate(closing))
    owner->activateWindow();
  return false;
}
