#include "documents/SnapshotWriter.h"
#include "platform/DataFiles.h"
#include "platform/NativePath.h"

#include "documents/Textfileencoding.h"

#include <QFile>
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

// Encoded pieces are copied from file to file through a buffer of this size.
constexpr qint64 CopyBlockBytes = qint64(1) << 20;

// The bytes a snapshot holds for `text`; `scratch` is reused between slices.
QByteArray CrLfUtf8(QStringView text, QString &scratch) {
  scratch.clear();
  AppendWithCrLf(scratch, text);
  return scratch.toUtf8();
}

bool WriteCrLfUtf8(const NativePath::TBlockSink &put, const QString &text) {
  QString scratch;
  for (qsizetype from = 0; from < text.size();) {
    const qsizetype to = SliceEnd(text, from);
    if (!put(CrLfUtf8(QStringView(text).mid(from, to - from), scratch)))
      return false;
    from = to;
  }
  return true;
}

bool WriteCrLfUtf8(const NativePath::TBlockSink &put, const Textfileencoding::TTextReader &text) {
  QString scratch;
  return Textfileencoding::ReadInBlocks(text, fcUTF8U, [&](const Textfileencoding::TTextRun &block, qsizetype) {
    return put(CrLfUtf8(block.Units(), scratch));
  });
}

// The parts' head, the text between them, then their tail, nearest the end last.
bool WriteJobText(const NativePath::TBlockSink &put, const TSnapshotWriter::TJob &job) {
  const TEncodedParts *parts = job.Parts.get();
  return (!parts || parts->Head.CopyTo(put, false)) &&
         (job.Source ? WriteCrLfUtf8(put, job.Source) : WriteCrLfUtf8(put, job.Text)) &&
         (!parts || parts->Tail.CopyTo(put, true));
}

// The previous snapshot becomes the numbered backup; a generation that is
// there already is never replaced. Answers why the copy failed, "" when
// there was nothing to copy or it was copied.
QString CopyToBackup(const QString &snapshot, const QString &backup) {
  if (backup.isEmpty() || !NativePath::Stat(snapshot).IsFile || NativePath::Exists(backup))
    return QString();
  return NativePath::CopyFile(snapshot, backup) ? QString() : NativePath::LastError();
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

TEncodedPieces::~TEncodedPieces() {
  FFile.reset();
  if (!FPath.isEmpty())
    NativePath::RemoveFile(FPath);
}

bool TEncodedPieces::Create(const QString &path) {
  // Named as an unfinished write: one that a crash leaves is removed at the
  // next start.
  FFile = std::make_unique<QFile>();
  return NativePath::CreateUnique(*FFile, path, FPath);
}

bool TEncodedPieces::Append(QStringView text) {
  QString scratch;
  const QByteArray bytes = CrLfUtf8(text, scratch);
  if (!FFile || FFile->write(bytes) != bytes.size())
    return false;
  FPieces.push_back({text.size(), bytes.size()});
  FUnits += text.size();
  FBytes += bytes.size();
  return true;
}

bool TEncodedPieces::KeepUnits(qsizetype units) {
  if (FUnits <= units)
    return true;
  while (!FPieces.empty() && FUnits > units) {
    FUnits -= FPieces.back().Units;
    FBytes -= FPieces.back().Bytes;
    FPieces.pop_back();
  }
  return FFile && FFile->resize(FBytes) && FFile->seek(FBytes);
}

void TEncodedPieces::Close() { FFile.reset(); }

bool TEncodedPieces::CopyTo(const NativePath::TBlockSink &put, bool reversed) const {
  if (FPieces.empty())
    return true;
  QFile in;
  if (!NativePath::OpenToRead(in, FPath))
    return false;
  QByteArray block(CopyBlockBytes, Qt::Uninitialized);
  const auto copy = [&](qint64 from, qint64 count) {
    if (!in.seek(from))
      return false;
    while (count > 0) {
      const qint64 read = in.read(block.data(), std::min(count, CopyBlockBytes));
      if (read <= 0 || !put(QByteArrayView(block.constData(), read)))
        return false;
      count -= read;
    }
    return true;
  };
  if (!reversed)
    return copy(0, FBytes);
  qint64 end = FBytes;
  for (auto piece = FPieces.rbegin(); piece != FPieces.rend(); ++piece) {
    end -= piece->Bytes;
    if (!copy(end, piece->Bytes))
      return false;
  }
  return true;
}

TSnapshotWriter::TSnapshotWriter() = default;

TSnapshotWriter::~TSnapshotWriter() {
  {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FQueue.empty(); });
  }
  for (TLane &lane : FLanes)
    lane.Thread.join();
}

