#include "platform/ProcessTimes.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

namespace ProcessTimes {

namespace {

// The user and system time a stat file of /proc reports, in milliseconds.
qint64 StatMilliseconds(const QString &path) {
  QFile stat(path);
  if (!stat.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray line = stat.readAll();
  // The name in parentheses may hold blanks and parentheses of its own: the
  // fields are counted from the last closing one, the state first.
  const qsizetype nameEnd = line.lastIndexOf(')');
  if (nameEnd < 0)
    return -1;
  const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
  constexpr int UserTime = 11;
  constexpr int SystemTime = 12;
  if (fields.size() <= SystemTime)
    return -1;
  bool userRead = false;
  bool systemRead = false;
  const qint64 ticks = fields[UserTime].toLongLong(&userRead) + fields[SystemTime].toLongLong(&systemRead);
  const long perSecond = sysconf(_SC_CLK_TCK);
  if (!userRead || !systemRead || perSecond <= 0)
    return -1;
  return ticks * 1000 / perSecond;
}

// The time a task has waited on a run queue, from its schedstat file: the
// time it ran, the time it waited to run and how many turns it had, the
// times in nanoseconds.
qint64 ReadyMilliseconds(const QString &path) {
  QFile schedule(path);
  if (!schedule.open(QIODevice::ReadOnly))
    return -1;
  const QList<QByteArray> fields = schedule.readAll().simplified().split(' ');
  constexpr int WaitedToRun = 1;
  if (fields.size() <= WaitedToRun)
    return -1;
  bool read = false;
  const qint64 nanoseconds = fields[WaitedToRun].toLongLong(&read);
  return read ? nanoseconds / 1'000'000 : -1;
}

}  // namespace

qint64 CpuMilliseconds(qint64 pid) {
  return pid > 0 ? StatMilliseconds(QStringLiteral("/proc/%1/stat").arg(pid)) : -1;
}

qint64 MainThreadCpuMilliseconds(qint64 pid) {
  // The main thread's id is the process's own.
  return pid > 0 ? StatMilliseconds(QStringLiteral("/proc/%1/task/%1/stat").arg(pid)) : -1;
}

qint64 MainThreadReadyMilliseconds(qint64 pid) {
  return pid > 0 ? ReadyMilliseconds(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid)) : -1;
}

}  // namespace ProcessTimes
