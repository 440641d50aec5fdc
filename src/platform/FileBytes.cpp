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

using TSlice = std::function<bool(QByteArrayView slice)>;

// Where a file's bytes are read to, and whether each slice's pages are made
// present before it is read.
struct TRoom {
  char *Data;
  bool Prefault;
};

// Reads up to `wanted` bytes into the room a slice at a time; the count
// read, or -1 when the read failed or a slice ended it.
qsizetype ReadSlices(int fd, TRoom room, qsizetype wanted, const TSlice &slice) {
  constexpr qsizetype Slice = 1 << 20;
  qsizetype filled = 0;
  while (filled < wanted) {
    const qsizetype length = std::min(Slice, wanted - filled);
    if (room.Prefault)
      PrefaultForWriting(room.Data + filled, size_t(length));
    const ssize_t got = ::read(fd, room.Data + filled, size_t(length));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return -1;
    if (got == 0)
      break;
    if (!slice(QByteArrayView(room.Data + filled, got)))
      return -1;
    filled += got;
  }
  return filled;
}

// The descriptor is read directly: a QFile around it would ask the system
// about the file three more times, which in a search of thousands of small
// files costs as much as reading them.
template <typename Room>
bool ReadWhole(const QString &path, Room room, QByteArrayView &read, const TSlice &slice,
               bool listedAsFile) {
  read = QByteArrayView();
  qint64 size = 0;
  const int fd = NativePath::OpenToReadDescriptor(path, size, listedAsFile);
  if (fd < 0)
    return false;
  const qsizetype wanted = qsizetype(std::min<qint64>(size, INT_MAX));
  const TRoom at = room(wanted);
  const qsizetype filled = ReadSlices(fd, at, wanted, slice);
  ::close(fd);
  if (filled < 0)
    return false;
  read = QByteArrayView(at.Data, filled);
  return true;
}

}  // namespace

bool ReadFileBytes(const QString &path, QByteArray &bytes, const TSlice &slice, bool listedAsFile) {
  // Shrinking keeps the storage for the next file. Growing takes new storage
  // rather than resizing, which would copy the last file's bytes over first,
  // and a large one is backed by huge pages: every page of fresh storage
  // costs a fault when the read first fills it, so the pages of each slice
  // are made present at once before it is read.
  const auto room = [&](qsizetype wanted) {
    const bool fresh = !bytes.isDetached() || wanted > bytes.capacity();
    if (fresh)
      bytes = UnfilledBytes(std::max(wanted, 2 * bytes.capacity()));
    bytes.resize(wanted);
    return TRoom{bytes.data(), fresh};
  };
  QByteArrayView read;
  if (!ReadWhole(path, room, read, slice, listedAsFile))
    return false;
  bytes.resize(read.size());
  return true;
}

bool ReadFileInto(const QString &path, const std::function<char *(qsizetype size)> &room,
                  QByteArrayView &read, const TSlice &slice, bool listedAsFile) {
  return ReadWhole(path, [&](qsizetype wanted) { return TRoom{room(wanted), false}; }, read, slice,
                   listedAsFile);
}
