// Recovery snapshots, restore.dat, numbered backups (backup.dat) and the "~"
// copies beside documents.

#include "documents/TAppInfo.h"
#include "platform/DataFiles.h"

#include "documents/SnapshotWriter.h"
#include "documents/TFileBar.h"
#include "documents/Textfileencoding.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString RecordTimeFormat = u"yy/MM/dd HH:mm:ss"_qs;

QString Now() { return QDateTime::currentDateTime().toString(RecordTimeFormat); }

// The paths of the folder's files whose names match one of the patterns.
QStringList FilesIn(const QString &folder, const QStringList &patterns,
                    NativePath::TListFilter::TOrder order = NativePath::TListFilter::TOrder::AsStored) {
  NativePath::TListFilter filter;
  filter.Patterns = patterns;
  filter.Order = order;
  QStringList paths;
  for (const QString &name : NativePath::ListNames(folder, filter)) paths.append(folder + u'/' + name);
  return paths;
}

bool ReadAllBytes(const QString &path, QByteArray &bytes) {
  QFile file;
  if (!NativePath::OpenToRead(file, path))
    return false;
  bytes = file.readAll();
  return file.error() == QFileDevice::NoError;
}

// Written beside the target and renamed over it: a crash leaves the old file
// or the new one, never a part of either.
bool WriteBytesAtomically(const QString &path, const QByteArray &bytes) {
  return DataFiles::MayWrite(path) && NativePath::ReplaceFile(path, bytes) == NativePath::TWriteOutcome::Replaced;
}

}  // namespace

QString TAppInfo::SnapshotPath(const TTabItem *tab) const { return TempFolder + u"/"_qs + tab->Id + u".tmp"_qs; }

QString TAppInfo::FinishedSnapshotPath(const TTabItem *tab) const {
  // A tick's copy under way is the write's first part: it is completed too.
  if (FCapture && FCapture->Id == tab->Id)
    const_cast<TAppInfo *>(this)->FinishCapture();
  const QString path = SnapshotPath(tab);
  FSnapshotWriter->Wait(path);
  return path;
}

bool TAppInfo::IsSnapshotBeingWritten(const TTabItem *tab) const {
  return (FCapture && FCapture->Id == tab->Id) || FSnapshotWriter->IsPending(SnapshotPath(tab));
}

bool TAppInfo::SnapshotExists(const TTabItem *tab) const { return NativePath::Exists(FinishedSnapshotPath(tab)); }

void TAppInfo::MarkEditorTextStored(TTabItem *tab, bool modified) {
  if (!tab)
    return;
  tab->SnapshotEdits = FHost.Memo()->EditCount();
  tab->SnapshotModified = modified;
}

QString TAppInfo::RestoreDatPath() const { return TempFolder + u"/restore.dat"_qs; }

QString TAppInfo::BackupDatPath() const { return TempFolder + u"/backup.dat"_qs; }

QString TAppInfo::PathDigest(const QString &path) {
  // Over the path's own bytes (for a name in UTF-8, its UTF-8): two paths
  // that differ only in bytes that are no UTF-8 must not share one backup
  // log or one safety copy.
  return QString::fromLatin1(QCryptographicHash::hash(NativePath::ToNative(path), QCryptographicHash::Md5).toHex());
}

QString TAppInfo::TildeCopyName(const QString &path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString copy = dot < 0 ? name + u"~"_qs : name.left(dot + 1) + u"~"_qs + name.mid(dot + 1);
  return path.left(path.size() - name.size()) + copy;
}

void TAppInfo::WriteRestoreSection(const TTabItem *tab, bool modified) {
  TIniFile(RestoreDatPath())
      .WriteStrings(SnapshotPath(tab), {{u"FullPath"_qs, tab->FullPath},
                                        {u"LastTime"_qs, Now()},
                                        {u"Modified"_qs, modified ? u"1"_qs : u"0"_qs},
                                        {u"BaseCode"_qs, QString::number(tab->BaseCode)},
                                        {u"SaveCode"_qs, QString::number(tab->SaveCode)},
                                        {u"LineBreak"_qs, QString::number(tab->LineBreak)}});
}

