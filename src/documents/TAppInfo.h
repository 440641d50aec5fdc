#pragma once

#include "documents/AppInfoHost.h"
#include "documents/FileBarTheme.h"
#include "documents/TFileControl.h"
#include "editor/text/NotePadString.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class TIniFile;
class TAppInfoHost;
class TFileBarButton;
class TNotePad;
struct TSnapshotCapture;
struct TEncodedParts;
struct TSnapshotJob;
class TSnapshotWriter;

// One open document, shown as one button of the file bar.
// A name no other tab or text of this run has had.
QString NewTabKey();

struct TTabItem {
  int SelStart = 0;
  int SelLength = 0;
  // Only the automatic first document; replaced by the next file opened
  // while it is the only tab and unchanged.
  bool Untitled = false;
  bool Modified = false;
  bool CharsetMismatch = false;
  // The code a save wrote against the charset the document declares, once
  // the user was told; fcNONE while nothing was said.
  int DeclaredCharsetToldFor = fcNONE;
  // The user was told that this tab's snapshot could not be written.
  bool SnapshotWarned = false;
  // The file as it was when last read or written: another program's change
  // in between is asked about before saving over it. -1: not known.
  qint64 DiskSize = -1;
  QDateTime DiskTime;
  // Also names the tab's snapshot, Id + ".tmp" in the temporary folder.
  QString Id;
  // What follows the document rather than its snapshot: results found in it
  // key on DocumentKey, which a save under another name keeps and another
  // file opened in the tab replaces; places kept in its text key on TextKey,
  // which is also replaced whenever the tab's text is read anew (a reload,
  // a snapshot written by anyone but a tab switch).
  QString DocumentKey = NewTabKey();
  QString TextKey = DocumentKey;
  QString FileName;
  QString Folder;
  QString FullPath;
  QString Caption;
  QString Hint;
  int BaseCode = fcNONE;
  int SaveCode = fcNONE;
  TFileLoadResult LoadResult;
  int LineBreak = lbCRLF;
  QIcon Icon;
  // The tab's text while another tab is active, as the editor held it (LF
  // line ends, with its rows): activating the tab hands it back without
  // reading a file. Null while the tab is active, and for a tab whose text
  // is only in its snapshot or its file.
  THeldText Held;
  // The snapshot holds the held text (a switch wrote it or found it
  // current); meaningful only while a text is held.
  bool SnapshotCurrent = false;
  // While the tab is active: the editor's edit count when its snapshot last
  // held the editor's text, 0 when it does not; and the modified flag its
  // restore.dat record says. Leaving an unchanged text writes nothing.
  quint64 SnapshotEdits = 0;
  bool SnapshotModified = false;
};

// Modes of OpenFile.
enum : int {
  omNewFirstDocument = 0,
  omNewDocument = 1,
  omOpenOrActivate = 2,
  omOpenInCurrentTab = 3,
  omOpenInBackground = 4,
};

// The application's state and its document manager: folders, names, the
// document settings, the tab registry and every document operation (open,
// new, activate, save, close, reload, snapshots, numbered backups).
//
// Only the active tab's text lives in the editor; every other tab's text is
// in its snapshot in the temporary folder or, without one, in its file.
class TAppInfo {
 public:
  explicit TAppInfo(TAppInfoHost &host);
  ~TAppInfo();
  TAppInfo(const TAppInfo &) = delete;
  TAppInfo &operator=(const TAppInfo &) = delete;

  // Identity and version.
  QString ApplicationName;
  QString VersionText;
  QString ExtraVersion;
  int VersionNumber = 0;
  int VersionMinor = 0;
  QString UpdateHost;
  QString VersionInfoPath;
  QString NoticePath;

  // Folders (no trailing separator unless the data folder was given so).
  QString ProgramFolder;
  QString ResourcesFolder;
  QString SmartEditFolder;
  QString InspectorFolder;
  QString KlsFolder;
  QString ThemeFolder;
  QString DevicesFolder;
  QString DataFolder;
  QString FavoriteFolder;
  QString ColorsFolder;
  QString SnippetFolder;
  QString TempFolder;
  QString ScriptsFolder;
  QString EditorFolder;
  QString NetworkFolder;
  QString UserDevicesFolder;
  QString SusieFolder;

