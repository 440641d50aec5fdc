// The file selector's listing and its folder watcher, each with its floor
// measured in the same run.
#include "../BenchTask.h"

#include "../../tests/documents/AppInfoTestSupport.cpp"

#include "documents/AppInfoHost.h"
#include "documents/TAppInfo.h"
#include "panels/FileSelector.h"
#include "platform/IniSettings.h"
#include "platform/PrivateMessage.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Reads the timer without stopping it, so the caller decides when a new span begins.
double Milliseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

// A file selector on a window of its own, over a temporary data folder.
class TSelectorDesk {
 public:
  // The order matters: the settings move to the temporary folder first, then the fixture is built
  // on it, and the selector comes last because it takes the fixture's AppInfo, the window, the
  // search field and the receiver.
  TSelectorDesk() : FPrevious(Settings().DataFolder()) {
    Settings().SetDataFolder(FData.path());
    FFixture = std::make_unique<KlDocumentsTest::TAppInfoFixture>(FData.path());
    FWindow.resize(300, 700);
    Selector = std::make_unique<TFileSelector>(*FFixture->AppInfo, nullptr, &FWindow, &FSearch,
                                               &Receiver, TFileSelectorHost());
    Selector->ListBox->resize(300, 700);
    // A hidden widget is not painted, so the window has to be shown for a later repaint to draw
    // rows.
    FWindow.show();
  }
  // Undone in reverse: the selector goes before the AppInfo it was given, and the settings leave
  // the temporary folder before FData removes it.
  ~TSelectorDesk() {
    Selector.reset();
    FFixture.reset();
    Settings().SetDataFolder(FPrevious);
  }
  TAppInfo &AppInfo() { return *FFixture->AppInfo; }

  std::unique_ptr<TFileSelector> Selector;
  // Takes the folder-changed message as the main window does: it lists again.
  class TReceiver : public QObject {
   public:
    // Null until the task sets it after construction. Folder messages that arrive before then are
    // passed on to QObject and cause no listing.
    TSelectorDesk *Desk = nullptr;
    bool event(QEvent *event) override {
      // The cast gives null for other kinds of event. Selector is tested as well because a task
      // may reset it while messages are still queued.
      if (auto *message = dynamic_cast<TPrivateMessageEvent *>(event);
          message && message->Message() == UM_FOLDERCHANGED && Desk && Desk->Selector) {
        Desk->Selector->Reload();
        return true;
      }
      return QObject::event(event);
    }
  } Receiver;

 private:
  QTemporaryDir FData;
  QString FPrevious;
  std::unique_ptr<KlDocumentsTest::TAppInfoFixture> FFixture;
  QWidget FWindow;
  QLineEdit FSearch;
};

// The folder to list: the one given, or 10,000 small pages made here.
QString FolderToList(const QStringList &files, QTemporaryDir &made) {
  // Only the first argument is used. Otherwise the pages go into the caller's temporary folder,
  // which must live as long as the returned path is in use.
  if (!files.isEmpty())
    return files[0];
  for (int i = 0; i < 10000; ++i) {
    QFile file(made.filePath(QStringLiteral("page%1.html").arg(i)));
    file.open(QIODevice::WriteOnly);
    file.write("<html><body>ページ</body></html>\r\n");
  }
  return made.path();
}

}  // namespace

