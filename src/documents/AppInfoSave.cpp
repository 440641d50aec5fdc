// Saving, saving under a new name, auto-save, reload and closing tabs.

#include "documents/TAppInfo.h"
#include "platform/AppFolders.h"
#include "platform/DataFiles.h"

#include "documents/SnapshotWriter.h"
#include "documents/TFileBar.h"
#include "documents/Textfileencoding.h"
#include "editor/view/NotePadView.h"
#include "markup/DeclaredCharset.h"
#include "markup/HtmlMethod.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

using Textfileencoding::ReaderOf;

namespace {

const QString SaveFailedText = u"ファイルを保存できませんでした。ログを確認して、再実行してください。"_qs;
const QString WriteFailedText = u" への書き込みに失敗しました。書き込みがロックされている可能性があります。"_qs;
const QString SaveDialogFilter =
    u"HTML ファイル (*.html;*.htm)|*.html;*.htm|CSS ファイル (*.css)|*.css|"_qs
    "テキスト ファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*"_qs;

// Where the old text of a file goes before the file is written in place.
QString SafetyCopyPath(const QString &tempFolder, const QString &path) {
  return tempFolder + u"/"_qs + TAppInfo::PathDigest(path) + u"~safety.bak"_qs;
}

// Lies beside a safety copy while its file is being written in place, and
// holds the file's path: found later, that write never ended.
const QString PendingSuffix = u"~safety.pending"_qs;

QString PendingMarkerPath(const QString &safetyCopy) {
  return safetyCopy.chopped(QStringView(u"~safety.bak").size()) + PendingSuffix;
}

// A name no file has yet for a safety copy kept aside.
QString FreeKeptCopyPath(const QString &safetyCopy) {
  const QString stem = safetyCopy.chopped(QStringView(u".bak").size());
  for (int n = 1;; ++n)
    if (const QString kept = stem + u"-"_qs + QString::number(n) + u".bak"_qs; !NativePath::Exists(kept))
      return kept;
}

// The box of a failed save: the file, the reason the log gives, on one
// line, and the copy of the old text when the save made one ("" when the
// file is unchanged).
QString SaveFailedMessage(const QString &path, const QString &reason, const QString &safetyCopy,
                          const QDateTime &saveStarted) {
  QString message = SaveFailedText + u"\r\nファイル: "_qs + NativePath::ShortenedInLine(path, 80);
  const QString oneLine = reason.simplified();
  if (!oneLine.isEmpty())
    message += u"\r\n理由: "_qs + oneLine;
  const NativePath::TFileStat copy = NativePath::Stat(safetyCopy);
  if (copy.IsFile && copy.Modified >= saveStarted && !oneLine.contains(NativePath::ShownInLine(safetyCopy)))
    message += u"\r\n元の内容の控え: "_qs + NativePath::ShownInLine(safetyCopy);
  return message;
}

}  // namespace

// Read where the editor holds it, run by run: a large text is not copied on
// the way, nor widened whole when it is held narrow.
QString TAppInfo::EditorTextCRLF() const {
  constexpr int32_t RunUnits = 1 << 20;
  const TStringBuffer &buffer = FHost.Memo()->NotePadString()->InternalSB();
  qsizetype breaks = 0;
  buffer.ReadInRuns(RunUnits, [&](QStringView run) { breaks += run.count(u'\n'); });
  QString result;
  result.reserve(buffer.StringLength() + breaks);
  buffer.ReadInRuns(RunUnits, [&](QStringView run) { AppendWithCrLf(result, run); });
  return result;
}

namespace {

// A piece as the store holds it, a narrow one as its bytes.
void ReadPiece(const TStringBuffer::TPieceRun &piece, const std::function<void(const Textfileencoding::TTextRun &)> &read) {
  const qsizetype count = piece.To - piece.From;
  if (piece.Bytes)
    read(QLatin1StringView(reinterpret_cast<const char *>(piece.Bytes + piece.From), count));
  else
    read(QStringView(piece.Wide + piece.From, count));
}

}  // namespace

Textfileencoding::TTextReader TAppInfo::EditorTextReader() const {
  return [this](const std::function<void(const Textfileencoding::TTextRun &)> &read) {
    FHost.Memo()->NotePadString()->InternalSB().ForEachPiece(
        [&](const TStringBuffer::TPieceRun &piece) { ReadPiece(piece, read); });
  };
}

// A large text's snapshot is written behind its save, after what is still
// being written of it: the window waits for neither.
bool TAppInfo::IsSnapshotWrittenBehindSave(const TTabItem *tab) const {
  return tab == GetActiveTab() && FHost.Memo()->TextLength() >= BackgroundSnapshotUnits;
}

// The editor holds the saved text (trimmed there too, when it was): a frozen
// copy of it is read on the writer's thread while the user edits on.
void TAppInfo::QueueSnapshotOfSavedText(TTabItem *tab, const QString &generation) {
  TSnapshotWriter::TJob job;
  job.Path = SnapshotPath(tab);
  job.BackupPath = generation;
  job.MoveBackup = true;
  auto frozen = FHost.Memo()->NotePadString()->InternalSB().Freeze();
  const qsizetype units = frozen->Length();
  job.Source = [frozen](const std::function<void(const Textfileencoding::TTextRun &)> &read) {
    frozen->ForEachPiece([&](const TStringBuffer::TPieceRun &piece) { ReadPiece(piece, read); });
  };
  QueueSnapshot(tab, std::move(job), units);
}

