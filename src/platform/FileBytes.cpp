#include "platform/FileBytes.h"

#include "platform/HugePages.h"
#include "platform/NativePath.h"
#include "platform/NativePathDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ReadOpenFile(int fd, qint64 size, QByteArray &bytes,
                  const std::function<bool(QByteArrayView slice)> &slice) {
  constexpr qsizetype Slice = 1 << 20;
  const qsizetype wanted = qsizetype(std::min<qint64>(size, INT_MAX));
  // Shrinking keeps the storage for the next file. Growing takes new storage
  // rather than resizing, which would copy the last file's bytes over first,
  // and a large one is backed by huge pages: every page of fresh storage
  // costs a fault when the read first fills it, so the pages of each slice
  // are made present at once before it is read.
  const bool fresh = !bytes.isDetached() || wanted > bytes.capacity();
  if (fresh)
    bytes = UnfilledBytes(std::max(wanted, 2 * bytes.capacity()));
  bytes.resize(wanted);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const qsizetype length = std::min(Slice, bytes.size() - filled);
    if (fresh)
      PrefaultForWriting(bytes.data() + filled, size_t(length));
    const ssize_t got = ::read(fd, bytes.data() + filled, size_t(length));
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
                   const std::function<bool(QByteArrayView slice)> &slice, bool listedAsFile) {
  // The descriptor is read directly: a QFile around it would ask the
  // system about the file three more times, which in a search of thousands
  // of small files costs as much as reading them.
  qint64 size = 0;
  const int fd = NativePath::OpenToReadDescriptor(path, size, listedAsFile);
  if (fd < 0)
    return false;
  const bool read = ReadOpenFile(fd, size, bytes, slice);
  ::close(fd);
  return read;
}