KL_BENCH_TASK(ListFolderTask, "list-folder",
              "lists a folder (default: 10,000 made pages) into the painted file selector (the rows "
              "drawn read their files for the binary test), with a 10 ms timer showing how the window "
              "answers; the floor is QDirIterator plus one read of each file") {
  QTemporaryDir made;
  const QString folder = FolderToList(files, made);
  TSelectorDesk desk;
  desk.Receiver.Desk = &desk;
  // Set before Reload, which is given no folder of its own.
  desk.AppInfo().CurrentFolder = folder;
  QElapsedTimer gapClock;
  gapClock.start();
  qint64 lastTick = 0;
  qint64 longestGap = 0;
  int ticks = 0;
  QTimer probe;
  // A tick gets through only when the listing or painting lets the event loop run. Each one
  // measures the time since the tick before: ticks at 12 and 47 ms give a gap of 35.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = gapClock.elapsed();
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
    ++ticks;
  });
  probe.start(10);
  // Taken again here so that the first gap leaves out the setup of the probe.
  lastTick = gapClock.elapsed();
  QElapsedTimer timer;
  timer.start();
  desk.Selector->Reload();
  // repaint draws at once, where update would only queue the drawing, so painting the visible rows
  // falls inside the measured time.
  desk.Selector->ListBox->viewport()->repaint();
  const double listing = Milliseconds(timer);
  probe.stop();

  timer.restart();
  int count = 0;
  // Lists hidden files too, but no folders, and does not go down into subfolders.
  QDirIterator it(folder, QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly))
      file.read(4096);
    // Files that cannot be opened are counted as well.
    ++count;
  }
  const double floor = Milliseconds(timer);
  return QStringLiteral("%1 rows: listing %2 ms, QDirIterator + one read %3 ms (%4 files), ratio %5; "
                        "the window answered %6 times, longest wait %7 ms")
      .arg(desk.Selector->GetCount())
      .arg(listing, 0, 'f', 1)
      .arg(floor, 0, 'f', 1)
      .arg(count)
      .arg(listing / floor, 0, 'f', 2)
      .arg(ticks)
      .arg(longestGap);
}

KL_BENCH_TASK(NewFileRowTask, "new-file-row",
              "creates a file in the shown folder 20 times and waits for its row, against "
              "QFileSystemWatcher's own signal for the same file") {
  Q_UNUSED(files);
  QTemporaryDir folder;
  // Gives the selector 200 rows to list again whenever a new file is reported.
  for (int i = 0; i < 200; ++i) {
    QFile file(folder.filePath(QStringLiteral("old%1.html").arg(i)));
    file.open(QIODevice::WriteOnly);
  }
  TSelectorDesk desk;
  desk.Receiver.Desk = &desk;
  desk.AppInfo().CurrentFolder = folder.path();
  desk.Selector->Reload();
  constexpr int Rounds = 20;
  // Runs the event loop until the condition holds or 5 seconds have passed. The watcher's signals
  // and the receiver's Reload are delivered inside processEvents, so sleeping here instead would
  // hold them up. The condition is tested once more at the end, so success in the last turn still
  // counts.
  const auto waitFor = [](const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
  };
  double toRow = 0;
  for (int i = 0; i < Rounds; ++i) {
    const QString path = folder.filePath(QStringLiteral("new%1.html").arg(i));
    QElapsedTimer timer;
    timer.start();
    // The temporary QFile is closed at the end of the statement, leaving an empty file. Its name
    // is new in each round, so its row cannot be there already.
    QFile(path).open(QIODevice::WriteOnly);
    if (!waitFor([&] { return desk.Selector->IndexOfPath(path) >= 0; }))
      return QStringLiteral("the row of %1 never came").arg(path);
    toRow += Milliseconds(timer);
  }
  // Ends the selector before the second half, so that its listing does not add to the times of the
  // bare watcher.
  desk.Selector.reset();

  QFileSystemWatcher watcher({folder.path()});
  int fired = 0;
  QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&fired] { ++fired; });
  double toSignal = 0;
  for (int i = 0; i < Rounds; ++i) {
    // The counter runs on through all rounds, so each round waits for it to pass the value it had
    // at the start.
    const int before = fired;
    QElapsedTimer timer;
    timer.start();
    QFile(folder.filePath(QStringLiteral("ref%1.html").arg(i))).open(QIODevice::WriteOnly);
    if (!waitFor([&] { return fired > before; }))
      return QStringLiteral("the watcher never signalled");
    toSignal += Milliseconds(timer);
  }
  // Both sums cover the same number of rounds, so their ratio is also the ratio of the means: sums
  // of 400 and 100 ms give 20, 5 and 4.
  return QStringLiteral("file to row %1 ms, QFileSystemWatcher signal %2 ms, ratio %3 (mean of %4)")
      .arg(toRow / Rounds, 0, 'f', 2)
      .arg(toSignal / Rounds, 0, 'f', 2)
      .arg(toRow / toSignal, 0, 'f', 2)
      .arg(Rounds);
}