void TAppInfo::DropSnapshot(const TTabItem *tab) {
  if (FCapture && FCapture->Id == tab->Id)
    FCapture.reset();
  const QString path = SnapshotPath(tab);
  // A write still under way would put the file back after its removal: it
  // is stopped, not waited for, as its text is not to be kept.
  FSnapshotWriter->Drop(path);
  FSnapshotWriter->Wait(path);
  NativePath::RemoveFile(path);
  FOwnSnapshots.remove(path);
  TIniFile(RestoreDatPath()).EraseSection(path);
}

bool TAppInfo::IsUnsavedSnapshot(const TIniFile &restore, const QString &snapshot) {
  // A missing or unreadable record is what a crash between writing the
  // snapshot and its record leaves: the text may be the only copy.
  const std::optional<int> modified =
      TIniFile::ParseInteger(restore.ReadString(snapshot, u"Modified"_qs, QString()));
  return !modified || *modified != 0;
}

QStringList TAppInfo::UnsavedSnapshots() const {
  const TIniFile restore(RestoreDatPath());
  QStringList snapshots;
  for (const QString &snapshot : FilesIn(TempFolder, {u"*.tmp"_qs}, NativePath::TListFilter::TOrder::ByName)) {
    if (IsUnsavedSnapshot(restore, snapshot))
      snapshots << snapshot;
  }
  return snapshots;
}

// Only what this run wrote goes, and copies of saved files: a snapshot left by
// an earlier run that the user kept for later stays until it is restored or
// the user agrees to discard it.
void TAppInfo::RemoveSnapshotsAtNormalEnd() {
  const bool folderThere = !TempFolder.isEmpty() && NativePath::Exists(TempFolder);
  // A snapshot that goes below is not written for it, however large.
  const QString folder = TempFolder + u'/';
  if (folderThere)
    FSnapshotWriter->DropWhere(
        [&](const QString &path) { return FOwnSnapshots.contains(path) && path.startsWith(folder); });
  FSnapshotWriter->WaitForAll();
  if (!folderThere)
    return;
  TIniFile restore(RestoreDatPath());
  for (const QString &snapshot : FilesIn(TempFolder, {u"*.tmp"_qs})) {
    if (!FOwnSnapshots.contains(snapshot) && IsUnsavedSnapshot(restore, snapshot))
      continue;
    NativePath::RemoveAll(snapshot);
    restore.EraseSection(snapshot);
  }
}

void TAppInfo::StoreSnapshot(TTabItem *tab) {
  if (!tab)
    return;
  if (!NativePath::Exists(TempFolder))
    NativePath::MakeFolders(TempFolder);
  if (tab == GetActiveTab()) {
    StoreActiveSnapshot(tab, false);
    return;
  }
  if (!IsFileOpen(tab->FullPath) || !tab->Held.isNull() || SnapshotExists(tab))
    return;
  QString text;
  TFileLoadResult result;
  if (!FileControl->Load(tab->FullPath, text, result, false, fcNONE))
    return;
  tab->BaseCode = result.Code;
  tab->SaveCode = FileControl->SaveAsCodeFor(result.Code);
  tab->LineBreak = result.LineBreak;
  tab->LoadResult = result;
  tab->CharsetMismatch = CheckCharsetMismatch(tab, text, 0);
  RememberDiskState(tab, tab->FullPath);
  WriteRestoreSection(tab, false);
  WriteSnapshot(tab, text);
}

// A snapshot being written counts: it holds the text it was given.
bool TAppInfo::SnapshotHoldsEditorText(const TTabItem *tab) const {
  const TNotePad *memo = FHost.Memo();
  const QString path = SnapshotPath(tab);
  return tab->SnapshotEdits != 0 && tab->SnapshotEdits == memo->EditCount() &&
         tab->SnapshotModified == memo->Modified() &&
         (FSnapshotWriter->IsPending(path) || NativePath::Exists(path));
}

