/*
 * Turns a left press on a widget into a system move.
 */
#include "checks/WindowMove.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

bool MoveWindowOnPress(QWidget *window, QEvent *event) {
  if (event->type() != QEvent::MouseButtonPress ||
      static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
    return false;
  // Null until the widget has a native window of its own.
  QWindow *handle = window->windowHandle();
  return handle && handle->startSystemMove();
}