  // Document settings, read by LoadSettings.
  bool AdjustFileSelector = false;
  int FileTabOpenAt = 0;
  bool ModeAutoDetect = true;
  QString DefaultExt;
  bool UseAutoSave = false;
  bool AutoBackup = true;
  bool UseRealTimePreview = false;
  bool ReloadWhenSaving = true;
  bool AutoHide = false;
  int BackUpType = 0;
  bool UseFileLog = true;
  int FileLogMaxCount = 10;
  int FileLogDeleteDay = 30;
  bool UseMetaCharsetOnRead = false;
  bool UseMetaCharsetOnSave = false;
  bool Trim = false;
  bool GeneralNetwork = true;
  bool VersionCheck = true;

  // Document-manager state.
  bool Ready = true;
  bool Closing = false;
  int TabCounter = 1;
  QString ActiveTabId;
  std::vector<std::unique_ptr<TTabItem>> Tabs;
  QString CurrentFolder;
  std::vector<QString> FolderHistory;
  int FolderHistoryPosition = 0;
  std::vector<QString> ClosedFiles;
  std::unique_ptr<QMenu> BackFolderMenu;
  std::unique_ptr<QMenu> ForwardFolderMenu;
  TFileBarTheme ThemeData;
  std::unique_ptr<TFileControl> FileControl;

  TAppInfoHost &Host() const { return FHost; }

  // Settings, folders, small services.
  void LoadSettings();
  void SetDataFolder(const QString &folder);
  void SetProgramFolder(const QString &folder);
  void SetResourcesFolder(const QString &folder);
  // Makes the missing folders of the tree, one level deep; answers those it
  // could not make, each with the reason.
  QStringList CreateFolders() const;
  QString GetApplicationName() const { return ApplicationName; }
  static QString GetSpecialFolder(int index);
  static QString GetModeName(const TNotePad *editor);
  // The warning for a file to open or read again that is not there, `missing`
  // as each way words it; a link that leads to no file says why, whichever way.
  static QString NoFileText(const QString &path, const QString &missing);
  static void CopyEditorOptions(const TNotePad *source, TNotePad *target);

  // Look-ups.
  TTabItem *GetActiveTab() const;
  QString GetActiveFileName() const;
  TTabItem *FindTabByPath(const QString &path) const;
  // Gives a tab that is not active a new text: its snapshot holds it and the
  // tab is marked modified; the file stays as it is until the user saves.
  bool ReplaceBackgroundText(TTabItem *tab, const QString &text, int selStart, int selLength);
  TTabItem *FindTabById(const QString &id) const;
  TTabItem *FindTabByDocumentKey(const QString &key) const;
  TTabItem *GetTabAt(int index) const;
  bool IsFileOpen(const QString &path) const;
  // Reads a file's text as opening it would, with the same notices for a
  // refused file and for bytes that cannot be decoded; false when not read.
  bool ReadTextFile(const QString &path, QString &text);
  int IndexOfTab(const TTabItem *tab) const;
  int TabCount() const { return int(Tabs.size()); }
  TFileBarButton *GetTabButton(const TTabItem *tab) const;
  TFileBarButton *FindTabButtonByPath(const QString &path) const;
  TFileBarButton *GetButtonAt(int index) const;

