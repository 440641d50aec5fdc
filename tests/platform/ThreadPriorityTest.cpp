#include "platform/ThreadPriority.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

bool Holds(const std::vector<qint64> &threads, qint64 thread) {
  return std::find(threads.begin(), threads.end(), thread) != threads.end();
}

}  // namespace

// A thread given a nice value gets it alone: the other threads of its
// process, the main one among them, keep theirs.
TEST(ThreadPriority, LowersOneThreadAndNotItsProcess) {
  const qint64 self = QCoreApplication::applicationPid();
  const std::optional<int> mainBefore = ThreadPriority::Nice(self);
  ASSERT_TRUE(mainBefore);
  std::atomic<qint64> worker = 0;
  std::atomic<bool> done = false;
  std::optional<int> seen;
  std::thread thread([&] {
    worker = gettid();
    while (!done) std::this_thread::yield();
  });
  while (worker == 0) std::this_thread::yield();
  const std::vector<qint64> threads = ThreadPriority::Threads(self);
  EXPECT_TRUE(Holds(threads, self));
  EXPECT_TRUE(Holds(threads, worker));
  EXPECT_TRUE(ThreadPriority::LowerTo(worker, *mainBefore + 7));
  seen = ThreadPriority::Nice(worker);
  done = true;
  thread.join();
  EXPECT_EQ(seen, *mainBefore + 7);
  EXPECT_EQ(ThreadPriority::Nice(self), mainBefore);
}

// A thread already as low or lower keeps its value; a process that ended
// has no threads, and its thread is no longer set.
TEST(ThreadPriority, NeverRaisesAThreadAndPassesOverOneThatEnded) {
  QProcess sleeping;
  sleeping.start(QStringLiteral("sleep"), {QStringLiteral("600")});
  ASSERT_TRUE(sleeping.waitForStarted());
  const qint64 pid = sleeping.processId();
  EXPECT_EQ(ThreadPriority::Threads(pid), std::vector<qint64>{pid});
  EXPECT_TRUE(ThreadPriority::LowerTo(pid, 12));
  EXPECT_EQ(ThreadPriority::Nice(pid), 12);
  EXPECT_TRUE(ThreadPriority::LowerTo(pid, 5));
  EXPECT_EQ(ThreadPriority::Nice(pid), 12);
  sleeping.kill();
  sleeping.waitForFinished();
  EXPECT_TRUE(ThreadPriority::Threads(pid).empty());
  EXPECT_FALSE(ThreadPriority::LowerTo(pid, 15));
  EXPECT_FALSE(ThreadPriority::Nice(pid));
  EXPECT_TRUE(ThreadPriority::Threads(0).empty());
  EXPECT_TRUE(ThreadPriority::Threads(std::numeric_limits<int>::max()).empty());
}