// A large text is written in the background from a copy of the editor's
// text: the user types on while it is written, and the snapshot holds the
// text of the moment the copy was complete. An unchanged text is neither
// written again nor backed up again. A backup tick copies a very large text
// in slices between the events of the user interface.
void TAppInfo::StoreActiveSnapshot(TTabItem *tab, bool sliced) {
  FCapture.reset();  // this decision replaces one under way
  const TNotePad *memo = FHost.Memo();
  tab->Modified = memo->Modified();
  tab->SelStart = memo->SelectionStart();
  tab->SelLength = memo->SelectionLength();
  if (SnapshotHoldsEditorText(tab))
    return;
  if (sliced && memo->TextLength() >= SlicedCopyUnits) {
    BeginCapture(tab);
    return;
  }
  QueueSnapshot(tab, memo->Text());
}

void TAppInfo::QueueSnapshot(TTabItem *tab, QString &&text, std::unique_ptr<TEncodedParts> parts) {
  const qsizetype units = text.size() + (parts ? parts->Head.Units() + parts->Tail.Units() : 0);
  TSnapshotWriter::TJob job;
  job.Path = SnapshotPath(tab);
  job.BackupPath = NextFileLogGeneration(tab);
  job.Text = std::move(text);
  job.Parts = std::move(parts);
  QueueSnapshot(tab, std::move(job), units);
}

void TAppInfo::QueueSnapshot(TTabItem *tab, TSnapshotJob &&job, qsizetype units) {
  // The record first: a crash in between leaves a record without a file,
  // never a file without a record.
  WriteRestoreSection(tab, tab->Modified);
  MarkEditorTextStored(tab, tab->Modified);
  FOwnSnapshots.insert(job.Path);
  const QString id = tab->Id;
  const quint64 edits = tab->SnapshotEdits;
  auto written = [this, id, edits](const TSnapshotWriter::TJob &done, const TSnapshotWriter::TResult &result) {
    if (!result.Unsavable.empty() && done.Source)
      FileControl->ReportUnattendedLoss(done.Path, done.Source, fcUTF8U, result.Unsavable.front());
    else if (!result.Unsavable.empty())
      FileControl->ReportUnattendedLoss(done.Path, done.Text, fcUTF8U, result.Unsavable.front());
    if (!result.BackupError.isEmpty())
      Log(0, u"ファイルバックアップに関する通知"_qs, NativePath::ShownInLine(QFileInfo(done.BackupPath).fileName()),
          u"バックアップ失敗"_qs, u"前の内容をバックアップに残せませんでした: "_qs + result.BackupError);
    TTabItem *owner = FindTabById(id);
    if (!owner || result.Dropped)
      return;
    if (!result.Written && owner->SnapshotEdits == edits) {
      owner->SnapshotEdits = 0;
      owner->SnapshotCurrent = false;
    }
    ReportSnapshotResult(owner, result.Written);
  };
  if (units >= BackgroundSnapshotUnits) {
    FSnapshotWriter->WriteInBackground(std::move(job), std::move(written));
    return;
  }
  // Written after any earlier write of the same snapshot, never under it.
  FSnapshotWriter->Wait(job.Path);
  written(job, TSnapshotWriter::Write(job));
}

namespace {

// Typing that goes on through every attempt gets its copy at once.
constexpr int CaptureRestarts = 8;

}  // namespace

bool TSnapshotCapture::Keep(qsizetype head, qsizetype tail) {
  return Parts->Head.KeepUnits(head) && Parts->Tail.KeepUnits(tail);
}

void TAppInfo::BeginCapture(TTabItem *tab) {
  auto capture = std::make_unique<TSnapshotCapture>();
  capture->Id = tab->Id;
  const QString path = SnapshotPath(tab);
  if (!capture->Parts->Head.Create(path) || !capture->Parts->Tail.Create(path)) {
    // The folder takes no file: the write of the whole text reports it.
    QueueSnapshot(tab, FHost.Memo()->Text());
    return;
  }
  FCapture = std::move(capture);
  FHost.Memo()->NotePadString()->InternalSB().TakeUntouched();
  ScheduleCaptureSlice();
}

