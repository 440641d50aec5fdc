#pragma once

#include <QString>
#include <QStringList>

namespace DetachedProgram {

// Starts the program (looked up on the PATH when its name has no "/") apart
// from this process, each argument as the exact bytes it names: a path with
// a name in bytes that are no UTF-8 reaches the program as that very name,
// where a text handed on would name another file. False when the program
// could not be started.
bool Start(const QString &program, const QStringList &arguments);

}  // namespace DetachedProgram