  // Opening and creating documents.
  void OpenFile(const QString &target, int mode, int code, bool adjustOnly);
  bool OpenInNewTab(const QString &target, int code);
  bool OpenInCurrentTab(const QString &path, int code);
  bool OpenFromFileSelector(const QString &path, int code);
  // Puts a tab of the last session on the file bar without reading its file.
  bool RegisterRestoredTab(const QString &path);
  // Restored tabs whose files are gone, named together in one box.
  void WarnMissingRestoredFiles(const QStringList &paths) const;
  // Links given together that lead to no file, named in one box, each with
  // why it leads nowhere.
  void WarnLinksToNothing(const QStringList &paths) const;
  bool NewDocument();
  bool NewFirstDocument();
  void InsertTab(std::unique_ptr<TTabItem> tab);
  void SetTabFile(TTabItem *tab, const QString &path);
  // The tab's file got another name or place: the tab follows it with its
  // text, selection and modified state as they are.
  void RebindTabFile(TTabItem *tab, const QString &path);
  void SetTabIcon(TTabItem *tab, const QString &path);
  // Moves the tab's text into the editor. False when nothing could be read;
  // the editor and the active tab are then unchanged, unless the tab had to
  // be removed.
  bool ActivateTab(TTabItem *tab, int code);
  void RemoveTab(TTabItem *tab, bool activateNeighbour);
  bool CheckCharsetMismatch(TTabItem *tab, const QString &text, int variant);
  bool CheckCharsetMismatch(TTabItem *tab, const Textfileencoding::TFileText &text, int variant);
  // Whether the charset a text declares is checked on reading (variant 0)
  // or on saving (1).
  bool MetaCharsetChecked(int variant) const {
    return variant == 0 ? UseMetaCharsetOnRead : UseMetaCharsetOnSave;
  }

  // Saving, reloading, closing.
  bool QuerySaveTab(TTabItem *tab);
  void SaveTab(TTabItem *tab);
  void SaveTabAs(TTabItem *tab);
  void SaveAllTabs(bool onlyWithPath);
  void AutoSave();
  void ReopenFile(const QString &path, int code);
  bool CloseTab(const QString &id, bool force, bool refresh);
  int CloseAllTabs(bool force, bool newDocument);
  int CloseOtherTabs(const QString &id, bool force);
  int CloseTabsToRight(const QString &id, bool force);
  int CloseTabsToLeft(const QString &id, bool force);
  int CloseGroup(const QString &folder, bool force);
  int CloseOtherGroups(const QString &folder, bool force);
  // After tabs were opened in the background: one of them is active, or a
  // new document is when there is none.
  void EnsureActiveTab();

  // The file bar.
  void ScrollToTab(const TTabItem *tab);
  void UpdateFileBarVisibility();
  bool HasPreviousTab(const TTabItem *tab) const;
  bool HasNextTab(const TTabItem *tab) const;
  void ActivatePreviousTab();
  void ActivateNextTab();
  void MarkPreviousTab();
  void MarkNextTab();
  void ActivateMarkedTab();
  TFileBarButton *GetMarkedButton() const;
  void MoveTabLeft(TTabItem *tab);
  void MoveTabRight(TTabItem *tab);
  void MoveTabTo(TTabItem *tab, int target);
  void RebuildFileBar();
  void FillOpenTabsMenu(QMenu *menu);
  void FillClosedFilesMenu(QMenu *menu);

  // Current folder, its history and snippets.
  // False when the folder cannot be listed: the current folder stays, and
  // the user is told why unless the move only follows a file opened there.
  bool SetCurrentFolder(const QString &target, bool push, bool tell = true);
  void PushFolderHistory(const QString &folder);
  void GoBackFolder();
  void GoForwardFolder();
  bool CanGoBackFolder() const;
  bool CanGoForwardFolder() const;
  void FillBackFolderMenu();
  void FillForwardFolderMenu();
  void InsertInitialSnippet();
  void InsertSnippetFile(QObject *owner, TNotePad *editor, const QString &path);

