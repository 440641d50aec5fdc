#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass for the time a tool works; the default cursor comes back
// when it goes, whichever way the work ends.
class TWaitCursor {
 public:
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};