void TAppInfo::ScheduleCaptureSlice() {
  QTimer::singleShot(0, FSnapshotWriter->Receiver(), [this] { CaptureSlice(); });
}

namespace {

// Drops from the copy what the edits since the last slice touched; true
// when they touched all of it. A file that cannot be cut gives the copy up.
bool KeepUntouched(TSnapshotCapture &capture, const TStringBuffer &buffer) {
  const TStringBuffer::TUntouched untouched = buffer.TakeUntouched();
  const bool copied = capture.HeadUnits() > 0 || capture.TailUnits() > 0;
  if (!capture.Keep(untouched.Head, untouched.Tail))
    capture.Whole = true;
  return copied && capture.HeadUnits() == 0 && capture.TailUnits() == 0;
}

// True when `at` lies between the two halves of a surrogate pair.
bool PartsAPair(const TStringBuffer &buffer, qsizetype at) {
  return at > 0 && QChar::isHighSurrogate(buffer.Get(int32_t(at - 1))) &&
         QChar::isLowSurrogate(buffer.Get(int32_t(at)));
}

struct TSlice {
  qsizetype From = 0;
  qsizetype To = 0;
  bool OfHead = false;
};

// The next slice: from the head's end toward the caret while the head has
// not reached it, else from the tail's start toward the head. Each slice is
// encoded on its own, so its edges never part a surrogate pair; the slice
// shrinks for that, or grows when it holds a single unit.
TSlice NextSlice(const TSnapshotCapture &capture, const TStringBuffer &buffer, qsizetype caret,
                 qsizetype most) {
  const qsizetype head = capture.HeadUnits();
  const qsizetype middleEnd = buffer.StringLength() - capture.TailUnits();
  if (head < caret) {
    TSlice slice{head, head + std::min({most, caret - head, middleEnd - head}), true};
    if (slice.To < middleEnd && PartsAPair(buffer, slice.To))
      slice.To += slice.To - 1 > slice.From ? -1 : 1;
    return slice;
  }
  TSlice slice{middleEnd - std::min(most, middleEnd - head), middleEnd, false};
  if (slice.From > head && PartsAPair(buffer, slice.From))
    slice.From += slice.From + 1 < slice.To ? 1 : -1;
  return slice;
}

}  // namespace

void TAppInfo::CaptureSlice() {
  if (!FCapture)
    return;  // given up or completed meanwhile
  TSnapshotCapture &capture = *FCapture;
  TTabItem *tab = GetActiveTab();
  const TNotePad *memo = FHost.Memo();
  // Its text left the editor: whatever took it there wrote its snapshot.
  if (!tab || tab->Id != capture.Id) {
    FCapture.reset();
    return;
  }
  const TStringBuffer &buffer = memo->NotePadString()->InternalSB();
  // Typing that touches the whole copy on every attempt gets its copy at once.
  if (KeepUntouched(capture, buffer) && ++capture.Restarts > CaptureRestarts) {
    FinishCapture();
    return;
  }
  if (capture.Whole || capture.HeadUnits() + capture.TailUnits() >= buffer.StringLength()) {
    FinishCapture();
    return;
  }
  const qsizetype caret = std::min(memo->NotePadString()->SelStart(), memo->NotePadString()->SelEnd());
  const TSlice slice = NextSlice(capture, buffer, caret, CaptureSliceUnits);
  const QString text = buffer.GetString(int32_t(slice.From), int32_t(slice.To - slice.From));
  TEncodedPieces &pieces = slice.OfHead ? capture.Parts->Head : capture.Parts->Tail;
  // A character UTF-8 cannot hold is refused by the write of the whole
  // text, which reports it as ever; so is a file that takes no more.
  if (!Textfileencoding::FindUnmappable(text, fcUTF8U, 1).empty() || !pieces.Append(text)) {
    capture.Whole = true;
    FinishCapture();
    return;
  }
  ScheduleCaptureSlice();
}

