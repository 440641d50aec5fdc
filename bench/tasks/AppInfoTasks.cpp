// The document manager's heavy paths on the user's own files, each with its
// reference measured in the same run.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

double Milliseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

}  // namespace

KL_BENCH_TASK(SwitchTabsTask, "switch-tabs",
              "switches 20 times between two open documents in the program's own window (to the painted "
              "editor, the window's refreshes and posted messages included), then 20 times with a keystroke before each switch, "
              "and reads the first file alone as the reference") {
  if (files.size() != 2)
    return u"give two files"_qs;
  double perSwitch = 0;
  double perEditedSwitch = 0;
  {
    TBenchDesk desk;
    TAppInfo &app = desk.AppInfo();
    for (const QString &file : files)
      app.OpenFile(file, omOpenOrActivate, 0, true);
    const QString ids[] = {app.FindTabByPath(files[0])->Id, app.FindTabByPath(files[1])->Id};
    const auto switchTo = [&](int i) {
      app.OpenFile(ids[i % 2], omOpenOrActivate, 0, true);
      // The messages the switch posted run too; the highlighter's slices
      // that follow in idle time do not count.
      QCoreApplication::sendPostedEvents();
      desk.Memo()->viewport()->repaint();
    };
    switchTo(0);
    constexpr int Switches = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= Switches; ++i) switchTo(i);
    perSwitch = Milliseconds(timer) / Switches;
    timer.restart();
    for (int i = 1; i <= Switches; ++i) {
      desk.Type(u"x"_qs);
      switchTo(i);
    }
    perEditedSwitch = Milliseconds(timer) / Switches;
  }
  QElapsedTimer timer;
  timer.start();
  TFileControl reader(nullptr, nullptr);
  QString text;
  TFileLoadResult result;
  reader.Load(files[0], text, result, true, fcNONE);
  const double read = Milliseconds(timer);
  return u"%1 ms per switch, %2 ms per switch after a keystroke, %3 ms to read and decode %4 alone, "
         "ratio %5"_qs.arg(perSwitch, 0, 'f', 1)
      .arg(perEditedSwitch, 0, 'f', 1)
      .arg(read, 0, 'f', 1)
      .arg(files[0])
      .arg(perSwitch / read, 0, 'f', 2);
}

namespace {

// The longest time the event loop went without running a 1 ms timer: what
// the user feels as a stall. With typing, a key goes in every 20 ms.
class TStallProbe {
 public:
  explicit TStallProbe(TBenchDesk &desk) {
    QObject::connect(&FProbe, &QTimer::timeout, [this] {
      FLongest = std::max(FLongest, Milliseconds(FSinceLast));
      FSinceLast.restart();
    });
    QObject::connect(&FTyping, &QTimer::timeout, [&desk] { desk.Type(u"k"_qs); });
  }
  void Start(bool typing) {
    FLongest = 0;
    FSinceLast.start();
    FProbe.start(1);
    if (typing)
      FTyping.start(20);
  }
  double Stop() {
    FProbe.stop();
    FTyping.stop();
    return FLongest;
  }

 private:
  QTimer FProbe;
  QTimer FTyping;
  QElapsedTimer FSinceLast;
  double FLongest = 0;
};

void RunEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

struct TTickFigures {
  double Stall = 0;
  double OnUiThread = 0;
  double Written = 0;
};

// One tick of the modified document, the event loop running until its
// snapshot is written.
TTickFigures MeasureTick(TAppInfo &app, TStallProbe &probe, bool typing) {
  TTickFigures figures;
  TTabItem *tab = app.GetActiveTab();
  probe.Start(typing);
  RunEventLoopFor(10);
  QElapsedTimer timer;
  timer.start();
  app.RunAutoBackup();
  figures.OnUiThread = Milliseconds(timer);
  while (app.IsSnapshotBeingWritten(tab))
    RunEventLoopFor(5);
  figures.Written = Milliseconds(timer);
  RunEventLoopFor(10);
  figures.Stall = probe.Stop();
  return figures;
}

}  // namespace

KL_BENCH_TASK(SnapshotTickTask, "snapshot-tick",
              "backup-timer ticks of the modified document (numbered backup and snapshot): the longest stall "
              "of the event loop (a 1 ms timer) during a tick, alone and while a key is typed every 20 ms, "
              "against typing alone; the tick on the UI thread and until the write ends; then a tick of the "
              "unchanged document; the reference is writing the snapshot's bytes with QSaveFile alone") {
  if (files.size() != 1)
    return u"give one file"_qs;
  TBenchDesk desk;
  TAppInfo &app = desk.AppInfo();
  app.OpenFile(files[0], omOpenOrActivate, 0, true);
  TTabItem *tab = app.GetActiveTab();
  desk.Type(u"edit"_qs);
  app.RunAutoBackup();  // the first snapshot: nothing to back up yet
  const QString snapshot = app.FinishedSnapshotPath(tab);

  TStallProbe probe(desk);
  probe.Start(true);
  RunEventLoopFor(300);
  const double typingAlone = probe.Stop();
  desk.Type(u"edit"_qs);
  const TTickFigures quiet = MeasureTick(app, probe, false);
  desk.Type(u"edit"_qs);
  const TTickFigures typing = MeasureTick(app, probe, true);

  // A tick after the last key, then one of the unchanged text: it writes nothing.
  app.RunAutoBackup();
  app.FinishedSnapshotPath(tab);
  const QDateTime written = QFileInfo(snapshot).lastModified();
  RunEventLoopFor(20);
  QElapsedTimer timer;
  timer.start();
  app.RunAutoBackup();
  const double unchangedTick = Milliseconds(timer);
  const bool rewritten = QFileInfo(app.FinishedSnapshotPath(tab)).lastModified() != written;

  QFile file(snapshot);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  timer.restart();
  QSaveFile copy(app.TempFolder + u"/reference.tmp"_qs);
  copy.open(QIODevice::WriteOnly);
  copy.write(bytes);
  copy.commit();
  const double alone = Milliseconds(timer);
  return u"%1 bytes: longest stall %2 ms (tick on the UI thread %3 ms, written after %4 ms = %5 x QSaveFile "
         "alone %6 ms); typing during a tick: longest stall %7 ms, typing alone %8 ms; unchanged tick %9 ms, %10"_qs
      .arg(bytes.size())
      .arg(quiet.Stall, 0, 'f', 1)
      .arg(quiet.OnUiThread, 0, 'f', 1)
      .arg(quiet.Written, 0, 'f', 1)
      .arg(quiet.Written / alone, 0, 'f', 2)
      .arg(alone, 0, 'f', 1)
      .arg(typing.Stall, 0, 'f', 1)
      .arg(typingAlone, 0, 'f', 1)
      .arg(unchangedTick, 0, 'f', 2)
      .arg(rewritten ? u"snapshot rewritten"_qs : u"nothing written"_qs);
}

KL_BENCH_TASK(OpenDroppedTask, "open-dropped",
              "opens the files as a drop does (all but the last in the background)") {
  if (files.isEmpty())
    return u"give the dropped files"_qs;
  TBenchDesk desk;
  TAppInfo &app = desk.AppInfo();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < files.size(); ++i)
    app.OpenFile(files[i], i + 1 < files.size() ? omOpenInBackground : omOpenOrActivate, 0, false);
  return u"%1 tabs, %2 ms per file"_qs.arg(app.TabCount()).arg(Milliseconds(timer) / files.size(), 0, 'f', 2);
}
