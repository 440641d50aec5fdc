#include "platform/ProcessTimes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <limits>

#include <gtest/gtest.h>

// The processor time read is this process's own: work done shows in it, and
// waiting does not.
TEST(ProcessTimes, CountsTheWorkOfAProcessAndNotItsWaits) {
  const qint64 self = QCoreApplication::applicationPid();
  const qint64 start = ProcessTimes::CpuMilliseconds(self);
  ASSERT_GE(start, 0);
  QElapsedTimer clock;
  clock.start();
  volatile quint64 sum = 0;
  while (clock.elapsed() < 300)
    sum = sum + 1;
  const qint64 worked = ProcessTimes::CpuMilliseconds(self);
  EXPECT_GE(worked - start, 150);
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
  QThread *worker = QThread::create([] {
    QElapsedTimer clock;
    clock.start();
    volatile quint64 sum = 0;
    while (clock.elapsed() < 300)
      sum = sum + 1;
  });
  worker->start();
  worker->wait();
  delete worker;
  EXPECT_LT(ProcessTimes::MainThreadCpuMilliseconds(self) - mainStart, 100);
  EXPECT_GE(ProcessTimes::CpuMilliseconds(self) - processStart, 150);
  EXPECT_EQ(ProcessTimes::MainThreadCpuMilliseconds(0), -1);
}