// Completes a copy under way at once: the text as the editor holds it now,
// taking what the slices copied and is still the editor's text.
void TAppInfo::FinishCapture() {
  if (!FCapture)
    return;
  std::unique_ptr<TSnapshotCapture> capture = std::move(FCapture);
  TTabItem *tab = GetActiveTab();
  if (!tab || tab->Id != capture->Id)
    return;
  const TNotePad *memo = FHost.Memo();
  tab->Modified = memo->Modified();
  if (SnapshotHoldsEditorText(tab))
    return;  // a save wrote it meanwhile
  const TStringBuffer &buffer = memo->NotePadString()->InternalSB();
  KeepUntouched(*capture, buffer);
  const qsizetype length = buffer.StringLength();
  // Where the two parts met, the tail holds the rest.
  if (!capture->Keep(length - capture->TailUnits(), capture->TailUnits()))
    capture->Whole = true;
  QString middle;
  if (!capture->Whole) {
    const qsizetype head = capture->HeadUnits();
    middle = buffer.GetString(int32_t(head), int32_t(length - capture->TailUnits() - head));
    capture->Whole = !Textfileencoding::FindUnmappable(middle, fcUTF8U, 1).empty();
  }
  if (capture->Whole) {
    capture.reset();  // its files go before the whole text is written
    QueueSnapshot(tab, memo->Text());
    return;
  }
  capture->Parts->Head.Close();
  capture->Parts->Tail.Close();
  QueueSnapshot(tab, std::move(middle), std::move(capture->Parts));
}

// A snapshot that cannot be written leaves the text without its safety net:
// the user hears of it once, not on every tick of the backup timer.
void TAppInfo::ReportSnapshotResult(TTabItem *tab, bool written) {
  if (written) {
    tab->SnapshotWarned = false;
    return;
  }
  if (tab->SnapshotWarned || FUnattended)
    return;
  tab->SnapshotWarned = true;
  Warn(tab->Caption +
       u" の復元用の控えを書き込めませんでした。異常終了したときに内容を復元できません。\r\nログを確認して、文書を保存してください。"_qs);
}

namespace {

// A generation number as backup.dat keeps it, in 64 bits: a damaged or
// hostile value (near 2^31, negative, not a number) reads as 0.
qint64 ReadGeneration(const TIniFile &log, const QString &digest) {
  bool ok = false;
  const qint64 number = log.ReadString(digest, u"LastNumber"_qs, u"0"_qs).trimmed().toLongLong(&ok);
  return ok && number > 0 ? number : 0;
}

// The numbered backups in the temporary folder, by document digest.
QHash<QString, std::vector<std::pair<qint64, QString>>> ListGenerations(const QString &folder) {
  QHash<QString, std::vector<std::pair<qint64, QString>>> found;
  for (const QString &path : FilesIn(folder, {u"*~*.bak"_qs})) {
    const QString name = QFileInfo(path).completeBaseName();
    const qsizetype tilde = name.lastIndexOf(u'~');
    bool ok = false;
    const qint64 number = name.mid(tilde + 1).toLongLong(&ok);
    if (tilde > 0 && ok)
      found[name.left(tilde)].emplace_back(number, path);
  }
  return found;
}

}  // namespace

// Called once the save has written the tab's file, so that a failed save
// leaves the snapshot where recovery looks for it. The snapshot is moved,
// not copied: the save writes a new one with the text it saved, which also
// overtakes a tick's copy under way, so that copy is dropped rather than
// completed. A large text thus costs a save no more than its own two writes,
// however many ticks and edits came before it.
void TAppInfo::WriteFileLog(TTabItem *tab) {
  if (!tab)
    return;
  const QString generation = FileLogGenerationAfterWrites(tab);
  const QString snapshot = FinishedSnapshotPath(tab);
  if (!generation.isEmpty())
    NativePath::Rename(snapshot, generation);
}

