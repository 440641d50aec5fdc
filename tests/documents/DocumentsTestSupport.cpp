/*
 * Gives the document tests byte-level file helpers and three ways to make writing fail or stall: a
 * file size limit for the process, a small tmpfs to fill, and a hook that blocks the snapshot
 * writer. Each class takes effect in its constructor and is undone in its destructor. The hold's
 * flags are shared by the test thread and the writing thread, so they are touched only under
 * FLock.
 */
#include "DocumentsTestSupport.h"

#include "documents/SnapshotWriter.h"

#include "common/TestSupport.h"
#include "platform/NativePath.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace KlDocumentsTest {

QString WriteBytes(const QString &path, const QByteArray &bytes) {
  KlTest::WriteFile(path, bytes);
  return path;
}

QByteArray ReadBytes(const QString &path) {
  QFile file;
  return NativePath::Open(file, path, QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &FPrevious);
  // Past the limit the kernel would also send SIGXFSZ, which ends the process.
  FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered; the hard one stays, so the destructor can raise the soft limit
  // again without privileges.
  rlimit limit = FPrevious;
  limit.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

TFileSizeLimit::~TFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &FPrevious);
  std::signal(SIGXFSZ, FPreviousHandler);
}

TSmallDisk::TSmallDisk(qint64 bytes) {
  const QByteArray options = "size=" + QByteArray::number(bytes);
  FMounted = FDir.isValid() && mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", 0,
                                     options.constData()) == 0;
}

TSmallDisk::~TSmallDisk() {
  if (FMounted)
    umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
}

void TSmallDisk::LeaveFree(qint64 left) {
  const QString filler = FDir.filePath(QStringLiteral(".filler"));
  // An earlier filler has to go before the room is measured, or its blocks would count as taken.
  // With 1048576 bytes free and 4096 to leave, the new one takes 1044480.
  QFile::remove(filler);
  if (left <= 0)
    return;
  struct statvfs room {};
  ASSERT_EQ(statvfs(QFile::encodeName(FDir.path()).constData(), &room), 0);
  const qint64 free = qint64(room.f_bavail) * qint64(room.f_frsize);
  ASSERT_GT(free, left);
  QFile file(filler);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(QByteArray(free - left, 'f')), free - left);
}

TSnapshotHold::TSnapshotHold(TSnapshotWriter &writer, const QString &path) : FWriter(writer) {
  FWriter.OnBeforeWrite = [this, path](const TSnapshotWriter::TJob &job) {
    if (job.Path != path)
      return;
    std::unique_lock lock(FLock);
    FHolding = true;
    FChanged.notify_all();
    // The wait lets go of FLock, so Release and IsHolding can run meanwhile. It yields false only
    // on a timeout, and the last operand keeps an earlier one on record. Once FReleased is set,
    // later writes pass straight through.
    FGaveWay = !FChanged.wait_for(lock, std::chrono::minutes(1), [this] { return FReleased; }) || FGaveWay;
    FHolding = false;
  };
}

TSnapshotHold::~TSnapshotHold() {
  Release();
  // The hook captures this object, so no write may still be inside it when it is taken off.
  FWriter.WaitForAll();
  FWriter.OnBeforeWrite = nullptr;
}

void TSnapshotHold::WaitUntilHeld() {
  std::unique_lock lock(FLock);
  FGaveWay = !FChanged.wait_for(lock, std::chrono::minutes(1), [this] { return FHolding; }) || FGaveWay;
}

void TSnapshotHold::Release() {
  {
    const std::lock_guard lock(FLock);
    FReleased = true;
  }
  FChanged.notify_all();
}

bool TSnapshotHold::IsHolding() const {
  const std::lock_guard lock(FLock);
  return FHolding;
}

bool TSnapshotHold::GaveWay() const {
  const std::lock_guard lock(FLock);
  return FGaveWay;
}

}  // namespace KlDocumentsTest
