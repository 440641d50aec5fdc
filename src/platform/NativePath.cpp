#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace NativePath {

namespace {

constexpr char16_t RawBase = 0xDC00;

thread_local int LastErrno = 0;

bool Fail() {
  LastErrno = errno;
  return false;
}

bool IsRawByte(const QString &text, qsizetype i) {
  const char16_t c = text[i].unicode();
  return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `at` (0 when there is none) and
// its code point.
int Utf8Sequence(const QByteArray &bytes, qsizetype at, char32_t &code) {
  const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
  const uchar lead = byte(at);
  int length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    const uchar next = byte(at + k);
    if ((next & 0xC0) != 0x80)
      return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

TFileStat StatOf(int result, const struct stat &info, bool link) {
  TFileStat stat;
  stat.IsSymLink = link;
  if (result != 0)
    return stat;
  stat.Exists = true;
  stat.IsDir = S_ISDIR(info.st_mode);
  stat.IsFile = S_ISREG(info.st_mode);
  stat.Mode = info.st_mode & 07777;
  stat.Uid = info.st_uid;
  stat.Gid = info.st_gid;
  stat.Device = info.st_dev;
  stat.Links = unsigned(info.st_nlink);
  stat.Size = stat.IsDir ? -1 : qint64(info.st_size);
  stat.Modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
  return stat;
}

bool IsLink(int folder, const char *name) {
  struct stat info {};
  return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

QString FromNative(const QByteArray &bytes) {
  QString text;
  text.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size();) {
    char32_t code = 0;
    const int length = Utf8Sequence(bytes, i, code);
    if (length == 0) {
      text.append(QChar(char16_t(RawBase + uchar(bytes[i]))));
      ++i;
      continue;
    }
    text.append(QString::fromUcs4(&code, 1));
    i += length;
  }
  return text;
}

QByteArray ToNative(const QString &path) {
  if (!HasRawBytes(path))
    return QFile::encodeName(path);
  QByteArray bytes;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (!IsRawByte(path, i))
      continue;
    bytes += QStringView(path).mid(runStart, i - runStart).toUtf8();
    bytes += char(path[i].unicode() - RawBase);
    runStart = i + 1;
  }
  bytes += QStringView(path).mid(runStart).toUtf8();
  return bytes;
}

namespace {
std::optional<QStringList> &KeptArguments() {
  static std::optional<QStringList> arguments;
  return arguments;
}
}  // namespace

void KeepArguments(int argc, const char *const *argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << FromNative(QByteArray(argv[i]));
  KeptArguments() = arguments;
}

void ForgetArguments() { KeptArguments().reset(); }

QStringList Arguments() { return KeptArguments().value_or(QCoreApplication::arguments()); }

bool HasRawBytes(const QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsRawByte(text, i))
      return true;
  return false;
}

QString Shown(const QString &text) {
  if (!HasRawBytes(text))
    return text;
  QString shown = text;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (IsRawByte(text, i))
      shown[i] = QChar(0xFFFD);
  return shown;
}

TFileStat Stat(const QString &path) {
  if (path.isEmpty())
    return {};
  const QByteArray native = ToNative(path);
  struct stat info {};
  const bool link = IsLink(AT_FDCWD, native.constData());
  return StatOf(stat(native.constData(), &info), info, link);
}

bool Exists(const QString &path) { return Stat(path).Exists; }

std::vector<TEntry> List(const QString &folder) {
  std::vector<TEntry> entries;
  DIR *dir = opendir(ToNative(folder).constData());
  if (!dir) {
    Fail();
    return entries;
  }
  const int fd = dirfd(dir);
  while (const dirent *entry = readdir(dir)) {
    const char *name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
      continue;
    struct stat info {};
    const bool link = IsLink(fd, name);
    entries.push_back({FromNative(QByteArray(name)), StatOf(fstatat(fd, name, &info, 0), info, link)});
  }
  closedir(dir);
  return entries;
}

bool Open(QFile &file, const QString &path, QIODevice::OpenMode mode) {
  if (!HasRawBytes(path)) {
    file.setFileName(path);
    return file.open(mode);
  }
  int flags = O_CLOEXEC;
  if (mode.testFlag(QIODevice::ReadOnly) && mode.testFlag(QIODevice::WriteOnly))
    flags |= O_RDWR | O_CREAT;
  else if (mode.testFlag(QIODevice::WriteOnly))
    flags |= O_WRONLY | O_CREAT;
  else
    flags |= O_RDONLY;
  if (mode.testFlag(QIODevice::Truncate) ||
      (mode.testFlag(QIODevice::WriteOnly) && !mode.testFlag(QIODevice::ReadOnly) &&
       !mode.testFlag(QIODevice::Append)))
    flags |= O_TRUNC;
  if (mode.testFlag(QIODevice::Append))
    flags |= O_APPEND;
  const int fd = ::open(ToNative(path).constData(), flags, 0666);
  if (fd < 0)
    return Fail();
  return file.open(fd, mode, QFileDevice::AutoCloseHandle);
}

std::optional<TFileIdentity> IdentifyRegularFile(const QString &path) {
  char *resolved = ::realpath(ToNative(path).constData(), nullptr);
  if (!resolved) {
    Fail();
    return std::nullopt;
  }
  const QByteArray native(resolved);
  std::free(resolved);
  // The resolved name holds no link; one put there meanwhile is no file of
  // the path's.
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0) {
    Fail();
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode))
    return std::nullopt;
  return TFileIdentity{FromNative(native), quint64(info.st_dev), quint64(info.st_ino)};
}

