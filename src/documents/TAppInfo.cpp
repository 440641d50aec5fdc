#include "documents/TAppInfo.h"

#include "documents/SnapshotWriter.h"
#include "documents/TFileBar.h"
#include "documents/TGlobalOutput.h"
#include "documents/TextFileSize.h"
#include "editor/view/NotePadView.h"
#include "platform/AppFolders.h"
#include "platform/FreeMemory.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShellFiles.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <atomic>
#include <functional>
#include <utility>

namespace {

const QString SettingsFile = u"Kestline.ini"_qs;
const QString UnsavedHint = u"このファイルはまだ保存されていません"_qs;

QString ShownFileName(const QString &path) { return NativePath::ShownInLine(QFileInfo(path).fileName()); }

// A file that went away since it was listed.
QString ListedFileMissing(const QString &path) {
  return TAppInfo::NoFileText(path, u"ファイル "_qs + ShownFileName(path) +
                                        u" が見つかりませんでした。ファイルセレクタを最新の情報に更新してください。"_qs);
}

bool ReadFlag(const QString &section, const QString &key, int defaultValue) {
  return Settings().ReadIniInteger(SettingsFile, section, key, defaultValue) != 0;
}

int ReadInt(const QString &section, const QString &key, int defaultValue) {
  return Settings().ReadIniInteger(SettingsFile, section, key, defaultValue);
}

int NewFileCodeSetting(int value) {
  switch (value) {
  case 1: return fcEUC;
  case 2: return fcUTF8U;
  default: return fcANSI;
  }
}

int SaveAsCodeSetting(int value) {
  switch (value) {
  case 1: return fcANSI;
  case 2: return fcEUC;
  case 3: return fcUTF8U;
  default: return 0;
  }
}

}  // namespace

TAppInfo::TAppInfo(TAppInfoHost &host) : FHost(host) {
  CurrentFolder = u" "_qs;
  if (TFileBar *bar = FHost.FileBar())
    bar->SetAppInfo(this);
  BackFolderMenu = std::make_unique<QMenu>();
  ForwardFolderMenu = std::make_unique<QMenu>();
  QObject::connect(BackFolderMenu.get(), &QMenu::aboutToShow, [this] { FillBackFolderMenu(); });
  QObject::connect(ForwardFolderMenu.get(), &QMenu::aboutToShow,
                   [this] { FillForwardFolderMenu(); });
  SetProgramFolder(AppFolders::ProgramFolder());
  ApplicationName = u"Kestline5"_qs;
  VersionText = u"5.22"_qs;
  ExtraVersion = QString();
  VersionNumber = 522;
  VersionMinor = 0;
  SetDataFolder(AppFolders::DefaultDataFolder());
  SetResourcesFolder(AppFolders::ResourcesFolder());
  // No update server is published yet; ".invalid" never resolves, so the
  // version check fails quietly instead of asking a stranger's host.
  UpdateHost = u"update.kestline.invalid"_qs;
  VersionInfoPath = u"/istore/version.dat"_qs;
  NoticePath = u"/istore/notice.dat"_qs;
  FileControl = std::make_unique<TFileControl>(FHost.GlobalOutput(), FHost.DialogOwner());
  FileControl->OnBeforeWriteInPlace = [this](const QString &path) { return KeepSafetyCopy(path); };
  FileControl->OnFileWholeAfterWriteInPlace = [this](const QString &path) { EndPendingWrite(path); };
  FSnapshotWriter = std::make_unique<TSnapshotWriter>();
}

TAppInfo::~TAppInfo() {
  FCapture.reset();
  RemoveSnapshotsAtNormalEnd();
  PruneFileLog();
  if (TFileBar *bar = FHost.FileBar())
    bar->SetAppInfo(nullptr);
}

void TAppInfo::SetProgramFolder(const QString &folder) { ProgramFolder = folder; }

void TAppInfo::SetResourcesFolder(const QString &folder) {
  ResourcesFolder = folder;
  SmartEditFolder = folder + u"/smartedit"_qs;
  InspectorFolder = folder + u"/inspector"_qs;
  KlsFolder = folder + u"/kls"_qs;
  ThemeFolder = folder + u"/theme"_qs;
  DevicesFolder = folder + u"/devices"_qs;
}

