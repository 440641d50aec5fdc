#pragma once

// Keys sent to the program's editor and the time to its repaint, for tasks
// that time what a user meets in the window.
#include "editor/view/NotePadView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <functional>

inline void PressKey(TNotePad &memo, int key, Qt::KeyboardModifiers modifiers, const QString &text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&memo, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&memo, &release);
}

// A step up to the repainted editor, with what it posted meanwhile.
inline double StepMilliseconds(TNotePad &memo, const std::function<void()> &step) {
  QElapsedTimer clock;
  clock.start();
  step();
  QCoreApplication::sendPostedEvents();
  memo.viewport()->repaint();
  return double(clock.nsecsElapsed()) / 1e6;
}

// The longest single turn of the event loop over the next `ms` milliseconds:
// the work a step left for later, as a user's next key would wait for it.
inline double LongestTurnMilliseconds(int ms) {
  QElapsedTimer total;
  total.start();
  double longest = 0;
  while (total.elapsed() < ms) {
    QElapsedTimer turn;
    turn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
  }
  return longest;
}