TSnapshotWriter::TResult TSnapshotWriter::Write(const TJob &job, const std::atomic<bool> *dropped) {
  TResult result;
  // Looked at before the old snapshot is touched: a text that cannot be
  // written must not take its predecessor away with it.
  result.Unsavable = job.Source ? Textfileencoding::FindUnmappable(job.Source, fcUTF8U, 1)
                                : Textfileencoding::FindUnmappable(job.Text, fcUTF8U, 1);
  // Copied, not moved: the snapshot stays until its successor is whole,
  // unless its text is in the saved file.
  if (job.MoveBackup && result.Unsavable.empty() && !job.BackupPath.isEmpty() && NativePath::Stat(job.Path).IsFile)
    NativePath::Rename(job.Path, job.BackupPath);
  else
    result.BackupError = CopyToBackup(job.Path, job.BackupPath);
  const auto isDropped = [dropped] { return dropped && dropped->load(); };
  if (!result.Unsavable.empty())
    return result;
  if (isDropped()) {
    result.Dropped = true;
    return result;
  }
  if (!DataFiles::MayWrite(job.Path))
    return result;
  result.Written = NativePath::ReplaceFile(job.Path, [&](const NativePath::TBlockSink &put) {
                     return WriteJobText([&](QByteArrayView block) { return !isDropped() && put(block); }, job);
                   }) == NativePath::TWriteOutcome::Replaced;
  result.Dropped = !result.Written && isDropped();
  return result;
}

void TSnapshotWriter::WriteInBackground(TJob job, TDone done) {
  const QString path = job.Path;
  {
    const std::lock_guard lock(FLock);
    // The last write of the same snapshot, when it has not begun yet, takes
    // the newer text instead: texts given faster than they are written never
    // pile up. Only the last: a newer text must never be written before one
    // queued after the text it replaces. The text of a save is no such
    // text: the one before it becomes a numbered backup first, and it is
    // kept until it is written.
    const auto last = std::find_if(FQueue.rbegin(), FQueue.rend(),
                                   [&](const TEntry &entry) { return entry.Job.Path == path; });
    const auto waiting = last == FQueue.rend() || last->Running ? FQueue.end() : std::prev(last.base());
    if (waiting != FQueue.end() && !job.MoveBackup && !waiting->Job.MoveBackup) {
      waiting->Job.Text = std::move(job.Text);
      waiting->Job.Parts = std::move(job.Parts);
      waiting->Job.Source = std::move(job.Source);
      waiting->Done = std::move(done);
    } else {
      FQueue.push_back({std::move(job), std::move(done), {}});
    }
    StartLaneLocked(path);
  }
  FChanged.notify_all();
}

// Lanes that ended are joined here, on the owner's thread: their threads
// have nothing left to do but return.
void TSnapshotWriter::StartLaneLocked(const QString &path) {
  for (auto lane = FLanes.begin(); lane != FLanes.end();) {
    if (lane->Ended) {
      lane->Thread.join();
      lane = FLanes.erase(lane);
    } else if (lane->Path == path) {
      return;
    } else {
      ++lane;
    }
  }
  TLane &lane = FLanes.emplace_back();
  lane.Path = path;
  lane.Thread = std::thread([this, &lane] { RunLane(lane); });
}

void TSnapshotWriter::RunLane(TLane &lane) {
  std::unique_lock lock(FLock);
  for (;;) {
    const auto entry = std::find_if(FQueue.begin(), FQueue.end(),
                                    [&](const TEntry &queued) { return queued.Job.Path == lane.Path; });
    if (entry == FQueue.end()) {
      lane.Ended = true;
      return;
    }
    entry->Running = true;
    const TJob &job = entry->Job;  // stays in place: only this thread removes it
    const std::shared_ptr<std::atomic<bool>> dropped = entry->Dropped;
    lock.unlock();
    if (OnBeforeWrite)
      OnBeforeWrite(job);
    TResult result = Write(job, dropped.get());
    lock.lock();
    entry->Result = std::move(result);
    FFinished.push_back(std::move(*entry));
    FQueue.erase(entry);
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

// A job's text is seen again only when the next job of its snapshot keeps
// the snapshot as a backup before writing its own: every other text of a
// snapshot about to be deleted would be written for nothing.
void TSnapshotWriter::DropWhere(const std::function<bool(const QString &path)> &picked) {
  const std::lock_guard lock(FLock);
  for (auto entry = FQueue.begin(); entry != FQueue.end(); ++entry) {
    if (!picked(entry->Job.Path))
      continue;
    const auto next = std::find_if(std::next(entry), FQueue.end(),
                                   [&](const TEntry &later) { return later.Job.Path == entry->Job.Path; });
    if (next == FQueue.end() || next->Job.BackupPath.isEmpty())
      entry->Dropped->store(true);
  }
}

void TSnapshotWriter::Drop(const QString &path) {
  DropWhere([&](const QString &queued) { return queued == path; });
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