void TAppInfo::SetDataFolder(const QString &folder) {
  DataFolder = folder;
  FavoriteFolder = folder + u"/favorite"_qs;
  ColorsFolder = folder + u"/colors"_qs;
  SnippetFolder = folder + u"/snippet"_qs;
  // A dot folder: hidden, as the snapshots are no business of the user.
  TempFolder = folder + u"/.temp"_qs;
  // Every new file a save makes is noted there until it has its name, so
  // that a later start removes what a stopped save left, and nothing else.
  NativePath::SetSaveRecordFolder(TempFolder + u"/saving"_qs);
  ScriptsFolder = folder + u"/scripts"_qs;
  EditorFolder = folder + u"/editor"_qs;
  NetworkFolder = folder + u"/network"_qs;
  UserDevicesFolder = folder + u"/devices"_qs;
  SusieFolder = folder + u"/susie"_qs;
}

QStringList TAppInfo::CreateFolders() const {
  QStringList notMade;
  for (const QString &folder :
       {DataFolder, ResourcesFolder, TempFolder, SmartEditFolder, KlsFolder, ScriptsFolder,
        InspectorFolder, FavoriteFolder, ColorsFolder, SnippetFolder, EditorFolder, NetworkFolder,
        UserDevicesFolder, SusieFolder}) {
    if (!folder.isEmpty() && !NativePath::Exists(folder) && !NativePath::MakeFolder(folder))
      notMade << folder + u": "_qs + NativePath::LastError();
  }
  return notMade;
}

void TAppInfo::LoadSettings() {
  AdjustFileSelector = ReadFlag(u"FILEBAR"_qs, u"AdjustFileSelector"_qs, 0);
  FileTabOpenAt = ReadInt(u"FILEBAR"_qs, u"FileTabOpenAt"_qs, 0);
  ModeAutoDetect = ReadFlag(u"EDITOR"_qs, u"ModeAutoDetect"_qs, 1);
  DefaultExt = Settings().ReadIniString(SettingsFile, u"SAVE"_qs, u"DefaultExt"_qs, u"html"_qs);
  UseAutoSave = ReadFlag(u"SAVE"_qs, u"UseAutoSave"_qs, 0);
  AutoBackup = ReadFlag(u"EDIT"_qs, u"AutoBackup"_qs, 1);
  UseRealTimePreview = ReadFlag(u"BROWSER"_qs, u"UseRealTimePreview"_qs, 0);
  ReloadWhenSaving = ReadFlag(u"BROWSER"_qs, u"ReloadWhenSaving"_qs, 1);
  AutoHide = ReadFlag(u"FILEBAR"_qs, u"AutoHide"_qs, 0);
  BackUpType = ReadInt(u"EDIT"_qs, u"BackUpType"_qs, 0);
  UseFileLog = ReadFlag(u"EDIT"_qs, u"UseFileLog"_qs, 1);
  FileLogMaxCount = ReadInt(u"EDIT"_qs, u"FileLogMaxCount"_qs, 10);
  FileLogDeleteDay = ReadInt(u"EDIT"_qs, u"FileLogDeleteDay"_qs, 30);
  UseMetaCharsetOnRead = ReadFlag(u"EDIT"_qs, u"UseMetaCharsetOnRead"_qs, 0);
  UseMetaCharsetOnSave = ReadFlag(u"EDIT"_qs, u"UseMetaCharsetOnSave"_qs, 0);
  Trim = ReadFlag(u"Save"_qs, u"Trim"_qs, 0);
  GeneralNetwork = ReadFlag(u"Network"_qs, u"GeneralNetwork"_qs, 1);
  VersionCheck = ReadFlag(u"Network"_qs, u"VersionCheck"_qs, 1);
  FileControl->SetNewFileCode(NewFileCodeSetting(ReadInt(u"EDIT"_qs, u"CharcodeNewFile"_qs, 0)));
  FileControl->SetSaveAsCode(SaveAsCodeSetting(ReadInt(u"EDIT"_qs, u"CharcodeSaveAs"_qs, 0)));
  FileControl->SetReadFallback(ReadInt(u"EDIT"_qs, u"CharcodeRead"_qs, 0));
  FileControl->SetNewFileLineBreak(ReadInt(u"EDIT"_qs, u"ReturnCodeNewFile"_qs, 0));
}

QString TAppInfo::GetSpecialFolder(int index) { return AppFolders::SpecialFolder(index); }

QString TAppInfo::GetModeName(const TNotePad *editor) {
  switch (editor->EditMode()) {
  case hmHtml: return u"HTML"_qs;
  case hmCSharp: return u"C#"_qs;
  case hmDelphi: return u"Delphi"_qs;
  case hmJScript: return u"JavaScript"_qs;
  case hmVBScript: return u"VBScript"_qs;
  case hmPython: return u"Python"_qs;
  case hmCpp: return u"C++"_qs;
  case hmJava: return u"Java"_qs;
  case hmPerl: return u"Perl"_qs;
  case hmRuby: return u"Ruby"_qs;
  case hmVisualBasic: return u"VB"_qs;
  case hmCss: return u"CSS"_qs;
  default: return u"標準"_qs;
  }
}

