// A large paste through the clipboard in the program's own window.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The part of the last key's time spent repainting the editor.
double &RepaintMilliseconds() {
  // One value shared by the whole file: each KeyMilliseconds call overwrites it, so it has to be
  // read before the next key is sent.
  static double milliseconds = 0;
  return milliseconds;
}

// One key with its modifiers pressed and released in the editor, up to the
// end of the repaint, with the messages the window posted meanwhile.
double KeyMilliseconds(TNotePad &memo, int key, Qt::KeyboardModifiers modifiers, const QString &text) {
  QElapsedTimer clock;
  clock.start();
  // sendEvent delivers straight to the editor and returns once the key is handled, so the handling
  // itself falls inside the timed span.
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&memo, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&memo, &release);
  // What the key's handling queued has to run before the repaint, or its cost would go uncounted
  // and the repaint could show an older state.
  QCoreApplication::sendPostedEvents();
  const qint64 repaintFrom = clock.nsecsElapsed();
  // repaint() paints at once, where update() would only queue a paint that ends after the clock
  // has been read.
  memo.viewport()->repaint();
  RepaintMilliseconds() = double(clock.nsecsElapsed() - repaintFrom) / 1e6;
  return double(clock.nsecsElapsed()) / 1e6;
}

// Goes through the Ctrl+V key, so the clipboard must already hold the text.
double PasteMilliseconds(TNotePad &memo) {
  return KeyMilliseconds(memo, Qt::Key_V, Qt::ControlModifier, QString());
}

// The whole lines that fit in the text's first `units` code units.
QString WholeLinesOf(const QString &text, qsizetype units) {
  // The search runs backwards from index units - 1, and the + 1 keeps the line break found. For
  // "ab\ncd\nef" and 5 units it starts at index 4, finds the break at 2 and returns "ab\n".
  // Without a break in that range, -1 + 1 gives an empty text.
  return text.left(text.lastIndexOf(QLatin1Char('\n'), units - 1) + 1);
}

// The vectors get one entry per round, in milliseconds; AddedMegabytes comes from the first round
// alone.
struct TPasteTimes {
  std::vector<double> Paste;
  std::vector<double> PasteRepaint;
  std::vector<double> KeyAfter;
  std::vector<double> SecondPaste;
  double AddedMegabytes = 0;
};

}  // namespace

// Each round pastes, types a key, pastes again and then undoes all three, so that the rounds can
// be compared. The event loop is run between the steps, outside the clocks, so that work one step
// leaves ready is not charged to the next.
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
  // The limit is 1,048,576 UTF-16 code units, not bytes; text outside ASCII takes more bytes than
  // that in the file.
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
    // Jumping to the middle line and painting it happen before the clock starts, so the paste is
    // not charged for the scroll.
    memo.SetCaretLine(memo.GetLineCount() / 2);
    memo.ScrollToCaret();
    QCoreApplication::sendPostedEvents();
    memo.viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 before = ProcessMemory("VmRSS:");
    times.Paste.push_back(PasteMilliseconds(memo));
    // Must stay ahead of the key typed below, which replaces the stored repaint time with its own.
    times.PasteRepaint.push_back(RepaintMilliseconds());
    QCoreApplication::processEvents();
    // Later rounds paste into memory the undone rounds handed back.
    if (round == 0)
      times.AddedMegabytes = double(ProcessMemory("VmRSS:") - before) / 1e6;
    times.KeyAfter.push_back(KeyMilliseconds(memo, Qt::Key_A, Qt::NoModifier, u"a"_qs));
    QCoreApplication::processEvents();
    // Nothing has been undone yet: this paste meets a text that already holds the first one and
    // the typed key.
    times.SecondPaste.push_back(PasteMilliseconds(memo));
    QCoreApplication::processEvents();
    // One undo for each edit of the round: paste, key, paste. A further timed edit needs a further
    // undo, or the length check below ends the task.
    for (int step = 0; step < 3; ++step) memo.Undo();
    QCoreApplication::processEvents();
    // Every round is timed on the text as it was opened.
    if (memo.TextLength() != loadedLength)
      return u"round %1 was not undone"_qs.arg(round + 1);
  }
  // arg() fills the lowest numbered marker left, so the repaint median, given last, lands in %10
  // although that stands between %6 and %7. It is a median of its own and may come from another
  // round than the paste's.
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

