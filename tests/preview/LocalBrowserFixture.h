#pragma once
// A preview controller on a shown host widget over a temporary folder, with
// helpers that show files and run code in the page's own world.
#include "preview/TLocalBrowser.h"
#include "preview/TWebBrowserEx.h"

#include "common/TestSupport.h"
#include "platform/ProcessTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline constexpr int LoadTimeout = 60000;
// How long a wait on a busy page may take at most: the page is charged by
// the processor time it gets, so a loaded machine stretches the clock's time
// of every answer; only a page never shown or never replaced reaches this.
inline constexpr int LoadedMachineTimeout = 300000;
// The clock's ceiling of a wait bounded by processor time: only a renderer
// that stopped working reaches it.
inline constexpr int StoppedRendererTimeout = 1800000;

inline void WriteText(const QString &path, const QString &text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

class LocalBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    WriteText(Path("res/blank.html"), "<!DOCTYPE html><html><body></body></html>");
    FHost.resize(800, 600);
    FHost.show();
    ASSERT_TRUE(Open());
  }
  void TearDown() override { Browser.reset(); }

  // A new preview on the host, once the one before is gone.
  bool Open() {
    Browser = std::make_unique<TLocalBrowser>(&FHost, &FHost, Path("res"), Path("devices"));
    return WaitShown();
  }

  QString Path(const QString &name) const { return FFolder.filePath(name); }

  bool WaitShown() {
    QSignalSpy spy(Browser.get(), &TLocalBrowser::DocumentShown);
    return spy.wait(LoadTimeout);
  }
  bool Show(const QString &path) {
    QSignalSpy spy(Browser.get(), &TLocalBrowser::DocumentShown);
    Browser->ShowFile(path);
    return spy.wait(LoadTimeout);
  }
  // Runs code in the page's own world and waits for its value.
  QVariant Eval(const QString &code) {
    QVariant result;
    bool done = false;
    Browser->WebBrowser->page()->runJavaScript(code, 0, [&](const QVariant &value) {
      result = value;
      done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, LoadTimeout);
    return result;
  }
  bool WaitFor(const QString &condition) {
    return QTest::qWaitFor([&] { return Eval(condition).toBool(); }, LoadTimeout);
  }
  // Whether `done` comes true before the main thread of the renderer shown
  // now has used `ms` more of processor time: a loaded machine stretches a
  // busy page's work on the clock, never in that time. What the renderer
  // used until then is left in `used`.
  bool WaitWithinProcessorTime(const std::function<bool()> &done, qint64 ms, qint64 *used = nullptr) {
    const qint64 renderer = Browser->WebBrowser->page()->renderProcessPid();
    const qint64 start = ProcessTimes::MainThreadCpuMilliseconds(renderer);
    qint64 seen = start;
    bool met = false;
    (void)QTest::qWaitFor(
        [&] {
          met = done();
          if (met)
            return true;
          const qint64 now = ProcessTimes::MainThreadCpuMilliseconds(renderer);
          if (now >= 0)
            seen = now;
          return start >= 0 && now - start > ms;
        },
        StoppedRendererTimeout);
    if (used)
      *used = seen - start;
    return met;
  }
  QPoint CentreOf(const QString &selector) {
    const QVariantList box =
        Eval(QStringLiteral("(function(){const r=document.querySelector('%1').getBoundingClientRect();"
                            "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                 .arg(selector))
            .toList();
    const double zoom = Browser->WebBrowser->zoomFactor();
    return box.size() == 2 ? QPoint(int(box[0].toDouble() * zoom), int(box[1].toDouble() * zoom)) : QPoint();
  }
  // A click of the left button in the middle of the element, as a user's.
  void ClickOn(const QString &selector) {
    const QPoint point = CentreOf(selector);
    QTest::mouseMove(Input(), point);
    QTest::mousePress(Input(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(Input(), Qt::LeftButton, {}, point);
  }
  QWidget *Input() const {
    return Browser->WebBrowser->focusProxy() ? Browser->WebBrowser->focusProxy() : Browser->WebBrowser;
  }

  std::unique_ptr<TLocalBrowser> Browser;

 private:
  KlTest::TempDataFolder FData;
  QTemporaryDir FFolder;
  QWidget FHost;
};