void TAppInfo::CopyEditorOptions(const TNotePad *source, TNotePad *target) {
  target->SetOptions(source->Options());
}

// ---- look-ups ----

TTabItem *TAppInfo::GetActiveTab() const { return ActiveTabId.isEmpty() ? nullptr : FindTabById(ActiveTabId); }

QString TAppInfo::GetActiveFileName() const {
  const TTabItem *tab = GetActiveTab();
  return tab ? tab->FullPath : QString();
}

TTabItem *TAppInfo::FindTabByPath(const QString &path) const {
  for (const auto &tab : Tabs)
    if (tab->FullPath == path)
      return tab.get();
  return nullptr;
}

TTabItem *TAppInfo::FindTabById(const QString &id) const { return FindTabBy(&TTabItem::Id, id); }

TTabItem *TAppInfo::FindTabByDocumentKey(const QString &key) const {
  return FindTabBy(&TTabItem::DocumentKey, key);
}

TTabItem *TAppInfo::FindTabBy(QString TTabItem::*field, const QString &value) const {
  for (const auto &tab : Tabs)
    if ((*tab).*field == value)
      return tab.get();
  return nullptr;
}

TTabItem *TAppInfo::GetTabAt(int index) const {
  return index >= 0 && index < TabCount() ? Tabs[size_t(index)].get() : nullptr;
}

bool TAppInfo::IsFileOpen(const QString &path) const { return FindTabByPath(path) != nullptr; }

int TAppInfo::IndexOfTab(const TTabItem *tab) const {
  if (!tab)
    return -1;
  for (int i = 0; i < TabCount(); ++i)
    if (Tabs[size_t(i)]->Id == tab->Id)
      return i;
  return -1;
}

TFileBarButton *TAppInfo::GetButtonAt(int index) const {
  TFileBar *bar = FHost.FileBar();
  return bar ? bar->Button(index) : nullptr;
}

TFileBarButton *TAppInfo::GetTabButton(const TTabItem *tab) const { return GetButtonAt(IndexOfTab(tab)); }

TFileBarButton *TAppInfo::FindTabButtonByPath(const QString &path) const {
  return GetTabButton(FindTabByPath(path));
}

// ---- small helpers ----

int TAppInfo::Ask(const QString &text, unsigned flags) const {
  return MessageBox(FHost.DialogOwner(), text, ApplicationName, flags);
}

void TAppInfo::Warn(const QString &text) const { Ask(text, MB_OK | MB_ICONWARNING); }

void TAppInfo::Log(int kind, const QString &output, const QString &target, const QString &result,
                   const QString &hint) const {
  if (TGlobalOutput *log = FHost.GlobalOutput())
    log->Add(kind, output, target, result, hint);
}

void TAppInfo::Post(unsigned message, long long lParam) const {
  if (QObject *receiver = FHost.MessageReceiver())
    PostMessage(receiver, message, 0, std::intptr_t(lParam));
}

void TAppInfo::SetWindowCaption(const TTabItem *tab) {
  QString caption = ApplicationName + u" - "_qs + tab->Caption;
  if (tab->Modified)
    caption += u" （更新）"_qs;
  FHost.SetCaption(caption);
}

void TAppInfo::ShowCodesInStatusBar(const TTabItem *tab) {
  FHost.SetStatusText(4, TFileControl::CodeName(tab->BaseCode));
  FHost.SetStatusText(5, TFileControl::CodeName(tab->SaveCode));
  FHost.SetStatusText(6, TFileControl::LineBreakName(tab->LineBreak));
}

void TAppInfo::UpdateTabStepButtons() {
  const TTabItem *active = GetActiveTab();
  FHost.SetTabStepButtons(HasPreviousTab(active), HasNextTab(active));
}

void TAppInfo::SetButtonMarked(const TTabItem *tab, bool marked) {
  if (TFileBarButton *button = GetTabButton(tab)) {
    button->Marked = marked;
    if (TFileBar *bar = FHost.FileBar())
      bar->update();
  }
}

// ---- tabs ----

QString NewTabKey() {
  static std::atomic<quint64> issued = 0;
  return u"k"_qs + QString::number(++issued);
}

