#include "platform/ProcessTimes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
