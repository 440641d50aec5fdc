#pragma once

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace KlTest {

// What the screen shows of a widget: the pixels its window flushed, not a
// fresh painting of the widget.
inline QImage OnScreen(QWidget *widget) {
  QWidget *window = widget->window();
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return window->screen()
      ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The widget painted whole, as the screen should show it.
inline QImage PaintedWhole(QWidget *widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace KlTest