QString TAppInfo::NewTabId(bool first) {
  const QString stamp = QDateTime::currentDateTime().toString(u"yyMMddHHmmss"_qs);
  if (first)
    return stamp + u"0"_qs;
  // A snapshot left by an earlier run may carry the same name: never take
  // over its file.
  QString id;
  do
    id = stamp + QString::number(TabCounter++);
  while (NativePath::Exists(TempFolder + u"/"_qs + id + u".tmp"_qs));
  return id;
}

void TAppInfo::BindTabToPath(TTabItem *tab, const QString &path) {
  const QFileInfo info(path);
  tab->FullPath = path;
  tab->FileName = info.fileName();
  // A name of hundreds of signs would widen the tab bar past the window and
  // squeeze the panes beside the editor; the hint and the title say the rest.
  tab->Caption = NativePath::ShortenedInLine(tab->FileName, NativePath::MaxCaptionLength);
  tab->Folder = info.path();
  tab->Hint = tab->Folder;
}

std::unique_ptr<TTabItem> TAppInfo::MakeFileTab(const QString &path) {
  auto tab = std::make_unique<TTabItem>();
  tab->Id = NewTabId(false);
  BindTabToPath(tab.get(), path);
  SetTabIcon(tab.get(), path);
  return tab;
}

void TAppInfo::SetTabIcon(TTabItem *tab, const QString &path) {
  const NativePath::TFileStat stat = NativePath::Stat(path);
  if (!stat.Exists) {
    tab->Icon = FHost.SmallIcon(10);
    return;
  }
  const QString suffix = QFileInfo(path).suffix();
  // A name without a suffix says nothing of its kind, nor does one in bytes
  // the desktop's look-up cannot take: those are asked each time.
  if (suffix.isEmpty() || NativePath::HasRawBytes(path)) {
    tab->Icon = ShellFiles::Icon(path);
    return;
  }
  const QString kind = (stat.IsDir ? u"/"_qs : QString()) + suffix;
  QIcon &icon = FFileIcons[kind];
  if (icon.isNull())
    icon = ShellFiles::Icon(path);
  tab->Icon = icon;
}

void TAppInfo::InsertTab(std::unique_ptr<TTabItem> tab) {
  const int active = IndexOfTab(GetActiveTab());
  int index = 0;
  switch (FileTabOpenAt) {
  case 0: index = 0; break;
  case 2: index = active >= 0 ? active : 0; break;
  case 3: index = active >= 0 ? active + 1 : 0; break;
  default: index = TabCount(); break;  // 1, and values a hand-edited file may hold
  }
  TFileBar *bar = FHost.FileBar();
  if (bar)
    bar->InsertButton(index, tab->Caption, tab->Hint);
  Tabs.insert(Tabs.begin() + index, std::move(tab));
}

void TAppInfo::SetTabFile(TTabItem *tab, const QString &path) {
  const bool active = tab->Id == ActiveTabId;
  // The old id's snapshot holds a text typed for the file the tab leaves (or
  // for no file): after a crash it would be offered back for the wrong one.
  DropSnapshot(tab);
  tab->Id = NewTabId(false);
  BindTabToPath(tab, path);
  tab->SelStart = 0;
  tab->SelLength = 0;
  tab->Modified = false;
  tab->Untitled = false;
  if (ModeAutoDetect && active)
    FHost.Memo()->SetModeFromPath(path);
  SetTabIcon(tab, path);
  if (active)
    ActiveTabId = tab->Id;
  if (TFileBarButton *button = GetTabButton(tab)) {
    button->Caption = tab->Caption;
    button->Hint = tab->Hint;
  }
  if (TFileBar *bar = FHost.FileBar())
    bar->Relayout();
}

void TAppInfo::RebindTabFile(TTabItem *tab, const QString &path) {
  const bool active = tab->Id == ActiveTabId;
  BindTabToPath(tab, path);
  if (ModeAutoDetect && active)
    FHost.Memo()->SetModeFromPath(path);
  SetTabIcon(tab, path);
  RememberDiskState(tab, path);
  // A record of an unsaved text names the file it belongs to.
  if (SnapshotExists(tab))
    WriteRestoreSection(tab, tab->Modified);
  if (active) {
    SetWindowCaption(tab);
    FHost.RefreshRelatedFiles();
    FHost.RefreshLocationBar();
  }
  if (TFileBarButton *button = GetTabButton(tab)) {
    button->Caption = tab->Caption;
    button->Hint = tab->Hint;
  }
  if (TFileBar *bar = FHost.FileBar())
    bar->Relayout();
}

