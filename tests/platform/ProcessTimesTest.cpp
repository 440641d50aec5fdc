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