// A declared charset is looked for in a text's start only, as when it is read.
QString TAppInfo::EditorTextHead() const {
  const TStringBuffer &buffer = FHost.Memo()->NotePadString()->InternalSB();
  return buffer.GetString(0, int32_t(std::min<qsizetype>(buffer.StringLength(), Textfileencoding::DeclarationSearched)));
}

QString TAppInfo::WithCRLF(QStringView text) {
  QString result;
  result.reserve(text.size() + text.count(u'\n'));
  AppendWithCrLf(result, text);
  return result;
}

bool TAppInfo::ReadSnapshot(const TTabItem *tab, QString &text) const {
  // Snapshots are always UTF-8 written by us: read them as such, silently,
  // so no encoding question can come up during an auto-save or a close.
  TFileLoadResult result;
  return FileControl->Load(FinishedSnapshotPath(tab), text, result, true, fcUTF8U);
}

bool TAppInfo::ReplaceBackgroundText(TTabItem *tab, const QString &text, int selStart,
                                     int selLength) {
  // The last line keeps its ending, or its lack of one.
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  if (!WriteSnapshot(tab, lines))
    return false;
  tab->Modified = true;
  tab->SelStart = selStart;
  tab->SelLength = selLength;
  WriteRestoreSection(tab, true);
  return true;
}

// Whoever writes a snapshot other than the switch itself gives the tab a new
// text: what it held and what it knew of its snapshot no longer count. A tab
// saved as it is while another tab is active is the exception: the snapshot
// is the very text it holds, so it keeps that text and the places kept in it
// (the closers the assistant wrote).
bool TAppInfo::WriteSnapshot(TTabItem *tab, const QString &text, bool isHeldText) {
  return WriteSnapshot(tab, ReaderOf(text), isHeldText);
}

bool TAppInfo::WriteSnapshot(TTabItem *tab, const Textfileencoding::TTextReader &text, bool isHeldText) {
  tab->SnapshotEdits = 0;
  const bool keepsHeld = isHeldText && !tab->Held.isNull();
  if (tab != GetActiveTab() && !keepsHeld)
    tab->Held = THeldText();
  const bool written = WriteSnapshotFile(tab, text);
  if (keepsHeld)
    tab->SnapshotCurrent = written;
  return written;
}

bool TAppInfo::WriteSnapshotFile(TTabItem *tab, const Textfileencoding::TTextReader &text) {
  const QString path = FinishedSnapshotPath(tab);
  if (!DataFiles::MayWrite(path))
    return false;
  FOwnSnapshots.insert(path);
  return FileControl->Save(path, text, fcUTF8U, lbCRLF, true);
}

// The text to write: the editor's for the active tab, else the one the tab
// holds, else the snapshot's.
bool TAppInfo::TabText(TTabItem *tab, QString &text) {
  if (tab == GetActiveTab()) {
    text = EditorTextCRLF();
    return true;
  }
  if (!tab->Held.isNull()) {
    text = WithCRLF(tab->Held.Wide());
    return true;
  }
  text.clear();
  return SnapshotExists(tab) && ReadSnapshot(tab, text);
}

void TAppInfo::RememberDiskState(TTabItem *tab, const QString &path) {
  const NativePath::TFileStat file = NativePath::Stat(path);
  tab->DiskSize = file.IsFile ? file.Size : -1;
  tab->DiskTime = file.IsFile ? file.Modified : QDateTime();
}

// The file is as the tab last knew it: nobody wrote it since.
bool TAppInfo::IsAsKnown(const TTabItem *tab, const NativePath::TFileStat &file) {
  return tab->DiskSize >= 0 && file.IsFile && file.Size == tab->DiskSize && file.Modified == tab->DiskTime;
}

// A document is never written through to a device, a FIFO, a socket or a
// folder, nor in the place of a link that leads nowhere: such a name is
// refused before anything is asked about it.
bool TAppInfo::RefuseNonFile(const QString &path) {
  const NativePath::TFileStat stat = NativePath::Stat(path);
  if (!stat.IsNoFileNode())
    return false;
  const QString reason = TFileControl::NotAFileText(path, stat.Kind);
  Log(0, u"ファイル保存に関する通知"_qs, NativePath::ShownInLine(QFileInfo(path).fileName()), u"保存失敗"_qs, reason);
  // Auto-save asks nothing: the log tells why the text is still unsaved.
  if (!FUnattended)
    Warn(reason);
  return true;
}