void TAppInfo::RemoveTab(TTabItem *tab, bool activateNeighbour) {
  const int index = IndexOfTab(tab);
  if (index < 0)
    return;
  const bool active = tab->Id == ActiveTabId;
  TFileBar *bar = FHost.FileBar();
  const auto erase = [&] {
    Tabs.erase(Tabs.begin() + index);
    if (bar)
      bar->RemoveButton(index);
    if (active)
      ActiveTabId.clear();
  };
  if (!active || !activateNeighbour) {
    erase();
    return;
  }
  if (bar)
    bar->setUpdatesEnabled(false);
  if (TabCount() == 1) {
    erase();
    OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  } else {
    const int neighbour = index == TabCount() - 1 ? index - 1 : index + 1;
    const QString id = Tabs[size_t(neighbour)]->Id;
    erase();
    OpenFile(id, omOpenOrActivate, 0, true);
  }
  if (bar)
    bar->setUpdatesEnabled(true);
}

bool TAppInfo::CheckCharsetMismatch(TTabItem *tab, const QString &text, int variant) {
  if (!MetaCharsetChecked(variant))
    return false;
  const int code = variant == 0 ? tab->BaseCode : tab->SaveCode;
  if (FHost.IsDeclaredCharset(text, code))
    return false;
  Log(1, u"文字コード要確認"_qs, NativePath::ShownInLine(tab->FileName), u"不一致の検出"_qs,
      u"メタ要素等による文字コードと実際の文字コードが一致しませんでした。"_qs);
  return true;
}

// A text read narrow is widened only when it is to be looked at.
bool TAppInfo::CheckCharsetMismatch(TTabItem *tab, const Textfileencoding::TFileText &text,
                                    int variant) {
  if (!MetaCharsetChecked(variant))
    return false;
  return CheckCharsetMismatch(tab, text.WideCopy(), variant);
}

// ---- opening ----

// A link that leads round in a loop or to nothing is there, however it is
// opened: the system says why it leads to no file.
QString TAppInfo::NoFileText(const QString &path, const QString &missing) {
  if (NativePath::Stat(path).Kind != NativePath::TNodeKind::LinkToNothing)
    return missing;
  return u"ファイル "_qs + ShownFileName(path) + u" を開けません: "_qs + NativePath::LinkToNothingText(path) + u'。';
}

// A file that is refused is reported where the user sees it: the log pane is
// brought into view. A file that cannot be read is not called binary.
bool TAppInfo::CanOpenAsText(const QString &path) {
  const QString name = ShownFileName(path);
  QString hint;
  QString result;
  const NativePath::TFileStat stat = NativePath::Stat(path);
  if (stat.IsDir) {
    result = u"フォルダーは開けません"_qs;
    hint = u"ファイルを指定してください"_qs;
  } else if (stat.Exists && !stat.IsFile) {
    // A FIFO would hold the program waiting for a writer; a device is no text.
    result = u"通常のファイルではないため開けません"_qs;
    hint = u"ファイルを指定してください"_qs;
  } else if (Textfileencoding::IsTooLargeToRead(path)) {
    result = u"ファイルが大きすぎるため開けません"_qs;
    hint = Textfileencoding::TooLargeHint(path);
  } else {
    switch (TFileControl::IsBinaryFile(path)) {
    case 0: return true;
    case -1:
      result = u"ファイルを読み取れませんでした"_qs;
      hint = NativePath::LastError();
      break;
    default:
      result = u"バイナリファイルの読込をキャンセルしました"_qs;
      hint = u"テキストファイルのみ読込可能です"_qs;
      break;
    }
  }
  Log(1, u"読込キャンセル"_qs, name, result, hint);
  FHost.ShowLogPane();
  return false;
}

bool TAppInfo::ReadTextFile(const QString &path, QString &text) {
  TFileLoadResult result;
  return CanOpenAsText(path) && FileControl->Load(path, text, result, false, 0);
}

void TAppInfo::OpenFile(const QString &target, int mode, int code, bool adjustOnly) {
  const bool opensFile =
      mode == omOpenOrActivate || mode == omOpenInCurrentTab || mode == omOpenInBackground;
  // A file that is missing is left to the mode, which says it was not found.
  if (opensFile && !FindTabById(target) && NativePath::Exists(target) && !CanOpenAsText(target))
    return;
  bool shown = false;
  switch (mode) {
  case omNewFirstDocument: shown = NewFirstDocument(); break;
  case omNewDocument: shown = NewDocument(); break;
  case omOpenOrActivate: shown = OpenInNewTab(target, code); break;
  case omOpenInCurrentTab: shown = OpenInCurrentTab(target, code); break;
  case omOpenInBackground: shown = OpenFromFileSelector(target, code); break;
  default: return;
  }
  if (!shown)
    return;
  RefreshWindowAfterOpen();
  if (adjustOnly && !AdjustFileSelector)
    return;
  // The file is open: a folder it lies in that cannot be listed is no news.
  if (!FHost.FileSelectorIsSearching())
    SetCurrentFolder(target, true, false);
}

