#include "platform/ThreadPriority.h"

#include "platform/NativePath.h"

#include <QString>

#include <cerrno>
#include <sys/resource.h>

namespace ThreadPriority {

std::vector<qint64> Threads(qint64 pid) {
  std::vector<qint64> threads;
  if (pid <= 0)
    return threads;
  NativePath::TListFilter folders;
  folders.Files = false;
  folders.Folders = true;
  for (const QString &name : NativePath::ListNames(QStringLiteral("/proc/%1/task").arg(pid), folders)) {
    bool read = false;
    const qint64 thread = name.toLongLong(&read);
    if (read && thread > 0)
      threads.push_back(thread);
  }
  return threads;
}

std::optional<int> Nice(qint64 thread) {
  if (thread <= 0)
    return std::nullopt;
  // -1 is a nice value as well as the mark of a failure: only errno tells.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, id_t(thread));
  if (nice == -1 && errno != 0)
    return std::nullopt;
  return nice;
}

bool LowerTo(qint64 thread, int nice) {
  // On Linux a thread's id given as a process's sets that one thread alone.
  const std::optional<int> now = Nice(thread);
  if (!now)
    return false;
  return *now >= nice || setpriority(PRIO_PROCESS, id_t(thread), nice) == 0;
}

}  // namespace ThreadPriority
