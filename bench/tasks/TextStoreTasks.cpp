// Keys into large texts whose first unit beyond Latin-1 comes late or
// sparsely, in the program's own window, beside a plain memmove of the text's
// size run in the same task; and what the text costs in memory per byte.
#include "../BenchDesk.h"
#include "../BenchKeys.h"
#include "../BenchTask.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr qint64 TextBytes = 57'000'000;
const QString JapaneseLine = u"日本語の行です。ここは横に長い文章が続きます。\n"_qs;

// A 7-bit text of TextBytes in lines of 64 bytes, with a Japanese line in
// UTF-8 every `every` bytes from `from` on (none when `every` is 0).
QByteArray SampleText(qint64 from, qint64 every) {
  const QByteArray line = QByteArray(63, 'x') + '\n';
  const QByteArray japanese = JapaneseLine.toUtf8();
  QByteArray text;
  text.reserve(TextBytes + japanese.size() * 64);
  qint64 next = every > 0 ? from : -1;
  while (text.size() < TextBytes) {
    if (next >= 0 && text.size() >= next) {
      text += japanese;
      next += every;
    }
    text += line;
  }
  return text;
}

bool WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The reference: one memmove over the text's size in UTF-16, pages present.
double MemmoveMilliseconds(qint64 units) {
  std::vector<char16_t> block(static_cast<size_t>(units) + 64, u'x');
  QElapsedTimer clock;
  clock.start();
  std::memmove(block.data() + 32, block.data(), static_cast<size_t>(units) * sizeof(char16_t));
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  return block[40] == u'x' ? ms : -1;
}

struct TOpened {
  double BytesPerByte = 0;
  QString Failure;
};

TOpened Open(TBenchDesk &desk, const QString &path, qint64 size) {
  const qint64 emptyResident = ProcessMemory("VmRSS:");
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  if (!desk.AppInfo().GetActiveTab() || desk.Memo()->TextLength() == 0)
    return {0, u"cannot open %1"_qs.arg(path)};
  LongestTurnMilliseconds(300);
  return {double(ProcessMemory("VmRSS:") - emptyResident) / double(size), {}};
}

// Ctrl+End, a pause, then the first Japanese key at the end of the text.
QString JapaneseKeyInto7Bit(TBenchDesk &desk) {
  TNotePad &memo = *desk.Memo();
  StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_End, Qt::ControlModifier); });
  LongestTurnMilliseconds(200);
  const double key = StepMilliseconds(memo, [&] { PressKey(memo, 0, Qt::NoModifier, u"あ"_qs); });
  const double after = LongestTurnMilliseconds(500);
  const double next = StepMilliseconds(memo, [&] { PressKey(memo, 0, Qt::NoModifier, u"い"_qs); });
  return u"japanese-key-into-7bit %1 ms (longest turn after it %2 ms, next key %3 ms)"_qs.arg(key, 0, 'f', 2)
      .arg(after, 0, 'f', 2)
      .arg(next, 0, 'f', 2);
}

// A key at the end, after the Japanese line, a pause, Ctrl+Home, a pause,
// and the first key there: far from the edit, in a text that was narrow.
QString FarKeyAfterEditLateJapanese(TBenchDesk &desk) {
  TNotePad &memo = *desk.Memo();
  StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_End, Qt::ControlModifier); });
  const double edit = StepMilliseconds(memo, [&] { PressKey(memo, 0, Qt::NoModifier, u"う"_qs); });
  LongestTurnMilliseconds(1000);
  StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_Home, Qt::ControlModifier); });
  LongestTurnMilliseconds(200);
  const qint64 before = ProcessMemory("VmRSS:");
  const double far = StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_A, Qt::NoModifier, u"a"_qs); });
  const double grown = double(ProcessMemory("VmRSS:") - before) / 1e6;
  const double next = StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_B, Qt::NoModifier, u"b"_qs); });
  // Again, the key coming at once after Ctrl+Home, as a user types on
  // without a pause the idle editor could use.
  StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_End, Qt::ControlModifier); });
  StepMilliseconds(memo, [&] { PressKey(memo, 0, Qt::NoModifier, u"え"_qs); });
  StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_Home, Qt::ControlModifier); });
  const double atOnce = StepMilliseconds(memo, [&] { PressKey(memo, Qt::Key_C, Qt::NoModifier, u"c"_qs); });
  return u"far-key-after-edit-late-japanese %1 ms (the edit %2 ms, next key %3 ms, resident +%4 MB; "
         u"with no pause after Ctrl+Home %5 ms)"_qs
      .arg(far, 0, 'f', 2)
      .arg(edit, 0, 'f', 2)
      .arg(next, 0, 'f', 2)
      .arg(grown, 0, 'f', 1)
      .arg(atOnce, 0, 'f', 2);
}

}  // namespace

KL_BENCH_TASK(TextStoreGrowthTask, "text-store-growth",
              "writes 57 MB texts of 7-bit lines (none beyond them, one Japanese line near the end, "
              "one every 1 MB) and opens them in the program's window: milliseconds to the repainted "
              "editor of the first Japanese key at the end of the 7-bit text and of the first key at "
              "the start after an edit on the late Japanese line, beside one memmove of the text's "
              "size in UTF-16; memory above the empty window per byte of file after the open") {
  (void)files;
  TBenchDesk desk;
  struct TSample {
    QString Name;
    qint64 From;
    qint64 Every;
  };
  const TSample samples[] = {{u"7bit"_qs, 0, 0},
                             {u"late-japanese"_qs, TextBytes - 200'000, 0},
                             {u"japanese-every-1mb"_qs, 1'000'000, 1'000'000}};
  QString summary = u"\n  memmove of %1 MB: %2 ms\n"_qs.arg(TextBytes * 2 / 1e6, 0, 'f', 0)
                        .arg(MemmoveMilliseconds(TextBytes), 0, 'f', 2);
  for (const TSample &sample : samples) {
    const QString path = desk.TempPath(sample.Name + u".txt"_qs);
    const QByteArray text = SampleText(sample.From, sample.Every);
    if (!WriteFile(path, text))
      return u"cannot write %1"_qs.arg(path);
    const TOpened opened = Open(desk, path, text.size());
    if (!opened.Failure.isEmpty())
      return opened.Failure;
    QString row = u"%1: %2 bytes per byte; "_qs.arg(sample.Name).arg(opened.BytesPerByte, 0, 'f', 2);
    if (sample.Every == 0 && sample.From == 0)
      row += JapaneseKeyInto7Bit(desk);
    else if (sample.Every == 0)
      row += FarKeyAfterEditLateJapanese(desk);
    desk.AppInfo().CloseAllTabs(true, false);
    LongestTurnMilliseconds(100);
    summary += u"  %1\n"_qs.arg(row);
    std::fprintf(stderr, "  %s\n", row.toUtf8().constData());
  }
  return summary;
}