void TAppInfo::RefreshWindowAfterOpen() {
  UpdateTabStepButtons();
  UpdateFileBarVisibility();
  FHost.SetStatusText(3, GetModeName(FHost.Memo()));
  if (const TTabItem *active = GetActiveTab())
    ShowCodesInStatusBar(active);
  Post(UM_REFRESHPREVIEW, 0);
  if (TFileBar *bar = FHost.FileBar())
    bar->update();
  FHost.RefreshClassFinder();
  FHost.RefreshRelatedFiles();
  FHost.FileSelectorRepaint();
  FHost.RefreshLocationBar();
}

bool TAppInfo::OpenInNewTab(const QString &target, int code) {
  Ready = false;
  TTabItem *active = GetActiveTab();
  TTabItem *shown = FindTabByPath(target);
  if (!shown || shown != active)
    StoreSnapshot(active);
  if (!shown && !NativePath::Exists(target))
    shown = FindTabById(target);
  bool result = false;
  if (shown) {
    if (shown != active) {
      ScrollToTab(shown);
      result = ActivateTab(shown, code);
    }
  } else if (NativePath::Exists(target)) {
    if (TabCount() == 1 && active && active->Untitled && !active->Modified)
      RemoveTab(active, false);
    auto tab = MakeFileTab(target);
    TTabItem *added = tab.get();
    InsertTab(std::move(tab));
    result = ActivateTab(added, code);
  } else {
    Warn(NoFileText(target, u"ファイル "_qs + ShownFileName(target) +
                                u" が見つかりませんでした。\r\nファイルの存在をご確認ください。"_qs));
  }
  Ready = true;
  return result;
}

bool TAppInfo::OpenInCurrentTab(const QString &path, int code) {
  TTabItem *active = GetActiveTab();
  if (!active || active->FullPath == path)
    return false;
  const QString name = ShownFileName(path);
  if (IsFileOpen(path)) {
    if (Ask(name + u" は既にタブに開かれています。対象のタブをアクティブにしますか？"_qs,
            MB_YESNO | MB_ICONINFORMATION) == IDYES)
      OpenFile(path, omOpenOrActivate, code, true);
    return false;
  }
  if (!QuerySaveTab(active))
    return false;
  if (!NativePath::Exists(path)) {
    Warn(NoFileText(path, name + u" の読込に失敗しました。\r\nこのファイルはすでに存在しない可能性があります。ファイルセレクタを最新の情報に更新してください。"_qs));
    return false;
  }
  Ready = false;
  SetTabFile(active, path);
  // Another file in the same tab: what was found in the one it showed is gone.
  active->DocumentKey = NewTabKey();
  const bool result = ActivateTab(active, code);
  Ready = true;
  return result;
}

bool TAppInfo::OpenFromFileSelector(const QString &path, int code) {
  Q_UNUSED(code);
  if (GetActiveFileName() == path && !path.isEmpty())
    return false;
  if (!NativePath::Exists(path)) {
    Warn(ListedFileMissing(path));
    return false;
  }
  if (IsFileOpen(path))
    return false;
  auto tab = MakeFileTab(path);
  TTabItem *added = tab.get();
  InsertTab(std::move(tab));
  StoreSnapshot(added);
  if (TFileBar *bar = FHost.FileBar())
    bar->update();
  return false;
}

// Nothing is read now: a tab never shown costs its button only, and its
// file is read as any file is when the tab is first activated.
bool TAppInfo::RegisterRestoredTab(const QString &path) {
  if (path.isEmpty() || IsFileOpen(path))
    return false;
  if (!NativePath::Exists(path)) {
    Warn(ListedFileMissing(path));
    return false;
  }
  if (!CanOpenAsText(path))
    return false;
  InsertTab(MakeFileTab(path));
  if (TFileBar *bar = FHost.FileBar())
    bar->update();
  return true;
}

// A damaged tabs.dat may name thousands of files: the box lists the first
// few, each shortened, and counts the rest.
namespace {

// The first ten paths of a box that names many, a line each, and how many more.
QString PathLines(const QStringList &paths, const std::function<QString(const QString &)> &why = {}) {
  constexpr qsizetype listed = 10;
  constexpr qsizetype pathLength = 100;
  QStringList lines;
  for (qsizetype i = 0; i < std::min(paths.size(), listed); ++i)
    lines << NativePath::ShortenedInLine(paths[i], pathLength) + (why ? u": "_qs + why(paths[i]) : QString());
  if (paths.size() > listed)
    lines << u"ほか "_qs + QString::number(paths.size() - listed) + u" 個"_qs;
  return lines.join(u"\r\n"_qs);
}

}  // namespace