// The same move, left to the snapshot's next write: what is written of it
// meanwhile is waited for there, not here.
QString TAppInfo::FileLogGenerationAfterWrites(TTabItem *tab) {
  if (!tab)
    return QString();
  if (FCapture && FCapture->Id == tab->Id)
    FCapture.reset();
  return NextFileLogGeneration(tab);
}

// Names the next numbered backup of the tab's snapshot and records it in
// backup.dat; empty when the snapshot is not to be kept. The caller copies
// the snapshot there, after any write of it that is still under way.
QString TAppInfo::NextFileLogGeneration(TTabItem *tab) {
  if (!UseFileLog || !tab || tab->FullPath.isEmpty())
    return QString();
  const QString digest = PathDigest(tab->FullPath);
  TIniFile log(BackupDatPath());
  qint64 number = ReadGeneration(log, digest);
  const QString snapshot = SnapshotPath(tab);
  if (!(NativePath::Exists(snapshot) || FSnapshotWriter->IsPending(snapshot)) || !tab->Modified)
    return QString();
  const auto generation = [&](qint64 n) { return TempFolder + u"/"_qs + digest + u"~"_qs + QString::number(n) + u".bak"_qs; };
  do
    ++number;
  while (NativePath::Exists(generation(number)));
  log.WriteStrings(digest, {{u"OriginalPath"_qs, tab->FullPath},
                            {u"LastCopyTime"_qs, Now()},
                            {u"LastCharCode"_qs, QString::number(tab->BaseCode)},
                            {u"LastLineBreak"_qs, QString::number(tab->LineBreak)},
                            {u"PC"_qs, THtmlMethod::GetComputerName()},
                            {u"LastNumber"_qs, QString::number(number)}});
  return generation(number);
}

// Only the generations that exist are visited (the folder is listed once):
// a number in backup.dat, however large or damaged, costs nothing.
void TAppInfo::PruneFileLog() {
  TIniFile log(BackupDatPath());
  const QDateTime now = QDateTime::currentDateTime();
  const QHash<QString, std::vector<std::pair<qint64, QString>>> generations = ListGenerations(TempFolder);
  const qint64 keep = std::max(FileLogMaxCount, 0);
  for (const QString &digest : log.ReadSections()) {
    const qint64 last = ReadGeneration(log, digest);
    const QDateTime copied =
        ParseRecordTime(log.ReadString(digest, u"LastCopyTime"_qs, u"2000/01/01 00:00:00"_qs));
    if (!copied.isValid())
      continue;  // a time we cannot read must not stop the pruning
    const bool expired = copied.secsTo(now) / 86400 > FileLogDeleteDay;
    for (const auto &[number, path] : generations.value(digest))
      if (number >= 1 && number <= last && (expired || number <= last - keep))
        NativePath::RemoveFile(path);
    if (expired)
      log.EraseSection(digest);
  }
}

void TAppInfo::RunAutoBackup() {
  TTabItem *active = GetActiveTab();
  if (!UseFileLog || !AutoBackup || !active)
    return;
  if (!NativePath::Exists(TempFolder))
    NativePath::MakeFolders(TempFolder);
  StoreActiveSnapshot(active, true);
}

void TAppInfo::WriteBackupFile(TTabItem *tab, const QString &path) {
  if (!tab)
    return;
  const QString document = tab->FullPath.isEmpty() ? path : tab->FullPath;
  if (BackUpType == 1) {
    QString text;
    if (!TabText(tab, text)) {
      Log(1, u"ファイルバックアップに関する通知"_qs, u"不明"_qs, u"ファイル内容取得失敗"_qs,
          u"バックアップ対象のファイル内容の取得に失敗しました。"_qs);
      return;
    }
    FileControl->Save(TildeCopyName(document), text, tab->SaveCode, tab->LineBreak, true);
  } else if (BackUpType == 2) {
    // The file's previous content, byte for byte: no decoding can alter it.
    QByteArray bytes;
    if (NativePath::Exists(document) && ReadAllBytes(document, bytes))
      WriteBytesAtomically(TildeCopyName(document), bytes);
  }
}