namespace {

// The longest turn of the window's event loop while the editor's idle work
// (its background parse and line index) runs: a key pressed in that time
// waits up to that long before the editor sees it.
struct TIdleWork {
  double LongestTurnMilliseconds = 0;
  double Milliseconds = 0;
};

// A timer of interval 0 fires on each pass of the event loop, so the gap between two ticks is how
// long one pass kept the loop busy. Ticks at 2, 5 and 45 ms give gaps of 2, 3 and 40, and 40 is
// kept. With no active ParseTimer the loop is skipped and the longest turn stays 0.
TIdleWork RunIdleWork(TNotePad &memo) {
  auto *parse = memo.findChild<QTimer *>(QStringLiteral("ParseTimer"));
  TIdleWork work;
  QElapsedTimer clock;
  clock.start();
  QElapsedTimer sinceTurn;
  sinceTurn.start();
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    work.LongestTurnMilliseconds =
        std::max(work.LongestTurnMilliseconds, double(sinceTurn.nsecsElapsed()) / 1e6);
    sinceTurn.restart();
  });
  // The running probe also keeps WaitForMoreEvents below from sleeping, as it has an event ready
  // on each pass.
  probe.start();
  while (parse && parse->isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  probe.stop();
  work.Milliseconds = double(clock.nsecsElapsed()) / 1e6;
  return work;
}

}  // namespace

KL_BENCH_TASK(PasteIntoLogTask, "paste-log",
              "opens the file (a log: make one with KL_LOG_MB megabytes, default 40, of 200-byte "
              "lines with a Japanese word on every tenth when no file is given) in the program's own "
              "window, pastes its first 1 MB of whole lines on its middle line up to the repainted "
              "editor, then lets the background parse and line index run: the longest turn of the "
              "event loop meanwhile is how long a key or paste may wait (KL_PASTE_ROUNDS rounds, "
              "default 5; each undone)") {
  QTemporaryDir folder;
  QString path = files.value(0);
  if (path.isEmpty()) {
    const int megabytes = qEnvironmentVariableIsSet("KL_LOG_MB") ? qEnvironmentVariableIntValue("KL_LOG_MB") : 40;
    path = folder.filePath(QStringLiteral("server.txt"));
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly))
      return u"cannot write %1"_qs.arg(path);
    const QByteArray word = QStringLiteral("接続").toUtf8();
    // The cast comes before the shift because 2048 MB and more would overflow an int. The default
    // 40 gives 41,943,040 bytes, reached after 209,716 lines.
    for (qint64 line = 0; log.size() < qint64(megabytes) << 20; ++line) {
      QByteArray text = QByteArray::number(line) + " 2026-12-16T21:00:00 worker-" +
                        QByteArray::number(line % 17) + " request served" +
                        (line % 10 == 0 ? " " + word : QByteArray());
      text += QByteArray(199 - text.size(), '.') + '\n';
      log.write(text);
    }
  }
  const std::optional<QString> text = ReadUtf8File(path);
  if (!text)
    return u"cannot read %1"_qs.arg(path);
  const QString pasted = WholeLinesOf(*text, 1 << 20);
  const int rounds =
      qEnvironmentVariableIsSet("KL_PASTE_ROUNDS") ? qEnvironmentVariableIntValue("KL_PASTE_ROUNDS") : 5;
  TBenchDesk desk;
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  TNotePad &memo = *desk.Memo();
  if (!desk.AppInfo().GetActiveTab() || memo.TextLength() == 0)
    return u"cannot open %1"_qs.arg(path);
  QGuiApplication::clipboard()->setText(pasted);
  QCoreApplication::sendPostedEvents();
  // Also finishes the parse that opening started, so the first round's paste and idle work do not
  // include it.
  const TIdleWork afterOpen = RunIdleWork(memo);
  std::vector<double> paste;
  std::vector<double> longestTurn;
  std::vector<double> idle;
  for (int round = 0; round < rounds; ++round) {
    memo.SetCaretLine(memo.GetLineCount() / 2);
    memo.ScrollToCaret();
    QCoreApplication::sendPostedEvents();
    memo.viewport()->repaint();
    paste.push_back(PasteMilliseconds(memo));
    const TIdleWork work = RunIdleWork(memo);
    longestTurn.push_back(work.LongestTurnMilliseconds);
    idle.push_back(work.Milliseconds);
    memo.Undo();
    // The undo is an edit too; its idle work is run here, unrecorded, to keep it out of the next
    // round.
    RunIdleWork(memo);
  }
  return u"%1 MB log, load %2: paste %3 ms (median), then idle work %4 ms whose longest turn was %5 ms "
         "(median; largest %6 ms); after the open, idle work %7 ms, longest turn %8 ms"_qs
      .arg(QFileInfo(path).size() / 1e6, 0, 'f', 1)
      .arg(LoadAverage())
      .arg(Median(paste), 0, 'f', 2)
      .arg(Median(idle), 0, 'f', 0)
      .arg(Median(longestTurn), 0, 'f', 2)
      .arg(*std::max_element(longestTurn.begin(), longestTurn.end()), 0, 'f', 2)
      .arg(afterOpen.Milliseconds, 0, 'f', 0)
      .arg(afterOpen.LongestTurnMilliseconds, 0, 'f', 2);
}
