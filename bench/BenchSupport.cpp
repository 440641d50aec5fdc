#include "BenchTask.h"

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
