#include "platform/ProcessTimes.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Works until the process has used `ms` of processor time more than `start`.
// A loaded machine gives a busy loop only part of the time on the clock, so
// the loop runs by the processor time itself; the clock only ends one whose
// work never shows.
bool WorkUntil(qint64 start, qint64 ms) {
  const qint64 self = QCoreApplication::applicationPid();
  QElapsedTimer ceiling;
  ceiling.start();
  volatile quint64 sum = 0;
  while (ProcessTimes::CpuMilliseconds(self) - start < ms) {
    if (ceiling.elapsed() > 120000)
      return false;
    for (int i = 0; i < 100000; ++i) sum = sum + 1;
  }
  return true;
}

}  // namespace

// The processor time read is this process's own: work done shows in it, and
// waiting does not.
TEST(ProcessTimes, CountsTheWorkOfAProcessAndNotItsWaits) {
  const qint64 self = QCoreApplication::applicationPid();
  const qint64 start = ProcessTimes::CpuMilliseconds(self);
  ASSERT_GE(start, 0);
  EXPECT_TRUE(WorkUntil(start, 200));
  const qint64 worked = ProcessTimes::CpuMilliseconds(self);
  QThread::msleep(300);
  EXPECT_LT(ProcessTimes::CpuMilliseconds(self) - worked, 150);
  EXPECT_EQ(ProcessTimes::CpuMilliseconds(0), -1);
  EXPECT_EQ(ProcessTimes::CpuMilliseconds(std::numeric_limits<int>::max()), -1);
}

// The main thread's time is its own: another thread's work does not show in
// it, while it shows in the whole process's.
TEST(ProcessTimes, TheMainThreadsTimeLeavesOutOtherThreadsWork) {
  const qint64 self = QCoreApplication::applicationPid();
  const qint64 mainStart = ProcessTimes::MainThreadCpuMilliseconds(self);
  const qint64 processStart = ProcessTimes::CpuMilliseconds(self);
  ASSERT_GE(mainStart, 0);
  bool worked = false;
  QThread *worker = QThread::create([&] { worked = WorkUntil(processStart, 200); });
  worker->start();
  worker->wait();
  delete worker;
  EXPECT_TRUE(worked);
  EXPECT_LT(ProcessTimes::MainThreadCpuMilliseconds(self) - mainStart, 100);
  EXPECT_EQ(ProcessTimes::MainThreadCpuMilliseconds(0), -1);
}

// A busy process that shares its processor with another busy loop waits to
// run about as long as it runs, and that wait is read, and it is always
// ready to run; a process that sleeps never waits to run, and is not.
TEST(ProcessTimes, ReadsHowLongABusyThreadWaitedForAProcessor) {
  QProcess busy;
  busy.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
  ASSERT_TRUE(busy.waitForStarted());
  const qint64 pid = busy.processId();
  const KlTest::TLoadedProcessor loaded(pid, 1);
  const qint64 ranBefore = ProcessTimes::MainThreadCpuMilliseconds(pid);
  const qint64 readyBefore = ProcessTimes::MainThreadReadyMilliseconds(pid);
  ASSERT_GE(ranBefore, 0);
  ASSERT_GE(readyBefore, 0);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ProcessTimes::MainThreadCpuMilliseconds(pid) - ranBefore >= 300; }, 120000));
  EXPECT_GE(ProcessTimes::MainThreadReadyMilliseconds(pid) - readyBefore, 100);
  EXPECT_TRUE(ProcessTimes::MainThreadRunnable(pid));
  busy.kill();
  busy.waitForFinished();

  QProcess sleeping;
  sleeping.start(QStringLiteral("sleep"), {QStringLiteral("600")});
  ASSERT_TRUE(sleeping.waitForStarted());
  const qint64 sleeper = sleeping.processId();
  QTest::qWait(100);
  const qint64 sleptBefore = ProcessTimes::MainThreadReadyMilliseconds(sleeper);
  QTest::qWait(500);
  EXPECT_LT(ProcessTimes::MainThreadReadyMilliseconds(sleeper) - sleptBefore, 50);
  EXPECT_FALSE(ProcessTimes::MainThreadRunnable(sleeper));
  sleeping.kill();
  sleeping.waitForFinished();
  EXPECT_EQ(ProcessTimes::MainThreadReadyMilliseconds(0), -1);
  EXPECT_EQ(ProcessTimes::MainThreadReadyMilliseconds(std::numeric_limits<int>::max()), -1);
  EXPECT_FALSE(ProcessTimes::MainThreadRunnable(0));
}
