#include "documents/SnapshotWriter.h"

#include "documents/Textfileencoding.h"

#include <QFile>
#include <QSaveFile>
#include <QStringView>

#include <algorithm>

namespace {

// The text is converted and written a slice at a time: a large document is
// never held a second time as CR LF text or as its UTF-8 bytes.
constexpr qsizetype SliceUnits = qsizetype(1) << 20;

// The end of the slice that starts at `from`; a surrogate pair stays whole.
qsizetype SliceEnd(const QString &text, qsizetype from) {
  qsizetype to = std::min(text.size(), from + SliceUnits);
  if (to < text.size() && text[to - 1].isHighSurrogate())
    ++to;
  return to;
}

bool WriteCrLfUtf8(QSaveFile &file, const QString &text) {
  QString slice;
  for (qsizetype from = 0; from < text.size();) {
    const qsizetype to = SliceEnd(text, from);
    slice.clear();
    AppendWithCrLf(slice, QStringView(text).mid(from, to - from));
    const QByteArray bytes = slice.toUtf8();
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError)
      return false;
    from = to;
  }
  return true;
}

}  // namespace

void AppendWithCrLf(QString &out, QStringView text) {
  qsizetype from = 0;
  for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', from)) {
    out.append(text.mid(from, lf - from));
    out.append(u"\r\n");
    from = lf + 1;
  }
  out.append(text.mid(from));
}

TSnapshotWriter::TSnapshotWriter() : FThread([this] { Run(); }) {}

TSnapshotWriter::~TSnapshotWriter() {
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FQueue.empty(); });
    FStopping = true;
  }
  FChanged.notify_all();
  FThread.join();
}

TSnapshotWriter::TResult TSnapshotWriter::Write(const TJob &job) {
  TResult result;
  // Copied, not moved: the snapshot stays until its successor is whole.
  if (!job.BackupPath.isEmpty())
    QFile::copy(job.Path, job.BackupPath);
  result.Unsavable = Textfileencoding::FindUnmappable(job.Text, fcUTF8U, 1);
  if (!result.Unsavable.empty())
    return result;
  // Unbuffered: a write that fails only when commit() flushes it would still
  // let the short file replace the old one.
  QSaveFile file(job.Path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return result;
  if (!WriteCrLfUtf8(file, job.Text)) {
    file.cancelWriting();
    return result;
  }
  result.Written = file.commit();
  return result;
}

void TSnapshotWriter::WriteInBackground(TJob job, TDone done) {
  {
    const std::lock_guard lock(FLock);
    // A write of the same snapshot that has not begun yet takes the newer
    // text instead: texts given faster than they are written never pile up.
    const auto waiting = std::find_if(FQueue.begin() + (FBusy ? 1 : 0), FQueue.end(),
                                      [&](const TEntry &entry) { return entry.Job.Path == job.Path; });
    if (waiting != FQueue.end()) {
      waiting->Job.Text = std::move(job.Text);
      waiting->Done = std::move(done);
    } else {
      FQueue.push_back({std::move(job), std::move(done), {}});
    }
  }
  FChanged.notify_all();
}

void TSnapshotWriter::Run() {
  std::unique_lock lock(FLock);
  for (;;) {
    FChanged.wait(lock, [this] { return FStopping || !FQueue.empty(); });
    if (FQueue.empty())
      return;
    FBusy = true;
    const TJob &job = FQueue.front().Job;  // stays in place: only this thread pops it
    lock.unlock();
    TResult result = Write(job);
    lock.lock();
    FQueue.front().Result = std::move(result);
    FFinished.push_back(std::move(FQueue.front()));
    FQueue.pop_front();
    FBusy = false;
    QMetaObject::invokeMethod(&FReceiver, [this] { Deliver(); }, Qt::QueuedConnection);
    FChanged.notify_all();
  }
}

bool TSnapshotWriter::PendingLocked(const QString &path) const {
  return std::any_of(FQueue.begin(), FQueue.end(), [&](const TEntry &entry) { return entry.Job.Path == path; });
}

bool TSnapshotWriter::IsPending(const QString &path) const {
  const std::lock_guard lock(FLock);
  return PendingLocked(path);
}

void TSnapshotWriter::Wait(const QString &path) {
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return !PendingLocked(path); });
  }
  Deliver();
}

void TSnapshotWriter::WaitForAll() {
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FQueue.empty(); });
  }
  Deliver();
}

void TSnapshotWriter::Deliver() {
  for (;;) {
    TEntry entry;
    {
      const std::lock_guard lock(FLock);
      if (FFinished.empty())
        return;
      entry = std::move(FFinished.front());
      FFinished.pop_front();
    }
    if (entry.Done)
      entry.Done(entry.Job, entry.Result);
  }
}
