#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

// Sends the keys the display delivers to any other of the program's windows,
// also one already gone, to one window instead, while this lives. A dialog shown modal does not
// have the keyboard at once: until the display has given it the focus, keys
// still arrive at the window it blocks, which drops them unseen. Redirected,
// they reach the dialog. Displays other than X11 are left as they are.
class TKeysToWindow : public QAbstractNativeEventFilter {
 public:
  explicit TKeysToWindow(QWindow *target = nullptr);
  ~TKeysToWindow() override;
  TKeysToWindow(const TKeysToWindow &) = delete;
  TKeysToWindow &operator=(const TKeysToWindow &) = delete;

  // None leaves the keys where the display sends them.
  void SetTarget(QWindow *target) { FTarget = target; }

  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

 private:
  QPointer<QWindow> FTarget;
};
