#include "platform/DetachedProgram.h"

#include "platform/NativePath.h"

#include <QByteArray>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DetachedProgram {

namespace {

pid_t WaitFor(pid_t child, int &status) {
  pid_t waited = -1;
  do
    waited = waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  return waited;
}

// What the started program's exec reported through the pipe: 0 when the
// pipe closed on a successful exec.
int ExecError(int readEnd) {
  int error = 0;
  ssize_t got = -1;
  do
    got = ::read(readEnd, &error, sizeof error);
  while (got < 0 && errno == EINTR);
  return got == ssize_t(sizeof error) ? error : 0;
}

}  // namespace

bool Start(const QString &program, const QStringList &arguments) {
  // Everything the child needs is made before the fork: after it only calls
  // that are safe in a copy of a process with other threads are made.
  std::vector<QByteArray> bytes{NativePath::ToNative(program)};
  for (const QString &argument : arguments)
    bytes.push_back(NativePath::ToNative(argument));
  std::vector<char *> argv;
  for (QByteArray &word : bytes)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  int report[2];
  if (bytes.front().isEmpty() || pipe2(report, O_CLOEXEC) != 0)
    return false;
  const pid_t child = fork();
  if (child == 0) {
    ::close(report[0]);
    setsid();
    // The program runs as a grandchild, so that it is nobody's child here.
    const pid_t program = fork();
    if (program != 0)
      _exit(program < 0 ? 1 : 0);
    execvp(argv[0], argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
    _exit(127);
  }
  ::close(report[1]);
  int status = 0;
  const bool forked = child > 0 && WaitFor(child, status) == child && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0;
  const int error = forked ? ExecError(report[0]) : 0;
  ::close(report[0]);
  return forked && error == 0;
}

}  // namespace DetachedProgram