  // Snapshots and numbered backups.
  void StoreSnapshot(TTabItem *tab);
  void WriteFileLog(TTabItem *tab);
  void PruneFileLog();
  static QString PathDigest(const QString &path);
  // The backup timer's tick (the field AutoBackup is the setting).
  void RunAutoBackup();
  void WriteBackupFile(TTabItem *tab, const QString &path);
  void OfferRestore();
  // Brings one recovery snapshot back as a new modified tab and activates it;
  // the snapshot itself stays. False when its text could not be read or kept.
  bool RestoreSnapshot(const QString &snapshot);
  // Snapshots in the temporary folder that may hold unsaved work: marked
  // modified, or without a readable record.
  QStringList UnsavedSnapshots() const;
  static bool IsUnsavedSnapshot(const TIniFile &restore, const QString &snapshot);
  QString SnapshotPath(const TTabItem *tab) const;
  // The tab's snapshot path once no write of it is under way: what a reader
  // of another tab's snapshot opens.
  QString FinishedSnapshotPath(const TTabItem *tab) const;
  bool IsSnapshotBeingWritten(const TTabItem *tab) const;
  TSnapshotWriter &SnapshotWriter() { return *FSnapshotWriter; }
  // Texts of at least this many code units are snapshotted in the background.
  qsizetype BackgroundSnapshotUnits = qsizetype(256) * 1024;
  // A backup tick copies texts of at least this many code units a slice per
  // turn of the event loop.
  qsizetype SlicedCopyUnits = qsizetype(4) * 1024 * 1024;
  // The most code units such a copy takes per turn.
  qsizetype CaptureSliceUnits = qsizetype(1) << 20;
  QString RestoreDatPath() const;
  QString BackupDatPath() const;
  // A time as restore.dat and backup.dat record it ("yy/MM/dd HH:mm:ss", two-digit
  // years of this century); a four-digit year is read as well. Invalid when
  // the text is neither.
  static QDateTime ParseRecordTime(const QString &text);
  static QString TildeCopyName(const QString &path);

  // Says in the log, for each write into a file itself that never ended (the
  // program was stopped during it), that the file may be torn and where its
  // old text is.
  void ReportUnfinishedWritesInPlace() const;

 private:
  QString NewTabId(bool first);
  TTabItem *FindTabBy(QString TTabItem::*field, const QString &value) const;
  bool CreateNewDocument(bool first);
  void MarkNeighbourTab(int step);
  std::unique_ptr<TTabItem> MakeFileTab(const QString &path);
  void BindTabToPath(TTabItem *tab, const QString &path);
  QString EditorTextCRLF() const;
  // The editor's text as it holds it (LF line ends), read where it lies a
  // piece at a time.
  Textfileencoding::TTextReader EditorTextReader() const;
  bool ReadSnapshot(const TTabItem *tab, QString &text) const;
  bool WriteSnapshot(TTabItem *tab, const QString &text, bool isHeldText = false);
  bool WriteSnapshot(TTabItem *tab, const Textfileencoding::TTextReader &text, bool isHeldText);
  bool WriteSnapshotFile(TTabItem *tab, const Textfileencoding::TTextReader &text);
  bool ReadTabFile(TTabItem *tab, int code, Textfileencoding::TFileText &text);
  bool CanOpenAsText(const QString &path);
  void LoadIntoEditor(const TTabItem *shown, THeldText &&text,
                      std::optional<TLineEnds> breaks = std::nullopt);
  bool SnapshotHoldsEditorText(const TTabItem *tab) const;
  static QString WithCRLF(QStringView text);
  bool ShowTabInEditor(TTabItem *tab, int code);
  void ActivateAfterLoss(int removedIndex);
  void RefreshWindowAfterOpen();
  void UpdateTabStepButtons();
  void ShowCodesInStatusBar(const TTabItem *tab);
  void SetWindowCaption(const TTabItem *tab);
  int Ask(const QString &text, unsigned flags) const;
  void Warn(const QString &text) const;
  void Log(int kind, const QString &output, const QString &target, const QString &result,
           const QString &hint) const;
  void Post(unsigned message, long long lParam) const;
  bool TabText(TTabItem *tab, QString &text);
  // Shows a long save's progress while it lives.
  class TSaveProgress {
   public:
    TSaveProgress(TAppInfo &info, const TTabItem &tab, qsizetype units);
    ~TSaveProgress();
    TSaveProgress(const TSaveProgress &) = delete;
    TSaveProgress &operator=(const TSaveProgress &) = delete;

