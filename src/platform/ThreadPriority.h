#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

// The scheduling priority of single threads, another process's included.
namespace ThreadPriority {

// The ids of the process's threads at this moment; none when it has ended.
std::vector<qint64> Threads(qint64 pid);
// Gives the thread a nice value of at least `nice`: one already that high
// or higher stays, since lowering it would take rights a user lacks and
// undo what set it. False when the thread has ended or may not be changed.
bool LowerTo(qint64 thread, int nice);
// The thread's nice value; none when it has ended.
std::optional<int> Nice(qint64 thread);

}  // namespace ThreadPriority
