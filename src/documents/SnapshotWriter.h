#pragma once

#include "documents/Textfileencoding.h"
#include "platform/CodePage.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringView>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Appends text with every LF written as CR LF, in one pass: replacing every
// LF in place would move the rest of a large text again and again.
void AppendWithCrLf(QString &out, QStringView text);

// Pieces of a text already encoded as a snapshot holds them (UTF-8, CR LF),
// kept in a temporary file beside the snapshot instead of in memory; the file
// goes with this object. Each piece is encoded on its own, so a piece must not
// end inside a surrogate pair.
class TEncodedPieces {
 public:
  TEncodedPieces() = default;
  ~TEncodedPieces();
  TEncodedPieces(const TEncodedPieces &) = delete;
  TEncodedPieces &operator=(const TEncodedPieces &) = delete;

  // Creates the file beside `path`; false when the folder takes no file.
  bool Create(const QString &path);
  // False when the file did not take the whole piece.
  bool Append(QStringView text);
  // Keeps the first pieces that together hold at most `units` code units.
  bool KeepUnits(qsizetype units);
  qsizetype Units() const { return FUnits; }
  // Ends the writing: the pieces are only read from now on, on any thread.
  void Close();
  // Copies the pieces to `out`, in the order they were appended or the
  // reverse, a bounded amount at a time.
  bool CopyTo(const NativePath::TBlockSink &put, bool reversed) const;

 private:
  struct TPiece {
    qsizetype Units = 0;
    qint64 Bytes = 0;
  };
  QString FPath;
  std::unique_ptr<QFile> FFile;  // while pieces are appended
  std::vector<TPiece> FPieces;
  qsizetype FUnits = 0;
  qint64 FBytes = 0;
};

// The start and the end of a text copied in pieces: Head from the text's
// start in order, Tail from its end, the piece nearest the end first.
struct TEncodedParts {
  TEncodedPieces Head;
  TEncodedPieces Tail;
};

// One snapshot to write.
struct TSnapshotJob {
  QString Path;
  // When set, the previous snapshot is first copied to this numbered backup.
  QString BackupPath;
  // Moved there instead: the text it holds was saved to its file.
  bool MoveBackup = false;
  // LF line ends, as the editor holds it. With Parts, only the text
  // between their head and their tail.
  QString Text;
  std::unique_ptr<TEncodedParts> Parts;
  // Read instead of Text when set: a text that may be read on any thread.
  Textfileencoding::TTextReader Source;
};

// Writes recovery snapshots: the text as UTF-8 with CR LF line ends, beside
// the target and renamed over it, so that a crash at any moment leaves the
// previous snapshot or the new one whole.
//
// Large texts are written on threads of the writer's own, from a copy of the
// text that the editor no longer touches. Each snapshot has its own queue:
// its jobs run one after the other in the order they were given, while
// another snapshot's jobs run beside them, so that waiting for one document's
// snapshot never means waiting behind another document's. Each job's
// completion runs on the thread that owns the writer (the user interface).
class TSnapshotWriter {
 public:
  using TJob = TSnapshotJob;
  struct TResult {
    bool Written = false;
    // The first character UTF-8 cannot hold (a lone surrogate), when any:
    // nothing was written then.
    std::vector<CodePage::TUnmappable> Unsavable;
    // Why the previous snapshot could not be kept as the numbered backup.
    QString BackupError;
    // The text was not written: the snapshot is being deleted.
    bool Dropped = false;
  };
  using TDone = std::function<void(const TJob &job, const TResult &result)>;

  TSnapshotWriter();
  // Waits for every write; completions not yet run are dropped.
  ~TSnapshotWriter();
  TSnapshotWriter(const TSnapshotWriter &) = delete;
  TSnapshotWriter &operator=(const TSnapshotWriter &) = delete;

  // What one job does, on the caller's thread. Once `dropped` is set, the
  // job keeps its backup but writes no more of its text, and the snapshot
  // stays as it was.
  static TResult Write(const TJob &job, const std::atomic<bool> *dropped = nullptr);

  // A job for a snapshot that is still waiting its turn is replaced by this
  // one (the earlier backup copy stays); its completion is not run.
  void WriteInBackground(TJob job, TDone done);
  bool IsPending(const QString &path) const;
  // Returns once no write of the path is queued or running, after the
  // completions of the finished ones have run.
  void Wait(const QString &path);
  void WaitForAll();
  // For a snapshot about to be deleted: its jobs given so far keep their
  // backups, but the text of one that no later job backs up is not written
  // (one being written stops at its next block, leaving the snapshot as it
  // was). Returns at once; Wait for the jobs to end.
  void Drop(const QString &path);
  // The same for every snapshot `picked` names.
  void DropWhere(const std::function<bool(const QString &path)> &picked);
  // Lives on the owner's thread as long as the writer: a context for calls
  // posted to that thread.
  QObject *Receiver() { return &FReceiver; }
  // Runs on the writing thread just before a job is written (tests hold a
  // job there to see what waits for it).
  std::function<void(const TJob &job)> OnBeforeWrite;

 private:
  struct TEntry {
    TJob Job;
    TDone Done;
    TResult Result;
    bool Running = false;
    // Read by the writing thread while it writes.
    std::shared_ptr<std::atomic<bool>> Dropped = std::make_shared<std::atomic<bool>>(false);
  };
  // One snapshot's jobs, in order, until it has none left.
  struct TLane {
    QString Path;
    std::thread Thread;
    bool Ended = false;
  };
  void RunLane(TLane &lane);
  void StartLaneLocked(const QString &path);
  bool PendingLocked(const QString &path) const;
  void Deliver();

  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::list<TEntry> FQueue;  // in the order given; the running ones stay in place
  std::deque<TEntry> FFinished;
  // A thread for each snapshot that has jobs; ended ones are joined later.
  std::list<TLane> FLanes;
  // Completions are posted to it; it lives on the owner's thread.
  QObject FReceiver;
};

// The editor's text being copied for a snapshot a slice per turn of the event
// loop, so that the copy of a large text never holds the user interface at
// once. The copy grows from the text's start and from its end toward the
// caret: typing there touches neither part, and an edit elsewhere costs only
// the part of the copy it touched. Each slice is encoded at once and kept on
// disk, so the copy never holds the text a second time in memory.
struct TSnapshotCapture {
  QString Id;
  std::unique_ptr<TEncodedParts> Parts = std::make_unique<TEncodedParts>();
  // Slices after which an edit had touched the whole copy.
  int Restarts = 0;
  // The copy is given up: the snapshot is written from the whole text.
  bool Whole = false;
  qsizetype HeadUnits() const { return Parts->Head.Units(); }
  qsizetype TailUnits() const { return Parts->Tail.Units(); }
  // Keeps what a change left untouched: at most `head` units of the start
  // and `tail` of the end, in whole slices; false when the files failed.
  bool Keep(qsizetype head, qsizetype tail);
};