// Before a tab's own file is written over: another program may have changed
// it since it was read, and bytes that could not be decoded would be
// replaced. Each is asked about; without anyone to ask, nothing is written.
bool TAppInfo::MayWriteOver(TTabItem *tab, const QString &path) {
  if (path != tab->FullPath)
    return true;
  const QString name = NativePath::ShownInLine(QFileInfo(path).fileName());
  const NativePath::TFileStat file = NativePath::Stat(path);
  const bool changed = tab->DiskSize >= 0 && file.IsFile && !IsAsKnown(tab, file);
  if (changed) {
    if (FUnattended) {
      Log(1, u"ファイル保存に関する通知"_qs, name, u"保存中止"_qs,
          u"ほかのプログラムがファイルを変更したため、自動保存しませんでした。"_qs);
      return false;
    }
    SetButtonMarked(tab, true);
    const int answer =
        Ask(name + u" は読み込んだあとで、ほかのプログラムによって変更されています。\r\n\r\n"
                   "「はい」: この内容で上書きします。\r\n"
                   "「いいえ」: 変更されたファイルを読み込み直します（ここでの編集は失われます）。\r\n"
                   "「キャンセル」: 保存しません。"_qs,
            MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3);
    SetButtonMarked(tab, false);
    if (answer == IDNO)
      ReloadFromDisk(tab);
    if (answer != IDYES)
      return false;
  }
  const TUndecodable &undecodable = tab->LoadResult.Undecodable;
  if (undecodable.Count > 0) {
    if (FUnattended) {
      Log(1, u"ファイル保存に関する通知"_qs, name, u"保存中止"_qs,
          u"読み込めなかったバイトがあるため、自動保存しませんでした。"_qs);
      return false;
    }
    const int answer =
        Ask(name + u" には読み込めなかったバイトが %1 個あります（最初は %2 行目）。\r\n"
                   "保存すると、それらは置き換えた文字で書き込まれ、元のバイトは失われます。\r\n"
                   "保存しますか？"_qs.arg(undecodable.Count).arg(undecodable.FirstLine),
            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer != IDYES)
      return false;
  }
  return true;
}

// The user chose to drop the edits: nothing more is asked.
void TAppInfo::ReloadFromDisk(TTabItem *tab) { ReloadTab(tab, 0); }

bool TAppInfo::WriteTabTo(TTabItem *tab, const QString &path, const QString &text) {
  return WriteTabTo(tab, path, ReaderOf(text), text, tab->LineBreak);
}

bool TAppInfo::WriteTabTo(TTabItem *tab, const QString &path, const Textfileencoding::TTextReader &text,
                          const QString &head, int lineBreak) {
  if (!MayWriteOver(tab, path))
    return false;
  int written = tab->SaveCode;
  // Whole seconds: a file system may keep no finer times.
  const QDateTime started = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
  const bool asKnown = path == tab->FullPath && IsAsKnown(tab, NativePath::Stat(path));
  if (!FileControl->Save(path, text, tab->SaveCode, lineBreak, FUnattended, &written)) {
    // A failed write that left the old bytes may still have touched the
    // file's time: what is on disk is what the tab knew, and the next save
    // must not take it for another program's change.
    if (asKnown && FileControl->LastSaveLeftFileAsItWas())
      RememberDiskState(tab, path);
    // The reason is in the log; a cancelled save is no failure. A file left
    // as it was needs no copy of its old text: one named then would be what
    // a refused save left half made.
    if (!FUnattended && !FileControl->LastSaveCancelled())
      Warn(SaveFailedMessage(path, FileControl->LastSaveReason(),
                             FileControl->LastSaveLeftFileAsItWas() ? QString() : SafetyCopyPath(TempFolder, path),
                             started));
    return false;
  }
  tab->SaveCode = written;
  AfterSuccessfulWrite(tab, head);
  tab->LoadResult.Undecodable = TUndecodable();
  RememberDiskState(tab, path);
  return true;
}

// After a write that put "?" for characters the code cannot hold, the file
// differs from the text: the tab stays modified and the status bar says so.
bool TAppInfo::WroteWholeText(TTabItem *tab) {
  const int replaced = FileControl->LastSaveReplaced();
  if (replaced == 0)
    return true;
  tab->Modified = true;
  FHost.SetStatusText(5, TFileControl::CodeName(tab->SaveCode) + u"（%1 文字を「?」で保存）"_qs.arg(replaced));
  return false;
}

// Made before a file is written in place: its present content, in the
// temporary folder, named after the document. Answers the copy's path.
QString TAppInfo::KeepSafetyCopy(const QString &path) {
  NativePath::MakeFolders(TempFolder);
  const QString copy = SafetyCopyPath(TempFolder, path);
  const auto refuse = [&] {
    Log(0, u"ファイル保存に関する通知"_qs, NativePath::ShownInLine(QFileInfo(path).fileName()), u"保存失敗"_qs,
        TFileControl::NoSafetyCopyText());
    return QString();
  };
  if (!SetAsideUnfinishedCopy(path, copy))
    return refuse();
  NativePath::RemoveFile(copy);
  if (!NativePath::CopyFile(path, copy) ||
      NativePath::ReplaceFile(PendingMarkerPath(copy), NativePath::ToNative(path)) != NativePath::TWriteOutcome::Replaced)
    return refuse();
  return copy;
}

// A safety copy whose write never ended holds the only whole old text: it
// moves to a name of its own before a new copy is made. False when it could
// not (nothing is written then).
bool TAppInfo::SetAsideUnfinishedCopy(const QString &path, const QString &copy) {
  const QString marker = PendingMarkerPath(copy);
  if (!NativePath::Exists(marker))
    return true;
  if (NativePath::Exists(copy)) {
    const QString kept = FreeKeptCopyPath(copy);
    if (!NativePath::Rename(copy, kept))
      return false;
    Log(0, u"ファイル保存に関する通知"_qs, NativePath::ShownInLine(QFileInfo(path).fileName()), u"控えを保存"_qs,
        u"前回の直接書き込みが途中で止まったため、ファイルが途中まで書き換わっている可能性があります。"
        "そのときの元の内容の控えを残しました: "_qs + NativePath::ShownInLine(kept));
  }
  return NativePath::RemoveFile(marker);
}

