// A text on one long line (a minified script or sheet, a data dump) in the
// program's own window, beside a reference of the same size in short lines.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include "checks/Search.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The longest single turn of the event loop over the next `ms` milliseconds:
// the work a step left for later, as a user's next key would wait for it.
double LongestTurnMilliseconds(int ms) {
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

// A step up to the repainted editor, with what it posted meanwhile.
double StepMilliseconds(TNotePad &memo, const std::function<void()> &step) {
  QElapsedTimer clock;
  clock.start();
  step();
  QCoreApplication::sendPostedEvents();
  memo.viewport()->repaint();
  return double(clock.nsecsElapsed()) / 1e6;
}

void PressKey(TNotePad &memo, int key, Qt::KeyboardModifiers modifiers, const QString &text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&memo, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&memo, &release);
}

// Each step's time and the longest turn of the loop after it.
class TStepLog {
 public:
  explicit TStepLog(TNotePad &memo) : FMemo(memo) {}
  void Run(const QString &name, const std::function<void()> &step) {
    const double ms = StepMilliseconds(FMemo, step);
    const double after = LongestTurnMilliseconds(150);
    FLine += u" %1 %2 (%3)"_qs.arg(name).arg(ms, 0, 'f', 1).arg(after, 0, 'f', 1);
  }
  QString Line() const { return FLine; }

 private:
  TNotePad &FMemo;
  QString FLine;
};

QString RunSteps(const QString &path, TWordWrap wrap) {
  TBenchDesk desk;
  TNotePad &memo = *desk.Memo();
  memo.SetWordWrap(wrap);
  TStepLog log(memo);
  log.Run(u"open"_qs, [&] { desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true); });
  if (!desk.AppInfo().GetActiveTab() || memo.TextLength() == 0)
    return u"cannot open %1"_qs.arg(path);
  const int rows = memo.NotePadString()->Count();
  log.Run(u"ctrl+end"_qs, [&] { PressKey(memo, Qt::Key_End, Qt::ControlModifier); });
  log.Run(u"key-at-end"_qs, [&] { PressKey(memo, Qt::Key_A, Qt::NoModifier, u"a"_qs); });
  log.Run(u"home"_qs, [&] { PressKey(memo, Qt::Key_Home, Qt::NoModifier); });
  log.Run(u"end"_qs, [&] { PressKey(memo, Qt::Key_End, Qt::NoModifier); });
  log.Run(u"caret-to-middle"_qs, [&] {
    memo.SetSelectionStart(memo.TextLength() / 2);
    memo.ScrollToCaret();
  });
  log.Run(u"key-in-middle"_qs, [&] { PressKey(memo, Qt::Key_A, Qt::NoModifier, u"a"_qs); });
  log.Run(u"next-key"_qs, [&] { PressKey(memo, Qt::Key_B, Qt::NoModifier, u"b"_qs); });
  log.Run(u"backspace"_qs, [&] { PressKey(memo, Qt::Key_Backspace, Qt::NoModifier, u"\b"_qs); });
  log.Run(u"home"_qs, [&] { PressKey(memo, Qt::Key_Home, Qt::NoModifier); });
  log.Run(u"end"_qs, [&] { PressKey(memo, Qt::Key_End, Qt::NoModifier); });
  log.Run(u"ctrl+home"_qs, [&] { PressKey(memo, Qt::Key_Home, Qt::ControlModifier); });
  log.Run(u"search-far"_qs, [&] { desk.Window().Search->QuickSearch(u"farHitMarker65"_qs); });
  const bool found = memo.SelectedText() == u"farHitMarker65"_qs;
  double pages = 0;
  double slowestPage = 0;
  constexpr int Pages = 20;
  log.Run(u"page-down-x20"_qs, [&] {
    for (int i = 0; i < Pages; ++i) {
      const double ms = StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_PageDown, Qt::NoModifier); });
      pages += ms;
      slowestPage = std::max(slowestPage, ms);
    }
  });
  return u"  %1 wrap %2, %3 rows:%4; a page %5 ms on average, %6 at most%7\n"_qs
      .arg(QFileInfo(path).fileName())
      .arg(wrap == wwNone ? u"off"_qs : u"on"_qs)
      .arg(rows)
      .arg(log.Line())
      .arg(pages / Pages, 0, 'f', 1)
      .arg(slowestPage, 0, 'f', 1)
      .arg(found ? QString() : u"; the search found nothing"_qs);
}

}  // namespace

KL_BENCH_TASK(LongLineTask, "long-line",
              "opens each file in the program's own window, wrap off then on, and times in "
              "milliseconds to the repainted editor: the open, Ctrl+End, a key at the end, Home and "
              "End, a key in the middle, a quick search for \"farHitMarker65\" from the start and "
              "20 pages down; in brackets the longest turn of the event loop in the 150 ms after "
              "each. Give a one-line file beside the same text in short lines") {
  QString summary = u"\n"_qs;
  for (const QString &path : files)
    for (const TWordWrap wrap : {wwNone, wwRight}) {
      const QString line = RunSteps(path, wrap);
      // Each line as soon as it is known: a slow one is seen before the end.
      std::fprintf(stderr, "%s", line.toUtf8().constData());
      summary += line;
    }
  return summary;
}
