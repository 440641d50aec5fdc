#include "platform/KeysToWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

TKeysToWindow::TKeysToWindow(QWindow *target) : FTarget(target) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TKeysToWindow::~TKeysToWindow() {
  if (QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TKeysToWindow::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
  if (eventType != "xcb_generic_event_t" || !FTarget || !FTarget->handle())
    return false;
  auto *event = static_cast<xcb_generic_event_t *>(message);
  const uint8_t kind = event->response_type & 0x7F;
  if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
    return false;
  // Press and release share one layout.
  auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
  // Only the program's own windows send their keys here: one destroyed a
  // moment ago among them, whose keys would otherwise go nowhere.
  key->event = xcb_window_t(FTarget->winId());
  return false;
}
