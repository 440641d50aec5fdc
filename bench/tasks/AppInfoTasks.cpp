// The document manager's heavy paths on the user's own files, each with its
// reference measured in the same run.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

namespace {

double Milliseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

}  // namespace

KL_BENCH_TASK(SwitchTabsTask, "switch-tabs",
              "switches 20 times between two open documents (to the painted editor) and reads the first file "
              "alone as the reference") {
  if (files.size() != 2)
    return u"give two files"_qs;
  TBenchDesk desk;
  TAppInfo &app = desk.AppInfo();
  for (const QString &file : files)
    app.OpenFile(file, omOpenOrActivate, 0, true);
  const QString ids[] = {app.FindTabByPath(files[0])->Id, app.FindTabByPath(files[1])->Id};
  constexpr int Switches = 20;
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < Switches; ++i) {
    app.OpenFile(ids[i % 2], omOpenOrActivate, 0, true);
    desk.Memo()->viewport()->repaint();
  }
  const double perSwitch = Milliseconds(timer) / Switches;
  timer.restart();
  QString text;
  TFileLoadResult result;
  app.FileControl->Load(files[0], text, result, true, fcNONE);
  const double read = Milliseconds(timer);
  return u"%1 ms per switch, %2 ms to read and decode %3 alone, ratio %4"_qs.arg(perSwitch, 0, 'f', 1)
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
  app.RunAutoBackup();
  QElapsedTimer timer;
  timer.start();
  app.RunAutoBackup();
  const double tick = Milliseconds(timer);
  QFile snapshot(app.SnapshotPath(app.GetActiveTab()));
  snapshot.open(QIODevice::ReadOnly);
  const QByteArray bytes = snapshot.readAll();
  timer.restart();
  QSaveFile copy(app.TempFolder + u"/reference.tmp"_qs);
  copy.open(QIODevice::WriteOnly);
  copy.write(bytes);
  copy.commit();
  const double alone = Milliseconds(timer);
  return u"%1 bytes: tick %2 ms, QSaveFile alone %3 ms, ratio %4"_qs.arg(bytes.size())
      .arg(tick, 0, 'f', 1)
      .arg(alone, 0, 'f', 1)
      .arg(tick / alone, 0, 'f', 2);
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
