#include "BenchTask.h"

#include <QFile>

#include <map>
#include <string>


std::map<std::string, TBenchTaskEntry> &BenchTasks() {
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