void TAppInfo::WarnMissingRestoredFiles(const QStringList &paths) const {
  Warn(u"復元するタブのうち "_qs + QString::number(paths.size()) +
       u" 個のファイルが見つかりませんでした。\r\n\r\n"_qs + PathLines(paths) +
       u"\r\n\r\nファイルの存在をご確認ください。"_qs);
}

void TAppInfo::WarnLinksToNothing(const QStringList &paths) const {
  Warn(QString::number(paths.size()) + u" 個のファイルを開けません。\r\n\r\n"_qs +
       PathLines(paths, NativePath::LinkToNothingText));
}

bool TAppInfo::NewDocument() { return CreateNewDocument(false); }

bool TAppInfo::NewFirstDocument() { return CreateNewDocument(true); }

// The first document (when the program starts or the last tab was closed)
// has no tab to leave, is numbered 0 and may be replaced by the next file.
bool TAppInfo::CreateNewDocument(bool first) {
  Ready = false;
  if (!first)
    StoreSnapshot(GetActiveTab());
  auto tab = std::make_unique<TTabItem>();
  tab->Untitled = first;
  tab->Caption = u"NewFile <"_qs + (first ? u"0"_qs : QString::number(TabCounter)) + u">"_qs;
  tab->Id = NewTabId(first);
  tab->Hint = UnsavedHint;
  tab->BaseCode = tab->SaveCode = FileControl->NewFileCode();
  tab->LineBreak = FileControl->NewFileLineBreak();
  SetTabIcon(tab.get(), QString());
  const QString id = tab->Id;
  InsertTab(std::move(tab));
  TNotePad *memo = FHost.Memo();
  if (ModeAutoDetect)
    memo->SetModeFromPath(QString());
  LoadIntoEditor(nullptr, THeldText(QString()));
  ActiveTabId = id;
  InsertInitialSnippet();
  SetWindowCaption(FindTabById(id));
  memo->SetModified(false);
  memo->setFocus();
  Ready = true;
  return true;
}

// ---- activation ----

// The editor takes the text over without a copy: a large document is held
// once. The text it showed goes to the tab being left, with the state that
// belongs to it, so that coming back reads no file.
void TAppInfo::LoadIntoEditor(const TTabItem *shown, THeldText &&text,
                              std::optional<TLineEnds> breaks) {
  TNotePad *memo = FHost.Memo();
  TTabItem *leaving = GetActiveTab();
  if (leaving == shown)
    leaving = nullptr;  // the tab reads its text anew: what it held goes
  if (leaving) {
    leaving->Modified = memo->Modified();
    leaving->SelStart = memo->SelectionStart();
    leaving->SelLength = memo->SelectionLength();
    leaving->SnapshotCurrent = leaving->SnapshotEdits != 0 && leaving->SnapshotEdits == memo->EditCount();
  }
  THeldText previous = memo->ExchangeText(std::move(text), breaks);
  if (leaving)
    leaving->Held = std::move(previous);
}

bool TAppInfo::ReadTabFile(TTabItem *tab, int code, Textfileencoding::TFileText &text) {
  TFileLoadResult result;
  if (!FileControl->Load(tab->FullPath, text, result, false, code))
    return false;
  // New files of a save or a "~" copy that was stopped before it ended.
  NativePath::RemoveRecordedLeftovers();
  tab->BaseCode = result.Code;
  tab->SaveCode = FileControl->SaveAsCodeFor(result.Code);
  tab->LineBreak = result.LineBreak;
  tab->LoadResult = result;
  tab->CharsetMismatch = CheckCharsetMismatch(tab, text, 1);
  RememberDiskState(tab, tab->FullPath);
  return true;
}

namespace {

// A text of this many code units and more was read through buffers whose
// freed memory is worth handing back.
constexpr qsizetype LargeReadUnits = 1024 * 1024;

THeldText HeldTextOf(Textfileencoding::TFileText &&read) {
  if (!read.IsNarrow())
    return THeldText(std::move(read.Wide));
  if (!read.HasWindow())
    return THeldText::Narrowed(std::move(read.Narrow));
  std::vector<TStringBuffer::TWideWindow> windows;
  windows.reserve(read.Windows.size());
  for (Textfileencoding::TFileText::TWindow &window : read.Windows)
    windows.push_back({static_cast<int32_t>(window.From), static_cast<int32_t>(window.To), std::move(window.Units)});
  read.Windows.clear();
  return THeldText::Narrowed(std::move(read.Narrow), std::move(windows));
}

}  // namespace

