/*
 * Measures how long the main window takes from construction to the end of its editor's first
 * paint, with no tabs and with ten restored ones. Each start writes the settings and tab list into
 * a temporary data folder, builds a window and runs the event loop until an event filter on the
 * editor's viewport has timed a paint. The two kinds of start alternate, so drift in the machine's
 * load touches both alike. The data folder and the message box answerer are shared by the whole
 * process, so they are replaced before the first start and put back after the last.
 */
#include "../BenchTask.h"
#include "../HighlightSample.h"

#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Notes the time at which the editor's text area has finished its first
// paint (the paint delivered here, so that its own work is counted).
class TFirstPaint : public QObject {
 public:
  explicit TFirstPaint(const QElapsedTimer &clock) : FClock(clock) {}
  // Negative until a paint has been timed; both the filter and the loop waiting on it test the
  // sign.
  double Ms = -1;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The nested sendEvent below passes through this filter again; FDelivering lets that paint
    // through to the viewport instead of recursing without end.
    if (event->type() != QEvent::Paint || Ms >= 0 || FDelivering)
      return QObject::eventFilter(watched, event);
    FDelivering = true;
    QCoreApplication::sendEvent(watched, event);
    FDelivering = false;
    Ms = FClock.nsecsElapsed() / 1e6;
    // The paint has already been delivered above, so the original event stops here rather than
    // painting twice.
    return true;
  }

 private:
  // Held by reference, so the clock must outlive the filter.
  const QElapsedTimer &FClock;
  bool FDelivering = false;
};

// From the window's construction to the end of the editor's first paint.
double StartToFirstPaint(int &tabs) {
  QElapsedTimer clock;
  clock.start();
  TFirstPaint paint(clock);
  auto window = std::make_unique<TKestline>();
  window->CommandLineArguments.clear();
  window->Memo->viewport()->installEventFilter(&paint);
  window->show();
  // Gives up after 60 seconds, in which case the result stays -1.
  while (paint.Ms < 0 && clock.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Counted before the tabs are closed below, or the figure would be lost.
  tabs = window->AppInfo->TabCount();
  window->AppInfo->CloseAllTabs(true, false);
  window->close();
  return paint.Ms;
}

bool WriteFile(const QString &path, const QString &text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

}  // namespace

KL_BENCH_TASK(StartupTabs, "startup-tabs",
              "start to the end of the editor's first paint with no tab and with 10 restored tabs (the first, "
              "active one the given file or a generated 6 MB page), five times each in turn after a start "
              "that warms the process up; the medians and their ratio") {
  QTemporaryDir data;
  const QString previousFolder = Settings().DataFolder();
  Settings().SetDataFolder(data.path());
  // Any question (a missing file, a recovery offer) is answered without a screen.
  const TMessageBoxAnswerer previousAnswerer =
      SetMessageBoxAnswerer([](const TMessageBoxRequest &) { return int(IDNO); });

  std::vector<QString> order;
  const QString big = files.isEmpty() ? data.filePath(QStringLiteral("big.html")) : files.first();
  if (files.isEmpty() && !WriteFile(big, HighlightSamplePage(6 * 1000 * 1000)))
    return QStringLiteral("cannot write the generated page");
  order.push_back(big);
  // Nine small pages after the big one make the ten entries the tab list is written with.
  for (int i = 1; i < 10; ++i) {
    const QString page = data.filePath(QStringLiteral("page%1.html").arg(i));
    WriteFile(page, HighlightSamplePage(4000));
    order.push_back(page);
  }
  // Both kinds of start get the same tab list; only the RestoreTabs flag differs.
  const auto start = [&](bool restore, int &tabs) {
    TIniFile(data.filePath(QStringLiteral("Kestline.ini")))
        .WriteInteger(QStringLiteral("BOOT"), QStringLiteral("RestoreTabs"), restore ? 1 : 0);
    // Closing the window writes the list anew.
    Settings().WriteIniVector(QStringLiteral("tabs.dat"), QStringLiteral("ORDER"), order, 10);
    return StartToFirstPaint(tabs);
  };
  int noTabs = 0;
  int restoredTabs = 0;
  start(false, noTabs);  // fonts, resources and the first allocations: not the start's own cost
  std::vector<double> empty;
  std::vector<double> restored;
  constexpr int Rounds = 5;
  for (int round = 0; round < Rounds; ++round) {
    empty.push_back(start(false, noTabs));
    restored.push_back(start(true, restoredTabs));
  }
  // Sorted, the five times give the fastest at the front, the slowest at the back and the median
  // at index 5 / 2 = 2.
  std::sort(empty.begin(), empty.end());
  std::sort(restored.begin(), restored.end());

  SetMessageBoxAnswerer(previousAnswerer);
  Settings().SetDataFolder(previousFolder);
  return QStringLiteral("no tab: %1 ms (%2–%3, %4 tab); %5 restored tabs: %6 ms (%7–%8); ratio %9")
      .arg(empty[Rounds / 2], 0, 'f', 1)
      .arg(empty.front(), 0, 'f', 1)
      .arg(empty.back(), 0, 'f', 1)
      .arg(noTabs)
      .arg(restoredTabs)
      .arg(restored[Rounds / 2], 0, 'f', 1)
      .arg(restored.front(), 0, 'f', 1)
      .arg(restored.back(), 0, 'f', 1)
      .arg(restored[Rounds / 2] / empty[Rounds / 2], 0, 'f', 2);
}