// Where the file system cannot write a file without a name, a write cut off
// by a crash leaves its unfinished file in the temporary folder: the next
// start removes it, so that such files never pile up.
void TAppInfo::RemoveUnfinishedWrites() {
  for (const QString &path : FilesIn(TempFolder, {u"*.tmp.??????"_qs, u"qt_temp.??????"_qs}))
    NativePath::RemoveAll(path);
}

void TAppInfo::OfferRestore() {
  RemoveUnfinishedWrites();
  const QStringList snapshots = UnsavedSnapshots();
  if (snapshots.isEmpty() || FHost.RunRestoreWizard(snapshots))
    return;
  RestoreSnapshotsOneByOne(snapshots);
}

// Without the wizard: one question per snapshot. Yes brings the text back in
// a modified tab, No discards the snapshot, Cancel keeps it and the rest for
// the next start.
void TAppInfo::RestoreSnapshotsOneByOne(const QStringList &snapshots) {
  TIniFile restore(RestoreDatPath());
  for (const QString &snapshot : snapshots) {
    const QString path = restore.ReadString(snapshot, u"FullPath"_qs, QString());
    const QString time = restore.ReadString(snapshot, u"LastTime"_qs, QString());
    const int answer = Ask(u"前回の終了時に保存されていなかった内容が残っています。\r\n"_qs +
                               (path.isEmpty() ? u"（無題）"_qs : path) + u"（"_qs + time +
                               u"）\r\n復元しますか？（いいえ: 破棄します）"_qs,
                           MB_YESNOCANCEL | MB_ICONINFORMATION);
    if (answer == IDCANCEL)
      return;
    if (answer == IDYES && !RestoreSnapshot(snapshot))
      continue;
    NativePath::RemoveFile(snapshot);
    restore.EraseSection(snapshot);
  }
}

bool TAppInfo::RestoreSnapshot(const QString &snapshot) {
  const TIniFile restore(RestoreDatPath());
  const QString path = restore.ReadString(snapshot, u"FullPath"_qs, QString());
  QString text;
  TFileLoadResult result;
  if (!FileControl->Load(snapshot, text, result, true, fcUTF8U)) {
    Log(0, u"復元"_qs, NativePath::ShownInLine(QFileInfo(snapshot).fileName()), u"読込エラー"_qs,
        u"スナップショットを読み込めませんでした。次回の起動時に再び確認します。"_qs);
    return false;
  }
  Ready = false;
  StoreSnapshot(GetActiveTab());
  auto tab = std::make_unique<TTabItem>();
  if (path.isEmpty()) {
    tab->Caption = u"NewFile <"_qs + QString::number(TabCounter) + u">"_qs;
    tab->Hint = u"このファイルはまだ保存されていません"_qs;
  } else {
    BindTabToPath(tab.get(), path);
  }
  tab->Id = NewTabId(false);
  SetTabIcon(tab.get(), path);
  tab->BaseCode = restore.ReadInteger(snapshot, u"BaseCode"_qs, FileControl->NewFileCode());
  tab->SaveCode = restore.ReadInteger(snapshot, u"SaveCode"_qs, tab->BaseCode);
  tab->LineBreak = restore.ReadInteger(snapshot, u"LineBreak"_qs, FileControl->NewFileLineBreak());
  tab->Modified = true;
  TTabItem *added = tab.get();
  InsertTab(std::move(tab));
  // The text is safe under the new tab's id before the old snapshot goes.
  WriteRestoreSection(added, true);
  if (!WriteSnapshot(added, text)) {
    RemoveTab(added, false);
    Ready = true;
    return false;
  }
  ActivateTab(added, 0);
  Ready = true;
  RefreshWindowAfterOpen();
  return true;
}

QDateTime TAppInfo::ParseRecordTime(const QString &text) {
  QDateTime time = QDateTime::fromString(text, u"yyyy/MM/dd HH:mm:ss"_qs);
  if (time.isValid())
    return time;
  time = QDateTime::fromString(text, RecordTimeFormat);
  if (time.isValid() && time.date().year() < 2000)
    time = time.addYears(100);
  return time;
}
