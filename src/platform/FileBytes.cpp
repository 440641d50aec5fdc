#include "platform/FileBytes.h"

#include "platform/NativePath.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ReadOpenFile(int fd, QByteArray &bytes, const std::function<bool(QByteArrayView slice)> &slice) {
  constexpr qsizetype Slice = 1 << 20;
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    return false;
  // Shrinking keeps the storage for the next file.
  bytes.resize(qsizetype(std::min<qint64>(info.st_size, INT_MAX)));
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got =
        ::read(fd, bytes.data() + filled, size_t(std::min(Slice, bytes.size() - filled)));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      break;
    if (!slice(QByteArrayView(bytes.constData() + filled, got)))
      return false;
    filled += got;
  }
  bytes.resize(filled);
  return true;
}

}  // namespace

bool ReadFileBytes(const QString &path, QByteArray &bytes,
                   const std::function<bool(QByteArrayView slice)> &slice) {
  QFile file;
  return NativePath::OpenToRead(file, path) && ReadOpenFile(file.handle(), bytes, slice);
}