   private:
    TAppInfo &FInfo;
    const TTabItem &FTab;
    bool FShown = false;
  };
  bool WriteTabTo(TTabItem *tab, const QString &path, const QString &text);
  // `head`: the text's start, as far as a declared charset is looked for.
  bool WriteTabTo(TTabItem *tab, const QString &path, const Textfileencoding::TTextReader &text,
                  const QString &head, int lineBreak);
  void AfterSuccessfulWrite(TTabItem *tab, const QString &head);
  QString EditorTextHead() const;
  bool WroteWholeText(TTabItem *tab);
  void TellDeclaredCharset(TTabItem *tab);
  static void RememberDiskState(TTabItem *tab, const QString &path);
  static bool IsAsKnown(const TTabItem *tab, const NativePath::TFileStat &file);
  bool RefuseNonFile(const QString &path);
  bool MayWriteOver(TTabItem *tab, const QString &path);
  void ReloadFromDisk(TTabItem *tab);
  bool MayReload(const QString &path);
  // Reads the tab's file anew in place of its text, without asking; false
  // when it could not, the tab as it was.
  bool ReloadTab(TTabItem *tab, int code);
  void ReportSnapshotResult(TTabItem *tab, bool written);
  void StoreActiveSnapshot(TTabItem *tab, bool sliced);
  // With parts, `text` is only what lies between their head and their tail.
  void QueueSnapshot(TTabItem *tab, QString &&text, std::unique_ptr<TEncodedParts> parts = nullptr);
  void QueueSnapshot(TTabItem *tab, TSnapshotJob &&job, qsizetype units);
  // After a save of the active tab: its snapshot takes the saved text on the
  // writer's thread, the snapshot it replaces becoming `generation`.
  void QueueSnapshotOfSavedText(TTabItem *tab, const QString &generation);
  bool IsSnapshotWrittenBehindSave(const TTabItem *tab) const;
  QString FileLogGenerationAfterWrites(TTabItem *tab);
  void BeginCapture(TTabItem *tab);
  void CaptureSlice();
  void ScheduleCaptureSlice();
  void FinishCapture();
  void MarkEditorTextStored(TTabItem *tab, bool modified);
  bool SnapshotExists(const TTabItem *tab) const;
  QString NextFileLogGeneration(TTabItem *tab);
  QString KeepSafetyCopy(const QString &path);
  bool SetAsideUnfinishedCopy(const QString &path, const QString &copy);
  void EndPendingWrite(const QString &path);
  bool TrimForSave(TTabItem *tab, QString &text);
  bool ConfirmOverwrite(const QString &path, TTabItem *other, const QString &folderShown);
  // Before a tab's text is written under a name the user chose: what is no
  // file is refused, and a file there is written over only when the user
  // agrees; `self` showing that file is asked about only with `askAboutSelf`.
  // The question names the file by its name only where it lies in the
  // folder the dialog shows.
  bool MayWriteChosen(const QString &path, const TTabItem *self, bool askAboutSelf, const QString &folderShown);
  // Runs the Save dialog, which decides on the name the text is written
  // under (AddExtension) and asks MayWriteChosen of it while it is open;
  // that name, or none when cancelled or refused.
  std::optional<QString> ChooseSaveName(TSaveDialogRequest &request, const TTabItem *self, bool askAboutSelf);
  void CloseDuplicateAfterSaveAs(TTabItem *saved, TTabItem *other);
  QString ProposedUntitledName() const;
  QString AddExtension(const QString &name, int filterIndex) const;
  int CloseWhere(const std::function<bool(const TTabItem &)> &shouldClose, bool force);
  void SetButtonMarked(const TTabItem *tab, bool marked);
  void ActivateTabById(const QString &id);
  void WriteRestoreSection(const TTabItem *tab, bool modified);
  // Removes the tab's snapshot and its restore record: the text they hold no
  // longer belongs to the tab under its present id and file.
  void DropSnapshot(const TTabItem *tab);
  void FillFolderMenu(QMenu *menu, const std::vector<int> &entries);
  void RestoreSnapshotsOneByOne(const QStringList &snapshots);
  void RemoveSnapshotsAtNormalEnd();
  void RemoveUnfinishedWrites();

  TAppInfoHost &FHost;
  // Set while auto-save runs: no question may be asked then.
  bool FUnattended = false;
  // Snapshots written by this run: the only ones a normal end removes.
  QSet<QString> FOwnSnapshots;
  std::unique_ptr<TSnapshotWriter> FSnapshotWriter;
  std::unique_ptr<TSnapshotCapture> FCapture;
  // Tab icons by kind of file: the system looks each kind up once.
  QHash<QString, QIcon> FFileIcons;
};