void TAppInfo::EndPendingWrite(const QString &path) {
  NativePath::RemoveFile(PendingMarkerPath(SafetyCopyPath(TempFolder, path)));
}

// A torn file is what the user must hear of at once: the log pane opens.
void TAppInfo::ReportUnfinishedWritesInPlace() const {
  bool reported = false;
  NativePath::TListFilter markers;
  markers.Patterns = {u"*"_qs + PendingSuffix};
  markers.DotNames = false;
  for (const QString &name : NativePath::ListNames(TempFolder, markers)) {
    const QString marker = TempFolder + u'/' + name;
    QFile file;
    if (!NativePath::OpenToRead(file, marker))
      continue;
    const QString path = NativePath::FromNative(file.readAll());
    const QString copy = marker.chopped(PendingSuffix.size()) + u"~safety.bak"_qs;
    Log(0, u"ファイル保存に関する通知"_qs, NativePath::ShownInLine(QFileInfo(path).fileName()), u"書き込み中断"_qs,
        NativePath::ShownInLine(path) + u" への直接書き込みが途中で止まりました。ファイルが途中まで書き換わっている可能性があります。"
                                  "元の内容の控え: "_qs + NativePath::ShownInLine(copy));
    reported = true;
  }
  if (reported)
    FHost.ShowLogPane();
}

void TAppInfo::AfterSuccessfulWrite(TTabItem *tab, const QString &head) {
  tab->BaseCode = tab->SaveCode;
  tab->LoadResult.Code = tab->SaveCode;
  tab->LoadResult.Status = lsNormal;
  tab->CharsetMismatch = CheckCharsetMismatch(tab, head, 1);
}

// Trims the blanks at line ends when the settings ask for it, in the editor
// too for the active tab. True when that changed the text.
bool TAppInfo::TrimForSave(TTabItem *tab, QString &text) {
  if (!Trim)
    return false;
  QString trimmed = THtmlMethod::TrimLineEnds(text);
  if (trimmed == text)
    return false;
  if (tab == GetActiveTab()) {
    TNotePad *memo = FHost.Memo();
    const int line = memo->CaretLine();
    memo->SetText(TFileControl::ConvertLineBreak(trimmed, lbLF));
    memo->SetCaretLine(line);
  }
  text = std::move(trimmed);
  return true;
}

bool TAppInfo::MayWriteChosen(const QString &path, const TTabItem *self, bool askAboutSelf,
                              const QString &folderShown) {
  if (RefuseNonFile(path))
    return false;
  if (!NativePath::Exists(path))
    return true;
  TTabItem *other = FindTabByPath(path);
  if (other == self) {
    if (!askAboutSelf)
      return true;
    other = nullptr;
  }
  return ConfirmOverwrite(path, other, folderShown);
}

std::optional<QString> TAppInfo::ChooseSaveName(TSaveDialogRequest &request, const TTabItem *self,
                                                 bool askAboutSelf) {
  // The name the dialog already asked about is not asked about again.
  QString approved;
  request.Completed = [this](const QString &chosen, int filterIndex) { return AddExtension(chosen, filterIndex); };
  request.MayWrite = [this, self, askAboutSelf, &approved](const QString &path, const QString &folderShown) {
    if (!MayWriteChosen(path, self, askAboutSelf, folderShown))
      return false;
    approved = path;
    return true;
  };
  const bool chosen = FHost.ExecuteSaveDialog(request);
  request.Completed = nullptr;
  request.MayWrite = nullptr;
  if (!chosen)
    return std::nullopt;
  const QString path = AddExtension(request.FileName, request.FilterIndex);
  if (path != approved &&
      !MayWriteChosen(path, self, askAboutSelf, path.left(std::max<qsizetype>(path.lastIndexOf(u'/'), 1))))
    return std::nullopt;
  return path;
}

