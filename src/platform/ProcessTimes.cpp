#include "platform/ProcessTimes.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

namespace ProcessTimes {

namespace {

// The fields of a stat file of /proc after the name, the state first;
// nothing when it cannot be read.
QList<QByteArray> StatFields(const QString &path) {
  QFile stat(path);
  if (!stat.open(QIODevice::ReadOnly))
    return {};
  const QByteArray line = stat.readAll();
  // The name in parentheses may hold blanks and parentheses of its own: the
  // fields are counted from the last closing one.
  const qsizetype nameEnd = line.lastIndexOf(')');
  if (nameEnd < 0)
    return {};
  return line.mid(nameEnd + 1).simplified().split(' ');
}

// The user and system time a stat file of /proc reports, in milliseconds.
qint64 StatMilliseconds(const QString &path) {
  const QList<QByteArray> fields = StatFields(path);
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

QString MainThreadFile(qint64 pid, const char *name) {
  // The main thread's id is the process's own.
  return QStringLiteral("/proc/%1/task/%1/%2").arg(pid).arg(QLatin1String(name));
}

// The time a task has waited on a run queue, from its schedstat file: the
// time it ran, the time it waited to run and how many turns it had, the
// times in nanoseconds. A kernel that keeps none writes zeros, which a task
// that has run at all never reads.
qint64 ReadyMilliseconds(const QString &path) {
  QFile schedule(path);
  if (!schedule.open(QIODevice::ReadOnly))
    return -1;
  const QList<QByteArray> fields = schedule.readAll().simplified().split(' ');
  constexpr int Ran = 0;
  constexpr int WaitedToRun = 1;
  if (fields.size() <= WaitedToRun || fields[Ran] == "0")
    return -1;
  bool read = false;
  const qint64 nanoseconds = fields[WaitedToRun].toLongLong(&read);
  return read ? nanoseconds / 1'000'000 : -1;
}

}  // namespace

qint64 CpuMilliseconds(qint64 pid) {
  return pid > 0 ? StatMilliseconds(QStringLiteral("/proc/%1/stat").arg(pid)) : -1;
}

qint64 MainThreadCpuMilliseconds(qint64 pid) { return pid > 0 ? StatMilliseconds(MainThreadFile(pid, "stat")) : -1; }

qint64 MainThreadReadyMilliseconds(qint64 pid) {
  return pid > 0 ? ReadyMilliseconds(MainThreadFile(pid, "schedstat")) : -1;
}

bool MainThreadRunnable(qint64 pid) {
  if (pid <= 0)
    return false;
  const QList<QByteArray> fields = StatFields(MainThreadFile(pid, "stat"));
  return !fields.isEmpty() && fields[0] == "R";
}

}  // namespace ProcessTimes
