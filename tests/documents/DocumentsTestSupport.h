#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <condition_variable>
#include <mutex>

class TSnapshotWriter;

namespace KlDocumentsTest {

// Writes the bytes to the path and returns the path.
QString WriteBytes(const QString &path, const QByteArray &bytes);
// The file's bytes, or "<unreadable>".
QByteArray ReadBytes(const QString &path);

// While it lives, the process cannot write files larger than `bytes`: a
// write past that fails as on a full disk.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
  rlimit FPrevious{};
  void (*FPreviousHandler)(int) = nullptr;
};

// A small file system of its own (a tmpfs, mounted when the test may mount:
// root, in a namespace that allows it), to be filled up for real.
class TSmallDisk {
public:
  explicit TSmallDisk(qint64 bytes);
  ~TSmallDisk();
  TSmallDisk(const TSmallDisk &) = delete;
  TSmallDisk &operator=(const TSmallDisk &) = delete;
  bool Mounted() const { return FMounted; }
  QString Path() const { return FDir.path(); }
  // Takes all the free room but `left` bytes with a file of its own; 0 frees it again.
  void LeaveFree(qint64 left);

private:
  QTemporaryDir FDir;
  bool FMounted = false;
};

// Holds every write of one snapshot on the writing thread until the test
// releases it, so that a test sees what waits for that write. After a minute
// it gives way by itself, only so that a fault ends in a failed test rather
// than a hung one; GaveWay() tells.
class TSnapshotHold {
public:
  TSnapshotHold(TSnapshotWriter &writer, const QString &path);
  // Releases, waits for every write, and unhooks.
  ~TSnapshotHold();
  TSnapshotHold(const TSnapshotHold &) = delete;
  TSnapshotHold &operator=(const TSnapshotHold &) = delete;
  // Returns once a write of the snapshot is being held.
  void WaitUntilHeld();
  void Release();
  bool IsHolding() const;
  bool GaveWay() const;

private:
  TSnapshotWriter &FWriter;
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  bool FHolding = false;
  bool FReleased = false;
  bool FGaveWay = false;
};

}  // namespace KlDocumentsTest