// Asks before a file that exists is overwritten; `other` is another tab that
// shows it. True: go on.
bool TAppInfo::ConfirmOverwrite(const QString &path, TTabItem *other, const QString &folderShown) {
  const QString name = NativePath::NamedInQuestion(path, folderShown);
  if (other) {
    SetButtonMarked(other, true);
    const int answer =
        Ask(name + u" は既に存在しています。またこのファイルは現在ファイルバーにて開かれています。\r\n上書きしてファイルタブを統一してもよろしいですか？"_qs,
            MB_YESNO | MB_ICONINFORMATION);
    SetButtonMarked(other, false);
    return answer == IDYES;
  }
  return Ask(name + u" は既に存在しています。上書きしてもよろしいですか？"_qs,
             MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// After a tab was written over the file of another tab: that tab goes, but
// its own unsaved changes only when the user agrees to drop them.
void TAppInfo::CloseDuplicateAfterSaveAs(TTabItem *saved, TTabItem *other) {
  if (!other || other == saved || IndexOfTab(other) < 0)
    return;
  if (other->Modified) {
    SetButtonMarked(other, true);
    const int answer =
        Ask(u"もう一方のタブの "_qs + other->Caption +
                u" は更新されています。その変更を破棄してタブを閉じますか？"_qs,
            MB_YESNO | MB_ICONINFORMATION);
    SetButtonMarked(other, false);
    if (answer != IDYES)
      return;
  }
  // Its file now holds the saved tab's text: its own snapshot is dropped
  // with it, so that a crash never offers it back over that text.
  DropSnapshot(other);
  RemoveTab(other, true);
}

bool TAppInfo::QuerySaveTab(TTabItem *tab) {
  if (!tab || !tab->Modified)
    return true;
  QString text;
  const bool hasText = TabText(tab, text);
  SetButtonMarked(tab, true);
  const int answer =
      Ask(tab->Caption + u" は更新されています。保存しますか？"_qs, MB_YESNOCANCEL | MB_ICONINFORMATION);
  bool result = answer == IDNO;
  if (answer == IDYES) {
    if (!hasText) {
      Warn(SaveFailedMessage(tab->FullPath.isEmpty() ? tab->Caption : tab->FullPath, QString(), QString(), {}));
    } else if (!tab->FullPath.isEmpty()) {
      result = WriteTabTo(tab, tab->FullPath, text);
    } else {
      TSaveDialogRequest request;
      const QString folder = CurrentFolder.trimmed().isEmpty() ? AppFolders::HomeFolder() : CurrentFolder;
      request.InitialFolder = folder;
      request.FileName = folder + u"/newfile"_qs;
      request.Filter = SaveDialogFilter;
      if (const std::optional<QString> chosen = ChooseSaveName(request, GetActiveTab(), false)) {
        TTabItem *other = FindTabByPath(*chosen);
        if (other == GetActiveTab())
          other = nullptr;
        result = WriteTabTo(tab, *chosen, text);
        if (result)
          CloseDuplicateAfterSaveAs(tab, other);
      }
    }
  }
  SetButtonMarked(tab, false);
  return result;
}

// A save that takes more than a moment says in the status bar how far it
// got, painted at once: the window takes no input until the file is whole.
TAppInfo::TSaveProgress::TSaveProgress(TAppInfo &info, const TTabItem &tab, qsizetype units)
    : FInfo(info), FTab(tab) {
  constexpr qint64 MomentMs = 400;
  constexpr qint64 StepMs = 200;
  QElapsedTimer clock;
  clock.start();
  FInfo.FileControl->OnSaveProgress = [this, units, clock, shown = MomentMs - StepMs](qsizetype written) mutable {
    if (clock.elapsed() < shown + StepMs)
      return;
    shown = clock.elapsed();
    FInfo.FHost.SetStatusText(5, u"保存しています… %1%"_qs.arg(written * 100 / std::max<qsizetype>(units, 1)));
    FShown = true;
    if (QWidget *window = QApplication::activeWindow())
      window->repaint();
  };
}

TAppInfo::TSaveProgress::~TSaveProgress() {
  FInfo.FileControl->OnSaveProgress = nullptr;
  if (FShown)
    FInfo.FHost.SetStatusText(5, TFileControl::CodeName(FTab.SaveCode));
}

void TAppInfo::SaveTab(TTabItem *tab) {
  if (!tab)
    return;
  const bool active = tab == GetActiveTab();
  // Only another tab's text may lie in its snapshot: the active tab's
  // snapshot, perhaps still being copied, is not waited for.
  const bool hasSnapshot = !active && (!tab->Held.isNull() || SnapshotExists(tab));
  if (tab->FullPath.isEmpty()) {
    if (active || hasSnapshot)
      SaveTabAs(tab);
    return;
  }
  QString text;
  if (!active && !hasSnapshot)
    return;  // nothing unsaved: its text is its file
  // The editor's text is written where it lies unless blanks are trimmed.
  const bool inPlace = active && !Trim;
  if ((!inPlace && !TabText(tab, text)) || RefuseNonFile(tab->FullPath))
    return;
  try {
    WriteBackupFile(tab, tab->FullPath);
    const bool trimmed = !inPlace && TrimForSave(tab, text);
    const Textfileencoding::TTextReader written = inPlace ? EditorTextReader() : ReaderOf(text);
    bool wrote = false;
    {
      TSaveProgress progress(*this, *tab, active ? FHost.Memo()->TextLength() : text.size());
      // The editor holds LF alone: a tab that names no line break writes
      // CR LF, as its text taken any other way has them.
      const int lineBreak = inPlace && TFileControl::LineBreakUnits(tab->LineBreak).isNull() ? lbCRLF : tab->LineBreak;
      wrote = WriteTabTo(tab, tab->FullPath, written, inPlace ? EditorTextHead() : text, lineBreak);
    }
    if (!wrote)
      return;
    const bool snapshotBehind = IsSnapshotWrittenBehindSave(tab);
    const QString generation = snapshotBehind ? FileLogGenerationAfterWrites(tab) : QString();
    if (!snapshotBehind)
      WriteFileLog(tab);
    tab->Modified = false;
    const bool whole = WroteWholeText(tab);
    WriteRestoreSection(tab, !whole);
    if (snapshotBehind)
      QueueSnapshotOfSavedText(tab, generation);
    else if (WriteSnapshot(tab, written, !trimmed) && active)
      MarkEditorTextStored(tab, !whole);
    if (active) {
      TNotePad *memo = FHost.Memo();
      SetWindowCaption(tab);
      memo->SetModified(!whole);
      memo->setFocus();
      if (whole)
        ShowCodesInStatusBar(tab);
      FHost.RefreshRelatedFiles();
      FHost.RefreshClassFinder();
      FHost.FileSelectorUpdateItemCharCode(tab->FullPath);
    }
    if (TFileBar *bar = FHost.FileBar())
      bar->update();
    if (ReloadWhenSaving)
      Post(UM_REFRESHPREVIEW, 0);
  } catch (const std::exception &) {
    Warn(tab->Caption + WriteFailedText);
    return;
  }
  if (active)
    TellDeclaredCharset(tab);
}

namespace {

bool WritesAsciiAsIs(int code) {
  switch (code) {
    case fcANSI: case fcUTF8U: case fcEUC: case fcJIS: case fcASCII:
    case fc1251: case fcBIG5: case fcGB2312: case fcEUCKR: return true;
    default: return false;
  }
}

// Whether a browser reads the text, written in `code`, in the code its head
// declares: the bytes fit that code as a whole. They are judged a line at a
// time, as no multibyte character of these codes holds a line feed byte; a
// block may end inside a long line, where the declared code can pair the
// last byte of one block with the first of the next.
bool DeclarationFitsWritten(const Textfileencoding::TTextReader &text, const QString &head, int code) {
  const TFileCode declared = DeclaredCharset::CodeOf(head);
  bool first = true;
  QByteArray bytes;
  QByteArray unjudged;
  const bool fits =
      Textfileencoding::ReadInBlocks(text, TFileCode(code), [&](const Textfileencoding::TTextRun &block, qsizetype) {
        if (!Textfileencoding::EncodeBlock(block, TFileCode(code), std::exchange(first, false), bytes))
          return false;
        unjudged += bytes;
        const qsizetype lineEnd = unjudged.lastIndexOf('\n') + 1;
        if (lineEnd == 0)
          return true;
        const bool linesFit = FitsCode(unjudged.first(lineEnd), declared);
        unjudged.remove(0, lineEnd);
        return linesFit;
      });
  return fits && FitsCode(unjudged, declared);
}

}  // namespace

// A page written in one code that declares another shows garbled in every
// browser. The user hears it once for the tab and that code, and may have
// the declaration name the code written (one undo step), then saved again.
// The text is read where it lies: its head for the declaration, the whole
// only a run at a time.
void TAppInfo::TellDeclaredCharset(TTabItem *tab) {
  TNotePad *memo = FHost.Memo();
  const QString head = EditorTextHead();
  if (FUnattended || FHost.IsDeclaredCharset(head, tab->SaveCode)) {
    tab->DeclaredCharsetToldFor = fcNONE;
    return;
  }
  // Text that is ASCII alone is the same bytes in every code that keeps
  // ASCII as it is: no browser garbles it, so nothing is said until a
  // character beyond ASCII is saved.
  if (WritesAsciiAsIs(tab->SaveCode) && Textfileencoding::IsAscii(EditorTextReader()))
    return;
  if (tab->DeclaredCharsetToldFor == tab->SaveCode)
    return;
  tab->DeclaredCharsetToldFor = tab->SaveCode;
  QString declared;
  int start = 0;
  int length = 0;
  const bool found = DeclaredCharset::Find(head, declared, start, length);
  const QString written = DeclaredCharset::NameOf(TFileCode(tab->SaveCode));
  const QString told = tab->FileName + u" を "_qs + TFileControl::CodeName(tab->SaveCode) +
                       u" で保存しましたが、文書は文字コードを「"_qs + declared +
                       u"」と宣言しています。\r\nこのままではブラウザーで文字化けします。"_qs;
  // Naming the written code would have browsers read the page otherwise than
  // they read it now, in the declared code its bytes fit.
  if (!found || written.isEmpty() || DeclarationFitsWritten(EditorTextReader(), head, tab->SaveCode)) {
    Warn(told);
    return;
  }
  const int answer = Ask(told + u"\r\n\r\n「はい」: 宣言を「"_qs + written +
                             u"」に書き換えて保存し直します。\r\n「いいえ」: このままにします。"_qs,
                         MB_YESNO | MB_ICONWARNING);
  if (answer != IDYES)
    return;
  const int caret = memo->SelectionStart();
  const int selected = memo->SelectionLength();
  memo->Select(start, length);
  memo->SetSelectedText(written);
  const int shift = caret > start ? int(written.size()) - length : 0;
  memo->Select(caret + shift, selected);
  SaveTab(tab);
}

QString TAppInfo::ProposedUntitledName() const {
  const QDir folder(CurrentFolder);
  QString name = u"newfile."_qs + DefaultExt;
  for (int n = 1; NativePath::Exists(folder.filePath(name)); ++n)
    name = u"newfile(%1).%2"_qs.arg(n).arg(DefaultExt);
  return name;
}

QString TAppInfo::AddExtension(const QString &name, int filterIndex) const {
  if (name.contains(u'.'))
    return name;
  if (filterIndex <= 1)
    return name + u"."_qs + DefaultExt;
  const QStringList parts = SaveDialogFilter.split(u'|');
  const int patternIndex = 2 * (filterIndex - 1) + 1;
  QString extension;
  if (patternIndex < parts.size()) {
    extension = parts[patternIndex].split(u';').first();
    for (const QChar c : {u'.', u'(', u')', u'*'})
      extension.remove(c);
  }
  return name + u"."_qs + (extension.isEmpty() ? DefaultExt : extension);
}

void TAppInfo::SaveTabAs(TTabItem *tab) {
  if (!tab)
    return;
  QString text;
  TabText(tab, text);
  TSaveDialogRequest request;
  request.Filter = SaveDialogFilter;
  if (!tab->FullPath.isEmpty()) {
    request.InitialFolder = tab->Folder;
    request.FileName = tab->FileName;
  } else {
    request.InitialFolder = CurrentFolder;
    request.FileName = ProposedUntitledName();
  }
  const std::optional<QString> picked = ChooseSaveName(request, tab, true);
  if (!picked)
    return;
  const QString chosen = *picked;
  TTabItem *other = FindTabByPath(chosen);
  if (other == tab)
    other = nullptr;
  bool written = false;
  Ready = false;
  try {
    WriteBackupFile(tab, chosen);
    const bool trimmed = TrimForSave(tab, text);
    if (WriteTabTo(tab, chosen, text)) {
      written = true;
      // The log of the name the tab had, moved now: the tab's snapshot goes
      // with its old name.
      WriteFileLog(tab);
      SetTabFile(tab, chosen);
      const bool whole = WroteWholeText(tab);
      if (whole)
        tab->Modified = false;
      WriteRestoreSection(tab, !whole);
      if (WriteSnapshot(tab, text, !trimmed) && tab == GetActiveTab())
        MarkEditorTextStored(tab, !whole);
      if (tab == GetActiveTab()) {
        TNotePad *memo = FHost.Memo();
        SetWindowCaption(tab);
        memo->SetModified(!whole);
        if (whole)
          ShowCodesInStatusBar(tab);
        memo->setFocus();
        FHost.RefreshRelatedFiles();
        FHost.RefreshLocationBar();
        FHost.FileSelectorRepaint();
        FHost.RefreshClassFinder();
      }
      // Written first: only now may the other tab of that file go.
      CloseDuplicateAfterSaveAs(tab, other);
    }
  } catch (const std::exception &) {
    Warn(NativePath::ShortenedInLine(chosen, 80) + WriteFailedText);
  }
  Ready = true;
  if (TFileBar *bar = FHost.FileBar())
    bar->update();
  const QString folder = QFileInfo(chosen).path();
  if (folder != CurrentFolder)
    SetCurrentFolder(folder, true);
  else
    Post(UM_FOLDERCHANGED, 0);
  if (ReloadWhenSaving)
    Post(UM_REFRESHPREVIEW, 0);
  if (written && tab == GetActiveTab())
    TellDeclaredCharset(tab);
}

void TAppInfo::SaveAllTabs(bool onlyWithPath) {
  FHost.FileSelectorBeginUpdate();
  int count = TabCount();
  for (int i = 0; i < TabCount(); ++i) {
    if (TabCount() != count) {
      // A save under a new name closed a tab: start over with the new count.
      count = TabCount();
      i = -1;
      continue;
    }
    // A save under a new name closes only other tabs: `tab` stays valid.
    TTabItem *tab = GetTabAt(i);
    SetButtonMarked(tab, true);
    if (tab->Modified && (!onlyWithPath || !tab->FullPath.isEmpty()))
      SaveTab(tab);
    SetButtonMarked(tab, false);
  }
  FHost.FileSelectorEndUpdate();
  if (TFileBar *bar = FHost.FileBar())
    bar->update();
}

void TAppInfo::AutoSave() {
  if (!UseAutoSave)
    return;
  int count = 0;
  for (const auto &tab : Tabs)
    if (!tab->FullPath.isEmpty() && tab->Modified)
      ++count;
  // Nobody is there to answer a question: a document that cannot be written
  // in its code is left unsaved and logged.
  FUnattended = true;
  SaveAllTabs(true);
  FUnattended = false;
  const int interval = Settings().ReadIniInteger(u"Kestline.ini"_qs, u"SAVE"_qs, u"AutoSaveInterval"_qs, 300);
  Log(4, u"自動保存"_qs, QString::number(count) + u" files"_qs, u"自動保存を実行しました。"_qs,
      u"次の自動保存は "_qs + QString::number(interval) + u"秒後です。"_qs);
}

void TAppInfo::ReopenFile(const QString &path, int code) {
  TTabItem *tab = FindTabByPath(path);
  if (!tab || !MayReload(path) || !QuerySaveTab(tab))
    return;
  ReloadTab(tab, code);
}

// The file can be read again; when not, the user is told why and the tab
// keeps its text and its modified mark, so that nothing closes it unasked.
bool TAppInfo::MayReload(const QString &path) {
  if (!NativePath::Exists(path)) {
    Warn(NoFileText(path, u"ファイル "_qs + NativePath::ShownInLine(QFileInfo(path).fileName()) +
                              u" が見つからないため、読み込み直せませんでした。"_qs));
    return false;
  }
  return CanOpenAsText(path);
}

bool TAppInfo::ReloadTab(TTabItem *tab, int code) {
  const QString path = tab->FullPath;
  if (!MayReload(path))
    return false;
  if (tab == GetActiveTab()) {
    Ready = false;
    SetTabFile(tab, path);
    const bool shown = ActivateTab(tab, code);
    Ready = true;
    return shown;
  }
  QString text;
  TFileLoadResult result;
  if (!FileControl->Load(path, text, result, false, code))
    return false;
  if (!WriteSnapshot(tab, text)) {
    Warn(u"リロードに失敗しました。再実行してください。"_qs);
    return false;
  }
  if (TFileBar *bar = FHost.FileBar())
    bar->update();
  tab->BaseCode = result.Code;
  tab->SaveCode = FileControl->SaveAsCodeFor(result.Code);
  tab->LineBreak = result.LineBreak;
  tab->LoadResult = result;
  tab->CharsetMismatch = CheckCharsetMismatch(tab, text, 1);
  RememberDiskState(tab, path);
  tab->Modified = false;
  TIniFile(RestoreDatPath())
      .WriteStrings(SnapshotPath(tab),
                    {{u"FullPath"_qs, tab->FullPath},
                     {u"LastTime"_qs, QDateTime::currentDateTime().toString(u"yy/MM/dd HH:mm:ss"_qs)},
                     {u"Modified"_qs, u"0"_qs},
                     {u"CharCode"_qs, QString::number(tab->BaseCode)},
                     {u"LineBreak"_qs, QString::number(tab->LineBreak)}});
  return true;
}

bool TAppInfo::CloseTab(const QString &id, bool force, bool refresh) {
  if (Closing)
    return false;
  Closing = true;
  TTabItem *tab = FindTabById(id);
  if (!tab || (!force && !QuerySaveTab(tab))) {
    Closing = false;
    return false;
  }
  try {
    const QString path = tab->FullPath;
    THtmlMethod::AddRecent(ClosedFiles, path, 10);
    RemoveTab(tab, refresh);
    FHost.FileSelectorRepaint();
    if (FHost.RelatedFilesLocked() && FHost.RelatedFilesBaseFile() == path)
      FHost.LockRelativeFilesModeClick();
    if (refresh) {
      UpdateFileBarVisibility();
      UpdateTabStepButtons();
      FHost.RefreshRelatedFiles();
    }
    if (TFileBar *bar = FHost.FileBar())
      bar->update();
  } catch (const std::exception &) {
    Closing = false;
    return false;
  }
  Closing = false;
  return true;
}

// Closes, in bar order, every tab the predicate picks; a tab whose closing
// was refused is stepped over.
int TAppInfo::CloseWhere(const std::function<bool(const TTabItem &)> &shouldClose, bool force) {
  FHost.FileSelectorBeginUpdate();
  const int count = TabCount();
  int j = 0;
  for (int k = 0; k < count; ++k) {
    TTabItem *tab = GetTabAt(j);
    if (!tab)
      break;
    if (!shouldClose(*tab) || !CloseTab(tab->Id, force, false))
      ++j;
  }
  FHost.FileSelectorEndUpdate();
  return j;
}

void TAppInfo::ActivateTabById(const QString &id) { OpenFile(id, omOpenOrActivate, 0, true); }

int TAppInfo::CloseAllTabs(bool force, bool newDocument) {
  const int left = CloseWhere([](const TTabItem &) { return true; }, force);
  if (!Tabs.empty())
    ActivateTabById(Tabs.front()->Id);
  else if (newDocument)
    OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  return left;
}

int TAppInfo::CloseOtherTabs(const QString &id, bool force) {
  if (!FindTabById(id))
    return TabCount();  // no tab to keep: closing "the others" would close them all
  CloseWhere([&](const TTabItem &tab) { return tab.Id != id; }, force);
  ActivateTabById(id);
  return TabCount();
}

int TAppInfo::CloseTabsToRight(const QString &id, bool force) {
  if (!FindTabById(id))
    return 0;
  const auto keptIndex = [&] { return IndexOfTab(FindTabById(id)); };
  CloseWhere([&](const TTabItem &tab) { return IndexOfTab(&tab) > keptIndex(); }, force);
  ActivateTabById(id);
  return keptIndex() < 0 ? 0 : TabCount() - keptIndex() - 1;
}

int TAppInfo::CloseTabsToLeft(const QString &id, bool force) {
  if (!FindTabById(id))
    return 0;
  const auto keptIndex = [&] { return IndexOfTab(FindTabById(id)); };
  CloseWhere([&](const TTabItem &tab) { return IndexOfTab(&tab) < keptIndex(); }, force);
  ActivateTabById(id);
  return std::max(keptIndex(), 0);
}

void TAppInfo::EnsureActiveTab() {
  if (Tabs.empty())
    OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  else if (!GetActiveTab())
    ActivateTabById(Tabs.front()->Id);
}

int TAppInfo::CloseGroup(const QString &folder, bool force) {
  const int left = CloseWhere([&](const TTabItem &tab) { return tab.Folder == folder; }, force);
  EnsureActiveTab();
  return left;
}

int TAppInfo::CloseOtherGroups(const QString &folder, bool force) {
  const int left = CloseWhere([&](const TTabItem &tab) { return tab.Folder != folder; }, force);
  EnsureActiveTab();
  return left;
}
