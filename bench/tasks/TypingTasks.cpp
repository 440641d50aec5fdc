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

struct TKeystrokes {
  double First = -1;
  double Later = 0;
};

// Opens the file, puts the caret in the middle and types there; with
// `idleTurn` the event loop has its turn between placing the caret and the
// first key, as it has when a user clicks and then types. Without it the
// first key also moves the text's gap from where the load left it to the
// caret, the idle work that turn would have done.
TKeystrokes TypeInTheMiddle(const QString &path, bool idleTurn) {
  TKeystrokes times;
  TBenchDesk desk;
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  TNotePad &memo = *desk.Memo();
  if (!desk.AppInfo().GetActiveTab() || memo.TextLength() == 0)
    return times;
  // What the open posted (the preview's refresh among it) runs before the
  // window shows the file, so before any key a user can type: it belongs to
  // the open, not to the first key.
  QCoreApplication::sendPostedEvents();
  const int line = memo.GetLineCount() / 2;
  memo.SetCaretLine(line);
  memo.ScrollToCaret();
  QCoreApplication::sendPostedEvents();
  memo.viewport()->repaint();
  if (idleTurn)
    QCoreApplication::processEvents();
  times.First = KeystrokeMilliseconds(memo, Qt::Key_A, u"a"_qs);
  constexpr int Later = 40;
  for (int i = 0; i < Later; ++i)
    times.Later += i % 2 == 0 ? KeystrokeMilliseconds(memo, Qt::Key_Backspace, u"\b"_qs)
                              : KeystrokeMilliseconds(memo, Qt::Key_A, u"a"_qs);
  times.Later /= Later;
  return times;
}

}  // namespace

KL_BENCH_TASK(FirstKeystrokeTask, "first-keystroke",
              "opens the file in the program's own window, puts the caret in its middle and times the "
              "first keystroke (to the repainted editor) against the mean of the 40 after it: once with "
              "the key in the same turn of the event loop as the caret's move, once after the loop's turn") {
  if (files.size() != 1)
    return u"give one file"_qs;
  const TKeystrokes sameTurn = TypeInTheMiddle(files[0], false);
  const TKeystrokes afterTurn = TypeInTheMiddle(files[0], true);
  if (sameTurn.First < 0 || afterTurn.First < 0)
    return u"cannot open %1"_qs.arg(files[0]);
  return u"%1 MB: first keystroke %2 ms after the loop's turn (%3 ms in the caret's turn), later ones "
         "%4 ms on average (%7), ratio %5 (%6)"_qs
      .arg(QFileInfo(files[0]).size() / 1e6, 0, 'f', 1)
      .arg(afterTurn.First, 0, 'f', 1)
      .arg(sameTurn.First, 0, 'f', 1)
      .arg(afterTurn.Later, 0, 'f', 1)
      .arg(afterTurn.First / afterTurn.Later, 0, 'f', 2)
      .arg(sameTurn.First / sameTurn.Later, 0, 'f', 2)
      .arg(sameTurn.Later, 0, 'f', 1);
}