// Puts the tab's text into the editor: its snapshot, else its file, else an
// empty text. False when nothing was put there.
bool TAppInfo::ShowTabInEditor(TTabItem *tab, int code) {
  const TNotePad *memo = FHost.Memo();
  // The snapshot's record tells what the snapshot is; the editor's edit
  // count after loading says when the text is still the same.
  const auto loaded = [&](bool snapshotHoldsIt) {
    tab->SnapshotEdits = snapshotHoldsIt ? memo->EditCount() : 0;
    tab->SnapshotModified = tab->Modified;
  };
  if (!tab->Held.isNull()) {
    const bool current = tab->SnapshotCurrent;
    // Shown as if read back from its snapshot, whose breaks are CR LF.
    LoadIntoEditor(tab, std::exchange(tab->Held, THeldText()), lsCRLF);
    loaded(current);
    return true;
  }
  // Only the text the tab held when it was left is the text places were
  // kept in; a snapshot written since, or the file, may hold another.
  tab->TextKey = NewTabKey();
  if (SnapshotExists(tab)) {
    QString text;
    if (ReadSnapshot(tab, text)) {
      LoadIntoEditor(tab, THeldText(std::move(text)));
      loaded(true);
      return true;
    }
    // Never show another tab's text under this tab's id: the next save would
    // write it into this tab's file.
    Log(0, u"スナップショット読込"_qs, tab->Caption, u"読込エラー"_qs,
        tab->FullPath.isEmpty() ? u"タブの内容を読み込めませんでした。"_qs
                                : u"ファイルから読み込み直します。"_qs);
    if (tab->FullPath.isEmpty())
      return false;
  }
  if (!tab->FullPath.isEmpty()) {
    Textfileencoding::TFileText read;
    if (!ReadTabFile(tab, code, read))
      return false;
    LoadIntoEditor(tab, HeldTextOf(std::move(read)));
    loaded(false);
    // Reading a large file went through buffers of its size (its bytes, a
    // text decoded whole before it was narrowed). Once the allocator has
    // seen such blocks freed it keeps later ones for reuse, and a freed copy
    // of the file's bytes stayed counted as ours for as long as we ran.
    if (memo->TextLength() >= LargeReadUnits)
      ReturnFreeMemory();
    return true;
  }
  LoadIntoEditor(tab, THeldText(QString()));
  loaded(false);
  tab->BaseCode = tab->SaveCode = FileControl->NewFileCode();
  tab->LineBreak = FileControl->NewFileLineBreak();
  tab->LoadResult = TFileLoadResult{};
  tab->CharsetMismatch = false;
  return true;
}

// After a tab that could not be read was removed: the program always keeps
// an active tab, so a neighbour takes over, or a new first document.
void TAppInfo::ActivateAfterLoss(int removedIndex) {
  if (TFileBar *bar = FHost.FileBar())
    bar->update();
  if (Tabs.empty()) {
    OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
    return;
  }
  if (GetActiveTab())
    return;
  const int neighbour = std::min(removedIndex, TabCount() - 1);
  OpenFile(Tabs[size_t(neighbour)]->Id, omOpenOrActivate, 0, true);
}

bool TAppInfo::ActivateTab(TTabItem *tab, int code) {
  if (!tab)
    return false;
  try {
    if (!ShowTabInEditor(tab, code)) {
      // An untitled tab whose snapshot is unreadable keeps its place; the
      // editor still shows the tab it showed before.
      if (tab->FullPath.isEmpty())
        return false;
      const int index = IndexOfTab(tab);
      RemoveTab(tab, false);
      ActivateAfterLoss(index);
      return false;
    }
    TNotePad *memo = FHost.Memo();
    memo->SetModified(tab->Modified);
    SetWindowCaption(tab);
    if (ModeAutoDetect)
      memo->SetModeFromPath(tab->FullPath);
    memo->SetSelectionStart(tab->SelStart);
    memo->SetSelectionLength(tab->SelLength);
    // The view follows the caret even while the focus is elsewhere (the file
    // selector): never the scroll position of the tab shown before.
    memo->ScrollToCaret();
    memo->setFocus();
    ShowCodesInStatusBar(tab);
    ActiveTabId = tab->Id;
    return true;
  } catch (const std::exception &) {
    Warn(tab->Caption +
         u" の読込が正常に終了しませんでした。読み込もうとしたファイルに問題がないかご確認ください。"_qs);
    return false;
  }
}
