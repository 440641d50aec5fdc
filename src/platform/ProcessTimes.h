#pragma once

#include <QtGlobal>

namespace ProcessTimes {

// The processor time, user and system, that the process has used so far, in
// milliseconds; -1 when it cannot be read (the process ended, or belongs to
// no one this user may look at).
qint64 CpuMilliseconds(qint64 pid);
// The same for the process's main thread alone: the one a page's scripts,
// styling and layout run on, without what its other threads do meanwhile.
qint64 MainThreadCpuMilliseconds(qint64 pid);
// How long the process's main thread has been ready to run while the
// processor went to other work, in milliseconds: a loaded machine holds a
// busy thread back this long, while a thread waiting on something else is
// not ready at all. -1 when it cannot be read.
qint64 MainThreadReadyMilliseconds(qint64 pid);
// Whether the process's main thread is running, or ready to run, at this
// moment: not asleep waiting on something else.
bool MainThreadRunnable(qint64 pid);

}  // namespace ProcessTimes