namespace {

// Opens an absolute path that holds no link, one name at a time from the
// root, following a link at none of them: a folder on the way replaced by a
// link fails the open instead of leading elsewhere.
int OpenFollowingNoLink(const QByteArray &resolved, int flags) {
  const QList<QByteArray> names = resolved.split('/');
  int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (qsizetype i = 1; folder >= 0 && i + 1 < names.size(); ++i) {
    const int next = ::openat(folder, names[i].constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    folder = next;
  }
  if (folder < 0)
    return -1;
  const int fd = ::openat(folder, names.last().constData(), flags | O_NOFOLLOW | O_CLOEXEC);
  const int error = errno;
  ::close(folder);
  errno = error;
  return fd;
}

}  // namespace

bool OpenIdentified(QFile &file, const TFileIdentity &identity) {
  // Not blocking, so that a pipe put in the file's place is not waited for.
  const int fd = OpenFollowingNoLink(ToNative(identity.Resolved), O_RDONLY | O_NONBLOCK);
  if (fd < 0)
    return Fail();
  struct stat info {};
  const bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && quint64(info.st_dev) == identity.Device &&
                    quint64(info.st_ino) == identity.Inode && ::fcntl(fd, F_SETFL, 0) == 0;
  if (same && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    return true;
  ::close(fd);
  return false;
}

qint64 ReadAt(const QFile &file, qint64 offset, char *data, qint64 size) {
  const int fd = file.handle();
  if (fd < 0)
    return -1;
  qint64 done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, data + done, size_t(size - done), off_t(offset + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return -1;
    if (got == 0)
      break;
    done += got;
  }
  return done;
}

bool Rename(const QString &from, const QString &to) {
  const QByteArray source = ToNative(from);
  const QByteArray target = ToNative(to);
  if (source == target) {
    errno = EEXIST;
    return Fail();
  }
#ifdef SYS_renameat2
  constexpr unsigned NoReplace = 1;  // RENAME_NOREPLACE
  if (syscall(SYS_renameat2, AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), NoReplace) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return Fail();
#endif
  // A file system without the no-replace rename: looked at first.
  struct stat info {};
  if (lstat(target.constData(), &info) == 0) {
    errno = EEXIST;
    return Fail();
  }
  return ::rename(source.constData(), target.constData()) == 0 || Fail();
}

bool CopyFile(const QString &from, const QString &to) {
  QFile source;
  QFile target;
  if (!Open(source, from, QIODevice::ReadOnly) || !Open(target, to, QIODevice::WriteOnly))
    return Fail();
  char buffer[65536];
  for (;;) {
    const qint64 read = source.read(buffer, sizeof buffer);
    if (read < 0)
      return Fail();
    if (read == 0)
      break;
    if (target.write(buffer, read) != read)
      return Fail();
  }
  struct stat info {};
  if (fstat(source.handle(), &info) == 0)
    fchmod(target.handle(), info.st_mode & 07777);
  return target.flush() && fsync(target.handle()) == 0;
}

bool RemoveAll(const QString &path) {
  const QByteArray native = ToNative(path);
  struct stat info {};
  if (lstat(native.constData(), &info) != 0)
    return Fail();
  if (!S_ISDIR(info.st_mode))
    return unlink(native.constData()) == 0 || Fail();
  bool removed = true;
  for (const TEntry &entry : List(path))
    removed = RemoveAll(path + u'/' + entry.Name) && removed;
  return (removed && rmdir(native.constData()) == 0) || Fail();
}

namespace {

bool WriteAll(int fd, const QByteArray &bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += written;
  }
  return true;
}

bool ReadAll(int fd, QByteArray &bytes) {
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return false;
  bytes.resize(qsizetype(info.st_size));
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      break;
    done += got;
  }
  bytes.truncate(done);
  return true;
}

// The file holds exactly these bytes.
bool Holds(int fd, const QByteArray &bytes) {
  QByteArray found;
  if (!ReadAll(fd, found))
    return false;
  if (found != bytes) {
    errno = EIO;
    return false;
  }
  return true;
}

// The file a path names, links followed; the path itself when it does not
// exist yet.
QByteArray RealTarget(const QByteArray &native) {
  char *real = realpath(native.constData(), nullptr);
  if (!real)
    return native;
  const QByteArray target(real);
  free(real);
  return target;
}

// A new, empty file beside the target, with a name of its own; -1 when the
// folder takes none.
int CreateBeside(const QByteArray &target, QByteArray &temporary) {
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash);
  const QByteArray name = target.mid(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "/." + name + ".kl" + QByteArray::number(getpid()) + '-' +
                QByteArray::number(attempt);
    // 0666 less the user's umask: what a new file of the user would get.
    const int fd = ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// Gives the new file the old one's owner, group and mode; false when the
// user may not.
bool TakeOwnership(int fd, const struct stat &old) {
  struct stat own {};
  if (fstat(fd, &own) != 0)
    return false;
  if ((own.st_uid != old.st_uid || own.st_gid != old.st_gid) &&
      fchown(fd, own.st_uid == old.st_uid ? uid_t(-1) : old.st_uid,
             own.st_gid == old.st_gid ? gid_t(-1) : old.st_gid) != 0)
    return false;
  // After the owner: a change of owner clears the set-id bits.
  return fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

TWriteOutcome ReplaceFile(const QString &path, const QByteArray &bytes) {
  const QByteArray target = RealTarget(ToNative(path));
  struct stat old {};
  const bool exists = ::stat(target.constData(), &old) == 0;
  QByteArray temporary;
  const int fd = CreateBeside(target, temporary);
  if (fd < 0) {
    Fail();
    return LastErrno == EACCES || LastErrno == EPERM || LastErrno == EROFS ? TWriteOutcome::NoNewFile
                                                                          : TWriteOutcome::Failed;
  }
  const auto abandon = [&](TWriteOutcome outcome) {
    Fail();
    ::close(fd);
    unlink(temporary.constData());
    return outcome;
  };
  if (exists && !TakeOwnership(fd, old))
    return abandon(TWriteOutcome::CannotKeepOwner);
  if (!WriteAll(fd, bytes) || fsync(fd) != 0 || !Holds(fd, bytes))
    return abandon(TWriteOutcome::Failed);
  if (::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
    Fail();
    unlink(temporary.constData());
    return TWriteOutcome::Failed;
  }
  return TWriteOutcome::Replaced;
}

namespace {

// Where a simulated full disk ends (-1: none).
thread_local qint64 SimulatedEnd = -1;

bool WriteAllAt(int fd, const QByteArray &bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    qsizetype chunk = bytes.size() - done;
    if (SimulatedEnd >= 0 && done + chunk > SimulatedEnd) {
      chunk = std::max<qsizetype>(0, SimulatedEnd - done);
      if (chunk == 0) {
        errno = ENOSPC;
        return false;
      }
    }
    const ssize_t written = ::pwrite(fd, bytes.constData() + done, size_t(chunk), off_t(done));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    done += written;
  }
  return true;
}

bool WriteWhole(int fd, const QByteArray &bytes) {
  return WriteAllAt(fd, bytes) && ftruncate(fd, off_t(bytes.size())) == 0 && fsync(fd) == 0 && Holds(fd, bytes);
}

// The user's file-size limit lets a file grow to `size` bytes; a file
// already past it could not have its old bytes put back either.
bool WithinFileSizeLimit(qint64 size) {
  rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || rlim_t(size) <= limit.rlim_cur)
    return true;
  errno = EFBIG;
  return false;
}

// Reserves the blocks the new bytes need beyond the old end, so that a full
// disk is found before the file changes. False only when the room is
// missing; a file system without reservation is written all the same (the
// old bytes are then put back if the write fails).
bool ReserveRoom(int fd, qint64 oldSize, qint64 newSize) {
  if (!WithinFileSizeLimit(newSize))
    return Fail();
  if (newSize <= oldSize || SimulatedEnd >= 0)
    return true;
  const int result = posix_fallocate(fd, off_t(oldSize), off_t(newSize - oldSize));
  if (result == 0 || result == EOPNOTSUPP || result == EINVAL)
    return true;
  // A reservation that failed half way may have moved the end.
  [[maybe_unused]] const int truncated = ftruncate(fd, off_t(oldSize));
  errno = result;
  return Fail();
}

// The file's present bytes; only a regular file is written in place.
bool ReadOld(int fd, QByteArray &old) {
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return Fail();
  if (!S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return Fail();
  }
  return ReadAll(fd, old) || Fail();
}

}  // namespace

void SimulateFullDiskAt(qint64 end) { SimulatedEnd = end; }

TInPlaceOutcome WriteInPlace(const QString &path, const QByteArray &bytes) {
  const int fd = ::open(ToNative(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    Fail();
    return TInPlaceOutcome::Untouched;
  }
  QByteArray old;
  if (!ReadOld(fd, old) || !ReserveRoom(fd, old.size(), bytes.size())) {
    ::close(fd);
    return TInPlaceOutcome::Untouched;
  }
  if (WriteWhole(fd, bytes)) {
    if (::close(fd) == 0)
      return TInPlaceOutcome::Written;
    Fail();
    return TInPlaceOutcome::Torn;
  }
  Fail();
  const int writeError = LastErrno == 0 ? EIO : LastErrno;
  // The old bytes fit into the blocks they had.
  const bool restored = WriteWhole(fd, old);
  ::close(fd);
  LastErrno = writeError;
  return restored ? TInPlaceOutcome::Restored : TInPlaceOutcome::Torn;
}

namespace {

struct TLeftoverName {
  // The file whose save left it.
  QByteArray Of;
  pid_t Pid = 0;
};

// What a leftover's name tells, when the name is one of ours.
std::optional<TLeftoverName> ParseLeftover(const QByteArray &entry) {
  static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.kl([0-9]{1,9})-[0-9]{1,3}$"),
                                          QRegularExpression::DotMatchesEverythingOption);
  // Latin-1 keeps each byte as one character, and so gives the bytes back.
  const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(entry));
  if (!match.hasMatch())
    return std::nullopt;
  return TLeftoverName{match.captured(1).toLatin1(), pid_t(match.capturedView(2).toInt())};
}

bool IsRunning(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

int RemoveLeftoverCopies(const QString &folder, TLeftoverFolder kind) {
  constexpr time_t QuietSeconds = 60;
  DIR *dir = opendir(ToNative(folder).constData());
  if (!dir)
    return 0;
  const int fd = dirfd(dir);
  int removed = 0;
  while (const dirent *entry = readdir(dir)) {
    const std::optional<TLeftoverName> leftover = ParseLeftover(QByteArray(entry->d_name));
    struct stat info {};
    if (!leftover || fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != getuid() || info.st_mtime > time(nullptr) - QuietSeconds || IsRunning(leftover->Pid))
      continue;
    struct stat saved {};
    if (kind == TLeftoverFolder::Users && fstatat(fd, leftover->Of.constData(), &saved, 0) != 0)
      continue;
    if (unlinkat(fd, entry->d_name, 0) == 0)
      ++removed;
  }
  closedir(dir);
  return removed;
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

bool IsWritable(const QString &path) { return access(ToNative(path).constData(), W_OK) == 0; }

QString LastError() { return QString::fromLocal8Bit(std::strerror(LastErrno)); }

}  // namespace NativePath
