// The document manager's heavy paths on the user's own files, each with its
// reference measured in the same run.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

double Milliseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

}  // namespace

KL_BENCH_TASK(SwitchTabsTask, "switch-tabs",
              "switches 20 times between two open documents in the program's own window (to the painted "
              "editor, the window's refreshes and posted messages included), then 20 times with a keystroke before each switch, "
              "and reads the first file alone as the reference") {
  // The returned text is all that a task reports, so a usage message takes the same way as a
  // result.
  if (files.size() != 2)
    return u"give two files"_qs;
  double perSwitch = 0;
  double perEditedSwitch = 0;
  {
    TBenchDesk desk;
    TAppInfo &app = desk.AppInfo();
    for (const QString &file : files)
      app.OpenFile(file, omOpenOrActivate, 0, true);
    // The switches go by tab id, so looking up the paths stays outside the timed loops.
    const QString ids[] = {app.FindTabByPath(files[0])->Id, app.FindTabByPath(files[1])->Id};
    const auto switchTo = [&](int i) {
      app.OpenFile(ids[i % 2], omOpenOrActivate, 0, true);
      // The messages the switch posted run too; the highlighter's slices
      // that follow in idle time do not count.
      QCoreApplication::sendPostedEvents();
      // Unlike update(), repaint() paints before it returns, which brings the painting into the
      // measured time.
      desk.Memo()->viewport()->repaint();
    };
    // Starts on the first file, so that the first timed switch (i = 1) really changes tabs. Twenty
    // switches end on the first file again (20 % 2 = 0), which gives the second loop the same
    // start.
    switchTo(0);
    constexpr int Switches = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= Switches; ++i) switchTo(i);
    perSwitch = Milliseconds(timer) / Switches;
    timer.restart();
    for (int i = 1; i <= Switches; ++i) {
      // The letter goes into the tab being left, so each of these switches leaves a document that
      // has just been edited.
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

KL_BENCH_TASK(SnapshotTickTask, "snapshot-tick",
              "one backup-timer tick of the modified document (numbered backup and snapshot) against "
              "writing the snapshot's bytes with QSaveFile alone") {
  if (files.size() != 1)
    return u"give one file"_qs;
  TBenchDesk desk;
  TAppInfo &app = desk.AppInfo();
  app.OpenFile(files[0], omOpenOrActivate, 0, true);
  desk.Type(u"edit"_qs);
  // An untimed tick goes first, so that anything only a first tick has to do stays out of the
  // figure.
  app.RunAutoBackup();
  QElapsedTimer timer;
  timer.start();
  app.RunAutoBackup();
  const double tick = Milliseconds(timer);
  QFile snapshot(app.SnapshotPath(app.GetActiveTab()));
  snapshot.open(QIODevice::ReadOnly);
  // Read after the timed tick, so the reference writes exactly as many bytes as the snapshot
  // holds.
  const QByteArray bytes = snapshot.readAll();
  timer.restart();
  QSaveFile copy(app.TempFolder + u"/reference.tmp"_qs);
  copy.open(QIODevice::WriteOnly);
  copy.write(bytes);
  // QSaveFile writes to a temporary file and renames it on commit, so the clock must be read after
  // this call to include the replacement.
  copy.commit();
  const double alone = Milliseconds(timer);
  return u"%1 bytes: tick %2 ms, QSaveFile alone %3 ms, ratio %4"_qs.arg(bytes.size())
      .arg(tick, 0, 'f', 1)
      .arg(alone, 0, 'f', 1)
      .arg(tick / alone, 0, 'f', 2);
}

KL_BENCH_TASK(OpenDroppedTask, "open-dropped",
              "opens the files as a drop does (all but the last in the background)") {
  // This also keeps the division by the number of files below from meeting zero.
  if (files.isEmpty())
    return u"give the dropped files"_qs;
  TBenchDesk desk;
  TAppInfo &app = desk.AppInfo();
  QElapsedTimer timer;
  timer.start();
  // With three files, 0 and 1 open in the background and 2 becomes the active tab. The time is
  // divided by the files given, while the tab count is reported as the application has it.
  for (int i = 0; i < files.size(); ++i)
    app.OpenFile(files[i], i + 1 < files.size() ? omOpenInBackground : omOpenOrActivate, 0, false);
  return u"%1 tabs, %2 ms per file"_qs.arg(app.TabCount()).arg(Milliseconds(timer) / files.size(), 0, 'f', 2);
}
