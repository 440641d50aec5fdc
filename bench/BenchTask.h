#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A whole task that kestline-bench runs once on the given files; it returns
// a one-line summary (sizes, counts) printed beside the time.
using TBenchTaskFunction = std::function<QString(const QStringList &files)>;

struct TBenchTaskEntry {
  std::string Description;
  TBenchTaskFunction Task;
};
std::map<std::string, TBenchTaskEntry> &BenchTasks();

// A file's text read as UTF-8; nullopt when it cannot be read.
std::optional<QString> ReadUtf8File(const QString &path);

// Runs a command with its output thrown away; the time in nanoseconds, or -1
// when it could not run. `exitCode`, when given, receives its exit code.
qint64 TimeCommand(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
// The same in milliseconds, nullopt also when the command failed (exited
// with another code than 0).
std::optional<double> RunMilliseconds(const QString &program, const QStringList &arguments);

// The machine's load over the last minute, as /proc/loadavg gives it.
QString LoadAverage();

// The middle one of the values (0 when there is none).
double Median(std::vector<double> values);

// A memory figure of this process in bytes from /proc/self/status, by its
// field name ("VmRSS:" resident now, "VmHWM:" peak resident); 0 when unknown.
qint64 ProcessMemory(const char *field);
// Starts a new peak: "VmHWM:" counts from what is resident now.
void ResetPeakMemory();

// User and system time in nanoseconds of this process (every thread), and of
// the child processes waited for so far: wall times swing with the machine's
// load, these less.
qint64 ProcessCpuNs();
qint64 ChildrenCpuNs();

struct TBenchTaskRegistration {
  TBenchTaskRegistration(const char *name, const char *description, TBenchTaskFunction task);
};

#define KL_BENCH_TASK(id, name, description) \
  static QString id(const QStringList &files); \
  static TBenchTaskRegistration id##Registration(name, description, id); \
  static QString id(const QStringList &files)
