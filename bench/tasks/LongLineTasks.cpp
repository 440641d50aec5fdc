// A text on one long line (a minified script or sheet, a data dump) in the
// program's own window, beside a reference of the same size in short lines.
#include "../BenchDesk.h"
#include "../BenchKeys.h"
#include "../BenchTask.h"

#include "checks/Search.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {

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

namespace {

// A minified script of about `bytes` bytes: one line, or a line every three
// statements. A quarter of the way in, a "//" comments out the rest of its
// line, as a stray one does in a minified file.
QByteArray MinifiedScript(qint64 bytes, bool shortLines) {
  QByteArray text;
  text.reserve(bytes + 256);
  bool commented = false;
  for (int n = 0; text.size() < bytes; ++n) {
    const QByteArray id = QByteArray::number(n);
    text += "var a" + id + "=b(\"s" + id + "\",2)+c[3];function f" + id +
            "(x,y){if(x<y)return x*2;return y/3}q.on(\"k\",function(e){e.p()});";
    if (!commented && text.size() >= bytes / 4) {
      text += "//farHitMarker65 ";
      commented = true;
    }
    if (shortLines && n % 3 == 2)
      text += '\n';
  }
  return text;
}

QTimer *ParseTimerOf(TNotePad &memo) {
  return memo.findChild<QTimer *>(QStringLiteral("ParseTimer"));
}

// Lets the window's events run until the editor's background parse is idle.
void DrainParse(TNotePad &memo) {
  QTimer *timer = ParseTimerOf(memo);
  while (timer && timer->isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct TKeyTimes {
  double First = 0;       // the first key, up to the repainted editor
  double Repaint = 0;     // the median of the keys after it
  double WithParse = 0;   // the same with the background parse each leaves
  double MeanWithParse = 0;     // a key that cuts the line's rows anew is
  double SlowestWithParse = 0;  // hidden by the median, not by these
};

// Opens the file, waits for its whole parse, and types `keys` letters in
// the middle of the text, a quarter of them at each of four places around
// it: what a key costs depends on where its row starts and what it holds,
// which differs between texts of two sizes made alike.
std::optional<TKeyTimes> TimeKeysInTheMiddle(const QString &path, int keys) {
  TBenchDesk desk;
  TNotePad &memo = *desk.Memo();
  memo.SetWordWrap(wwNone);
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  if (!desk.AppInfo().GetActiveTab() || memo.TextLength() == 0)
    return std::nullopt;
  DrainParse(memo);
  TKeyTimes times;
  std::vector<double> repaint;
  std::vector<double> withParse;
  constexpr int Places = 4;
  for (int place = 0; place < Places; ++place) {
    memo.SetSelectionStart(int(qint64(memo.TextLength()) * (7 + 2 * place) / 20));
    memo.ScrollToCaret();
    DrainParse(memo);
    if (place == 0) {
      times.First = StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_A, Qt::NoModifier, u"a"_qs); });
      DrainParse(memo);
    }
    for (int i = 0; i < keys / Places; ++i) {
      QElapsedTimer clock;
      clock.start();
      repaint.push_back(
          StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_B, Qt::NoModifier, u"b"_qs); }));
      DrainParse(memo);
      withParse.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
  }
  times.Repaint = Median(repaint);
  times.WithParse = Median(withParse);
  times.MeanWithParse = std::accumulate(withParse.begin(), withParse.end(), 0.0) / double(withParse.size());
  times.SlowestWithParse = *std::max_element(withParse.begin(), withParse.end());
  return times;
}

QString KeyTimesText(const TKeyTimes &t) {
  return u"%1 / %2, mean %3, slowest %4 (first %5)"_qs.arg(t.Repaint, 0, 'f', 2)
      .arg(t.WithParse, 0, 'f', 2)
      .arg(t.MeanWithParse, 0, 'f', 2)
      .arg(t.SlowestWithParse, 0, 'f', 1)
      .arg(t.First, 0, 'f', 1);
}

}  // namespace

KL_BENCH_TASK(LongLineKeysTask, "long-line-keys",
              "[SMALL_MB LARGE_MB] (default 25 200): a minified script on one line of each size, "
              "with a \"//\" a quarter of the way in, and the large size in short lines as the "
              "reference; each opened in the program's window (wrap off) and parsed whole, then "
              "40 keys typed around the middle, ten at each of 35, 45, 55 and 65 % of the "
              "text: the median key in milliseconds to the repainted "
              "editor / with the background parse it leaves, that key's mean and slowest, and "
              "the first key apart. A key on "
              "the long line should cost the same at both sizes") {
  const qint64 small = files.size() == 2 ? files[0].toLongLong() : 25;
  const qint64 large = files.size() == 2 ? files[1].toLongLong() : 200;
  if (small <= 0 || large <= 0)
    return u"give two sizes in MB"_qs;
  QTemporaryDir folder;
  struct TCase {
    QString Name;
    qint64 Megabytes;
    bool ShortLines;
  };
  const std::vector<TCase> cases = {{u"one line"_qs, small, false},
                                    {u"one line"_qs, large, false},
                                    {u"short lines (reference)"_qs, large, true}};
  // Writes the case's text, times keys in it and removes it again.
  const auto timeCase = [&](const TCase &c, const QString &name) -> std::optional<TKeyTimes> {
    const QString path = folder.filePath(name);
    QFile file(path);
    const QByteArray text = MinifiedScript(c.Megabytes * 1000 * 1000, c.ShortLines);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
      return std::nullopt;
    file.close();
    std::optional<TKeyTimes> times = TimeKeysInTheMiddle(path, 40);
    QFile::remove(path);
    return times;
  };
  // The process's first window pays for caches every later one finds warm
  // (glyphs, fonts): a small one-line text takes that, unreported, so that
  // neither size measured does.
  if (!timeCase({u"warm-up"_qs, 1, false}, u"warm-up.js"_qs))
    return u"cannot write or open a text in %1"_qs.arg(folder.path());
  std::vector<TKeyTimes> measured;
  for (const TCase &c : cases) {
    const std::optional<TKeyTimes> times =
        timeCase(c, u"%1-%2mb.js"_qs.arg(c.ShortLines ? u"lines"_qs : u"one"_qs).arg(c.Megabytes));
    if (!times)
      return u"cannot write or open a text in %1"_qs.arg(folder.path());
    measured.push_back(*times);
  }
  const auto ratio = [](double a, double b) { return QString::number(a / std::max(b, 1e-3), 'f', 2); };
  return u"\n  a key, ms to the repaint / with its parse (first key): %1 MB %2: %3 | %4 MB %5: %6 | "
         u"%7 MB %8: %9\n  %4 MB over %1 MB on one line: %10 / %11, mean %12 (goal: 0.5 to 1.5)"_qs
      .arg(cases[0].Megabytes).arg(cases[0].Name, KeyTimesText(measured[0]))
      .arg(cases[1].Megabytes).arg(cases[1].Name, KeyTimesText(measured[1]))
      .arg(cases[2].Megabytes).arg(cases[2].Name, KeyTimesText(measured[2]))
      .arg(ratio(measured[1].Repaint, measured[0].Repaint))
      .arg(ratio(measured[1].WithParse, measured[0].WithParse))
      .arg(ratio(measured[1].MeanWithParse, measured[0].MeanWithParse));
}
