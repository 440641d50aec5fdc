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

}  // namespace ProcessTimes
