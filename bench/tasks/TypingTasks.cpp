// Typing in the program's own window on the user's file.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>

namespace {

// One key pressed and released in the editor, up to the end of the repaint,
// with the messages the window posted meanwhile.
double KeystrokeMilliseconds(TNotePad &memo, int key, const QString &text) {
  QElapsedTimer clock;
  clock.start();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&memo, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&memo, &release);
  QCoreApplication::sendPostedEvents();
  memo.viewport()->repaint();
  return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

KL_BENCH_TASK(FirstKeystrokeTask, "first-keystroke",
              "opens the file in the program's own window, puts the caret in its middle and times the "
              "first keystroke (to the repainted editor) against the mean of the 40 after it") {
  if (files.size() != 1)
    return u"give one file"_qs;
  TBenchDesk desk;
  desk.AppInfo().OpenFile(files[0], omOpenOrActivate, 0, true);
  TNotePad &memo = *desk.Memo();
  if (!desk.AppInfo().GetActiveTab() || memo.TextLength() == 0)
    return u"cannot open %1"_qs.arg(files[0]);
  const int line = memo.GetLineCount() / 2;
  memo.SetCaretLine(line);
  memo.ScrollToCaret();
  QCoreApplication::sendPostedEvents();
  memo.viewport()->repaint();
  const double first = KeystrokeMilliseconds(memo, Qt::Key_A, u"a"_qs);
  constexpr int Later = 40;
  double later = 0;
  for (int i = 0; i < Later; ++i)
    later += i % 2 == 0 ? KeystrokeMilliseconds(memo, Qt::Key_Backspace, u"\b"_qs)
                        : KeystrokeMilliseconds(memo, Qt::Key_A, u"a"_qs);
  later /= Later;
  return u"%1 MB: first keystroke %2 ms, later ones %3 ms on average, ratio %4"_qs
      .arg(QFileInfo(files[0]).size() / 1e6, 0, 'f', 1)
      .arg(first, 0, 'f', 1)
      .arg(later, 0, 'f', 1)
      .arg(first / later, 0, 'f', 2);
}
