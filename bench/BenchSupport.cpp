/*
 * Keeps the table of tasks by name, and the helpers that read input, time commands and measure the
 * process. Registrations fill the table, and a task is later looked up in it by name.
 * RunMilliseconds builds on TimeCommand and turns its failures into nullopt, while load and memory
 * figures come from Linux's /proc. To get the peak of one step, call ResetPeakMemory before it and
 * ProcessMemory after it.
 */
#include "BenchTask.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <map>
#include <string>

#include <sys/resource.h>


std::map<std::string, TBenchTaskEntry> &BenchTasks() {
  // Built on the first call, so registrations made during static initialisation find it ready
  // whatever order the source files start in.
  static std::map<std::string, TBenchTaskEntry> tasks;
  return tasks;
}

TBenchTaskRegistration::TBenchTaskRegistration(const char *name, const char *description,
                                               TBenchTaskFunction task) {
  BenchTasks()[name] = {description, std::move(task)};
}

std::optional<QString> ReadUtf8File(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  return QString::fromUtf8(file.readAll());
}

qint64 TimeCommand(const QString &program, const QStringList &arguments, int *exitCode) {
  QElapsedTimer clock;
  clock.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, arguments);
  // The wait has no time limit; a program that did not start or that crashed gives -1.
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
    return -1;
  if (exitCode)
    *exitCode = process.exitCode();
  return clock.nsecsElapsed();
}

std::optional<double> RunMilliseconds(const QString &program, const QStringList &arguments) {
  int exitCode = -1;
  const qint64 nanoseconds = TimeCommand(program, arguments, &exitCode);
  if (nanoseconds < 0 || exitCode != 0)
    return std::nullopt;
  return nanoseconds / 1e6;
}

QString LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("?");
  return QString::fromLatin1(file.readLine()).section(u' ', 0, 0);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // An even count gives the upper middle: 1, 2, 3, 4 picks index 2, the value 3.
  return values.empty() ? 0 : values[values.size() / 2];
}

qint64 ProcessMemory(const char *field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n')) {
    // From "VmRSS: 2048 kB" the field name and padding are cut, 2048 is left, and 2097152 bytes
    // are returned.
    if (line.startsWith(field))
      return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
  }
  return 0;
}

void ResetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
}

namespace {
qint64 UsageCpuNs(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto ns = [](const timeval &time) {
    return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_usec) * 1000;
  };
  return ns(usage.ru_utime) + ns(usage.ru_stime);
}
}  // namespace

qint64 ProcessCpuNs() { return UsageCpuNs(RUSAGE_SELF); }

qint64 ChildrenCpuNs() { return UsageCpuNs(RUSAGE_CHILDREN); }
