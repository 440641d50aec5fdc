// A large paste through the clipboard in the program's own window.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The part of the last key's time spent repainting the editor.
double &RepaintMilliseconds() {
  static double milliseconds = 0;
  return milliseconds;
}

// One key with its modifiers pressed and released in the editor, up to the
// end of the repaint, with the messages the window posted meanwhile.
double KeyMilliseconds(TNotePad &memo, int key, Qt::KeyboardModifiers modifiers, const QString &text) {
  QElapsedTimer clock;
  clock.start();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&memo, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&memo, &release);
  QCoreApplication::sendPostedEvents();
  const qint64 repaintFrom = clock.nsecsElapsed();
  memo.viewport()->repaint();
  RepaintMilliseconds() = double(clock.nsecsElapsed() - repaintFrom) / 1e6;
  return double(clock.nsecsElapsed()) / 1e6;
}

double PasteMilliseconds(TNotePad &memo) {
  return KeyMilliseconds(memo, Qt::Key_V, Qt::ControlModifier, QString());
}

// The whole lines that fit in the text's first `units` code units.
QString WholeLinesOf(const QString &text, qsizetype units) {
  return text.left(text.lastIndexOf(QLatin1Char('\n'), units - 1) + 1);
}

struct TPasteTimes {
  std::vector<double> Paste;
  std::vector<double> PasteRepaint;
  std::vector<double> KeyAfter;
  std::vector<double> SecondPaste;
  double AddedMegabytes = 0;
};

}  // namespace

KL_BENCH_TASK(PasteLargeTask, "paste-large",
              "opens the file in the program's own window, puts the whole lines of its first 1 MB on the "
              "clipboard and times Ctrl+V on its middle line to the repainted editor, then a key typed "
              "after it and a second paste beside the first; every round is undone before the next "
              "(KL_PASTE_ROUNDS rounds, default 9)") {
  if (files.size() != 1)
    return u"give one file"_qs;
  const std::optional<QString> text = ReadUtf8File(files[0]);
  if (!text)
    return u"cannot read %1"_qs.arg(files[0]);
  const QString pasted = WholeLinesOf(*text, 1 << 20);
  const int rounds = qEnvironmentVariableIsSet("KL_PASTE_ROUNDS")
                         ? qEnvironmentVariableIntValue("KL_PASTE_ROUNDS")
                         : 9;
  TBenchDesk desk;
  desk.AppInfo().OpenFile(files[0], omOpenOrActivate, 0, true);
  TNotePad &memo = *desk.Memo();
  if (!desk.AppInfo().GetActiveTab() || memo.TextLength() == 0)
    return u"cannot open %1"_qs.arg(files[0]);
  QGuiApplication::clipboard()->setText(pasted);
  QCoreApplication::sendPostedEvents();
  TPasteTimes times;
  const auto loadedLength = memo.TextLength();
  for (int round = 0; round < rounds; ++round) {
    memo.SetCaretLine(memo.GetLineCount() / 2);
    memo.ScrollToCaret();
    QCoreApplication::sendPostedEvents();
    memo.viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 before = ProcessMemory("VmRSS:");
    times.Paste.push_back(PasteMilliseconds(memo));
    times.PasteRepaint.push_back(RepaintMilliseconds());
    QCoreApplication::processEvents();
    // Later rounds paste into memory the undone rounds handed back.
    if (round == 0)
      times.AddedMegabytes = double(ProcessMemory("VmRSS:") - before) / 1e6;
    times.KeyAfter.push_back(KeyMilliseconds(memo, Qt::Key_A, Qt::NoModifier, u"a"_qs));
    QCoreApplication::processEvents();
    times.SecondPaste.push_back(PasteMilliseconds(memo));
    QCoreApplication::processEvents();
    for (int step = 0; step < 3; ++step) memo.Undo();
    QCoreApplication::processEvents();
    // Every round is timed on the text as it was opened.
    if (memo.TextLength() != loadedLength)
      return u"round %1 was not undone"_qs.arg(round + 1);
  }
  return u"%1 MB file, %2 units pasted, %3 rounds, load %4: paste %5 ms (median; min %6; its repaint %10 ms), a key after it "
         "%7 ms, a second paste %8 ms; the first paste added %9 MB"_qs
      .arg(QFileInfo(files[0]).size() / 1e6, 0, 'f', 1)
      .arg(pasted.size())
      .arg(rounds)
      .arg(LoadAverage())
      .arg(Median(times.Paste), 0, 'f', 2)
      .arg(*std::min_element(times.Paste.begin(), times.Paste.end()), 0, 'f', 2)
      .arg(Median(times.KeyAfter), 0, 'f', 2)
      .arg(Median(times.SecondPaste), 0, 'f', 2)
      .arg(times.AddedMegabytes, 0, 'f', 2)
      .arg(Median(times.PasteRepaint), 0, 'f', 2);
}
