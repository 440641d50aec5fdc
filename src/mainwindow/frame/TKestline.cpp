#include "TKestline.h"

#include "assist/KeyAssist.h"
#include "assist/QuickInfo.h"
#include "assist/SmartEdit.h"
#include "checks/HeaderControl.h"
#include "checks/MultiHistory.h"
#include "checks/HtmlValidationSensor.h"
#include "checks/LinkSensor.h"
#include "checks/Outline.h"
#include "checks/Search.h"
#include "checks/SearchSensor.h"
#include "css/colors/FavoriteColor.h"
#include "css/colors/SpoitColorFocusForm.h"
#include "documents/AppInfoDocuments.h"
#include "documents/FilePreload.h"
#include "documents/TAnyPicture.h"
#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "documents/TFileControl.h"
#include "documents/TGlobalOutput.h"
#include "documents/TSmartView.h"
#include "editor/view/EditorClipboard.h"
#include "editor/view/TextBoxPaste.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/commands/ShortcutScope.h"
#include "mainwindow/frame/AboutForm.h"
#include "mainwindow/frame/DialogOwnerActivation.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/frame/MessageDispatch.h"
#include "mainwindow/frame/ProgramEntry.h"
#include "mainwindow/frame/SettingsFileCheck.h"
#include "platform/DataFiles.h"
#include "platform/DataLines.h"
#include "mainwindow/frame/SplashForm.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/WindowPlacement.h"
#include "mainwindow/connect/CssToolsConnect.h"
#include "mainwindow/connect/TagCommandsConnect.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "platform/AppFolders.h"
#include "platform/LockKeys.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/RefusedWrites.h"
#include "platform/ScreenScale.h"
#include "preview/PreviewControl.h"
#include "settings/EditorThemes.h"

#include <algorithm>
#include <iterator>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QUrl>
#include <QTreeView>

TKestline *Kestline = nullptr;

namespace {

const QString IniName = QStringLiteral("Kestline.ini");

bool IniFlag(const QString &section, const QString &key, int defaultValue) {
  return Settings().ReadIniInteger(IniName, section, key, defaultValue) != 0;
}

// One entry of the log pane names every damaged file, and the pane is shown.
void ShowDamagedFilesNotice(TGlobalOutput &log, TKestlineHost &host,
                            const QList<DataFiles::TReport> &reports) {
  QStringList names;
  QStringList details;
  bool copied = false;
  for (const DataFiles::TReport &report : reports) {
    const QString name = NativePath::ShortenedInLine(QFileInfo(report.Path).fileName(), 60);
    names << name;
    QString detail = DataFiles::DamageText(report.Damage);
    if (report.CopyCut)
      detail += QStringLiteral("、控えは先頭 %1 MB のみ").arg(DataFiles::MaxDamagedCopyBytes >> 20);
    details << QStringLiteral("%1（%2）").arg(NativePath::ShortenedInLine(report.Path, 160), detail);
    copied = copied || !report.NoCopy;
  }
  const QString kept = copied ? QStringLiteral("元のファイルは名前に .damaged を付けて残しました。") : QString();
  log.Add(0, QStringLiteral("データファイルの読み込み"), names.join(QStringLiteral(", ")),
          QStringLiteral("一部だけを使用"),
          QStringLiteral("壊れた部分のあるファイルを読めた範囲だけで使いました: %1。%2")
              .arg(details.join(QStringLiteral("、")), kept));
  host.ShowLogPane();
}

// The window started with the settings it could read; what it would have
// written back (sizes, lists, first-start defaults) is lost at this start.
void ReportRefusedSettingsWrites(TGlobalOutput &log, TKestlineHost &host, QStringList files) {
  // A file that is no file was named by the notice of the damaged files.
  for (const DataFiles::TReport &report : DataFiles::ReportedThisStart())
    if (report.Damage == DataFiles::TDamage::NotRegular)
      files.removeAll(report.Path);
  if (files.isEmpty())
    return;
  QStringList names;
  for (const QString &file : files)
    names << NativePath::ShortenedInLine(QFileInfo(file).fileName(), 60);
  log.Add(0, QStringLiteral("設定の保存"), names.join(QStringLiteral(", ")), QStringLiteral("書き込み失敗"),
          QStringLiteral("設定ファイルに書き込めないため、読めた設定のまま起動しました"
                         "（起動中の変更は保存されていません）: %1")
              .arg(NativePath::ShortenedInLine(files.join(QStringLiteral("、")), 160)));
  host.ShowLogPane();
}

// The window's sizes, counts and choices: a value edited by hand to the ends
// of int must not overflow the arithmetic of the layout.
constexpr size_t MaxClosedFiles = 10;

int IniInt(const QString &section, const QString &key, int defaultValue) {
  constexpr int Limit = 100000;
  return std::clamp(Settings().ReadIniInteger(IniName, section, key, defaultValue), -Limit, Limit);
}

QString IniText(const QString &section, const QString &key, const QString &defaultValue) {
  return Settings().ReadIniString(IniName, section, key, defaultValue);
}

QStringList MissingFiles(const QStringList &paths) {
  QStringList missing;
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(missing),
               [](const QString &path) { return !NativePath::Exists(path); });
  return missing;
}

// The reading main() started before the window existed, until the window takes it.
std::unique_ptr<TFilePreload> &EarlyPreload() {
  static std::unique_ptr<TFilePreload> preload;
  return preload;
}

// The shipped data that the window reads at start (the completion data while
// it is built, the style inspector's definitions once it has been painted),
// read and split on worker threads from the start so that the window does not
// wait for it.
void ReadShippedDataAhead() {
  const QString resources = AppFolders::ResourcesFolder();
  QStringList completion;
  for (const char *name : {"sedit_html.dat", "sedit_css.dat", "zen_html.dat", "zen_css.dat"})
    completion << resources + QStringLiteral("/smartedit/") + QLatin1String(name);
  DataLines::ReadAhead(completion, DataFiles::LineListBounds);
  const QString definitions =
      Settings().ReadIniString(IniName, QStringLiteral("STYLEINSPECTOR"),
                               QStringLiteral("InspectorFile"), QStringLiteral("CSS3"));
  DataLines::ReadAhead(
      {QDir(resources + QStringLiteral("/inspector")).filePath(definitions + QStringLiteral(".si"))},
      DataFiles::InspectorBounds);
}

// A data folder named on the command line holds the settings from the start.
void UseDataFolderOfArguments(const QStringList &arguments) {
  const QString dataFolder = AppFolders::DataFolderFromArguments(arguments);
  if (!dataFolder.isEmpty())
    Settings().SetDataFolder(AppFolders::Absolute(dataFolder));
}

// A splitter "shown" is its handle: hiding it keeps the panels beside it.
void SetSplitterHandleVisible(QSplitter *splitter, bool visible) {
  for (int i = 1; i < splitter->count(); ++i)
    splitter->handle(i)->setVisible(visible);
}

}  // namespace

TKestline::TKestline(QWidget *parent)
    : QMainWindow(parent),
      AllFileMask(QStringLiteral("*.htm;*.html;*.shtm;*.shtml;*.css;*.js;*.txt;*.dat;*.pl;*.cgi;"
                                 "*.php;*.asp;*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;")),
      HtmlFileMask(QStringLiteral("*.htm;*.html;*.shtml;*.shtm;")),
      PictureFileMask(QStringLiteral("*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;")),
      TextFileMask(
          QStringLiteral("*.htm;*.html;*.shtml;*.shtm;*.css;*.js;*.txt;*.dat;*.pl;*.cgi;*.php;")) {
  Kestline = this;
  CommandLineArguments = NativePath::Arguments().mid(1);
  // The read-ahead already reads the data folder's list of tabs.
  UseDataFolderOfArguments(CommandLineArguments);
  StartPreload();
  setObjectName(QStringLiteral("TKestline"));
  setWindowTitle(QStringLiteral("KEST LINE - 新規"));
  setFont(QFont(QStringLiteral("メイリオ"), 9));
  resize(1101, 649);
  ComputeDpiScale();
  BuildFormDesign();
  for (size_t i = 0; i < StatusPanelWidths.size(); ++i) {
    StatusPanelWidths[i] = int(ScaleX(StatusPanelDesignWidths[i]));
    StatusBar->SetPanelWidth(int(i), StatusPanelWidths[i]);
  }
  TRefusedWritesKept refused;
  FormCreate();
  ReportRefusedSettingsWrites(*GlobalOutput, *Host, refused.Files());
  // Once the panels have their places: the notice opens the log pane.
  AppInfo->ReportUnfinishedWritesInPlace();
}


TKestline::~TKestline() {
  DataFiles::SetNotifier(nullptr);
  FormDestroy();
  // A window that was never painted leaves its inspector's reading waiting.
  DataLines::ForgetReadAhead();
  if (Kestline == this)
    Kestline = nullptr;
}

void TKestline::ComputeDpiScale() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  DpiScaleX = ScreenScale::FactorOfDotsPerInch(screen->logicalDotsPerInchX());
  DpiScaleY = ScreenScale::FactorOfDotsPerInch(screen->logicalDotsPerInchY());
}

double TKestline::ScaleX(double value) const {
  return ScreenScale::Scale(value, DpiScaleX);
}

double TKestline::ScaleY(double value) const {
  return ScreenScale::Scale(value, DpiScaleY);
}

double TKestline::ScaleFontSize(double points) const {
  return ScreenScale::ScaleFontSize(points, DpiScaleY);
}

QString TKestline::ReadIniString(const QString &fileName, const QString &section,
                                 const QString &key, const QString &defaultValue) const {
  return Settings().ReadIniString(fileName, section, key, defaultValue);
}

int TKestline::ReadIniInteger(const QString &fileName, const QString &section, const QString &key,
                              int defaultValue) const {
  return Settings().ReadIniInteger(fileName, section, key, defaultValue);
}

void TKestline::WriteIniString(const QString &fileName, const QString &section, const QString &key,
                               const QString &value) const {
  Settings().WriteIniString(fileName, section, key, value);
}

void TKestline::WriteIniInteger(const QString &fileName, const QString &section, const QString &key,
                                int value) const {
  Settings().WriteIniInteger(fileName, section, key, value);
}

bool TKestline::ReadIniList(const QString &fileName, const QString &section,
                            QStringList &list) const {
  return Settings().ReadIniList(fileName, section, list);
}

bool TKestline::ReadIniVector(const QString &fileName, const QString &section,
                              std::vector<QString> &list) const {
  return Settings().ReadIniVector(fileName, section, list);
}

void TKestline::WriteIniList(const QString &fileName, const QString &section, QStringList &list,
                             int maxCount) const {
  Settings().WriteIniList(fileName, section, list, maxCount);
}

void TKestline::WriteIniVector(const QString &fileName, const QString &section,
                               std::vector<QString> list, int maxCount) const {
  Settings().WriteIniVector(fileName, section, std::move(list), maxCount);
}

void TKestline::SetSplashProgress(int stage) {
  if (SplashForm)
    SplashForm->SetProgress(stage);
}

void TKestline::FormCreate() {
  SetSplashProgress(10);
  SpoitDragging = false;

  CreateEngines();
  SetUpStatusBar();
  ListenToTheDesktop();

  ApplyWindowPosition();
  ApplyEditorSettings();
  SetSplashProgress(30);

  ApplyToolBarSettings();

  CreateTimers();
  ApplyTimerSettings();
  SetSplashProgress(40);

  ApplyPanelSettings();
  CreateHistoryStrip();
  SetSplashProgress(50);
  BuildMainMenuAndToolBars();
}

// The document manager first, then the engines in the order they read their settings.
void TKestline::CreateEngines() {
  Host = std::make_unique<TKestlineHost>(*this);
  Host->OnUpdateToolButtonStates = [this] { UpdateToolButtonStates(); };
  AppInfo = std::make_unique<TAppInfo>(*Host);
  // The editor's text keeps only LF, and the line ends it came with say
  // nothing of the document: a tab shown again from what it held, a snapshot
  // or a whole-text conversion bring CR LF or LF of their own. What leaves
  // the editor takes the line ends the tab is saved with.
  Memo->DocumentLineEnds = [this]() -> std::optional<TLineEnds> {
    const TTabItem *tab = AppInfo ? AppInfo->GetActiveTab() : nullptr;
    if (!tab)
      return std::nullopt;
    switch (tab->LineBreak) {
      case lbCR: return lsCR;
      case lbLF: return lsLF;
      default: return lsCRLF;
    }
  };
  AppInfo->SetDataFolder(Settings().DataFolder());
  // The data folder itself is made with its parents: without it no setting
  // could be kept (a fresh account may have no documents folder yet).
  NativePath::MakeFolders(AppInfo->DataFolder);
  const QStringList foldersNotMade = AppInfo->CreateFolders();
  // New files of saves and snapshots of a program that was stopped while writing one.
  NativePath::RemoveRecordedLeftovers();

  ChooseIconSets();
  GlobalOutput = std::make_unique<TGlobalOutput>(Memo, GlobalOutputListView);
  GlobalOutput->SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  // The document manager's reader was made before the log pane existed: it
  // reports there from now on (replacing it would drop the hooks it was given).
  AppInfo->FileControl->SetOutput(GlobalOutput.get(), this);
  AppInfo->FileControl->SetPreload(StartupPreload.get());
  // What would be kept there is lost at the end of this run: the user hears of it now.
  for (const QString &folder : foldersNotMade)
    GlobalOutput->Add(0, QStringLiteral("データフォルダ"), NativePath::ShownInLine(folder), QStringLiteral("作成失敗"),
                      QStringLiteral("フォルダを作成できませんでした。このフォルダに保存するデータは失われます。"));
  AppInfo->LoadSettings();
  // Before anything writes the settings back and drops what it could not read.
  ReportDamagedSettingsFiles();
  HtmlMethod = std::make_unique<THtmlMethod>();
  // Connected panels and tools
  ConnectPanelsAndTools();
  // Preview
  ConnectPreview();
  ConnectColorTools();
  ConnectStyleTools();
  ConnectAssist();
  ConnectFileSelector();
  ConnectChecks();
  SmartView = std::make_unique<TSmartView>(this, RelativeFileBar, HtmlMethod.get());
  SmartView->HtmlFileMask = HtmlFileMask;
  SmartView->ActiveFilePath = [this] { return AppInfo->GetActiveFileName(); };
  SmartView->ActiveModified = [this] { return Memo->Modified(); };
  SmartView->LockRelativeFilesModeClick = [this] { Host->LockRelativeFilesModeClick(); };
  SmartView->OpenFile = [this](const QString &path) { OpenFile(path, omOpenOrActivate); };
  FileBar->SetAppInfo(AppInfo.get());
  EditorThemes = std::make_unique<TEditorThemes>(AppInfo->EditorFolder, AppInfo->ThemeFolder);
  EditorThemes->ShowThemeName = [this](const QString &name) { StatusBar->SetPanelText(2, name); };
  EditorThemes->ThemeActivated = [this](const ThemeData &theme) {
    AppInfo->ThemeData = TEditorThemes::FileBarThemeOf(theme);
    FileBar->update();
  };
  ConnectCssTools();
  MenuHooks.ActivateTheme = [this](const QString &name) { EditorThemes->ActivateTheme(Memo, name); };
  // Asked as long as the window lives, also after the related files are released.
  MenuHooks.RelatedFilesLocked = [this] { return SmartView && SmartView->IsLocked(); };
  MenuHooks.LockedDocumentFamily = [this] { return LockedDocumentFamily(); };
  MenuHooks.FillRelatedFilesMenu = [this](QMenu *menu) {
    SmartView->FillRelatedFilesMenu(menu, AppInfo->GetActiveFileName());
  };
}

void TKestline::SetUpStatusBar() {
  StatusSearchBox->hide();
  StatusSearchBox->installEventFilter(this);
  QAction *go = StatusSearchBox->addAction(MiniIcons.Icon(43), QLineEdit::TrailingPosition);
  connect(go, &QAction::triggered, this, &TKestline::StatusSearchBoxGo);
  connect(StatusSearchBox, &QLineEdit::returnPressed, this, &TKestline::StatusSearchBoxGo);
  StatusBar->Icons = &MiniIcons;
  StatusBar->DocumentState = [this] {
    TStatusDocumentState state;
    if (const TTabItem *tab = AppInfo ? AppInfo->GetActiveTab() : nullptr) {
      state.HasActiveTab = true;
      state.Ready = AppInfo->Ready;
      state.LoadResult = tab->LoadResult.Status;
      state.CharsetMismatch = tab->CharsetMismatch;
      state.BaseCode = tab->BaseCode;
      state.SaveCode = tab->SaveCode;
    }
    return state;
  };
  StatusBar->FolderExists = [](const QString &folder) { return NativePath::Stat(folder).IsDir; };
  StatusBar->LockKeyState = &LockKeys::State;
  StatusBar->OnResize = [this] { StatusBarResize(); };
  StatusBar->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                  int y) { StatusBarMouseDown(button, shift, x, y); };
}

// Clipboard changes, dropped files, keys held in the editor and leaving the program.
void TKestline::ListenToTheDesktop() {
  // The kept clipboard text is dropped before the log reads the new one.
  WatchClipboardChanges();
  // Qt's text boxes in the dialogs and docks paste without waiting as well.
  WatchTextBoxPastes();
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          &TKestline::LogClipboardText);
  // Paste was offered while the clipboard's text was still on its way.
  OnClipboardRead(this, [this] { UpdateToolButtonStates(); });
  Memo->OnTextChanged = [this](TNotePad *) { MemoTextChanged(); };
  Memo->installEventFilter(this);
  new TShortcutScope(this, Memo);
  new TDialogOwnerActivation(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && MultiHistory && MultiHistory->IsSwitched())
      MultiHistory->SwitchHistory(false);
  });
  setAcceptDrops(true);
}

void TKestline::ApplyToolBarSettings() {
  MainToolBar->setVisible(IniFlag(QStringLiteral("MAINTOOLBAR"), QStringLiteral("Visible"), 0));
  HtmlToolBar->setVisible(IniFlag(QStringLiteral("HTMLTOOLBAR"), QStringLiteral("Visible"), 0));
  BaseToolBar->setVisible(IniFlag(QStringLiteral("STANDARDTOOLBAR"), QStringLiteral("Visible"), 1));
  FitCustomToolBarPanel();
}

void TKestline::CreateHistoryStrip() {
  MultiHistory = std::make_unique<TMultiHistory>(this, MultiHistoryView, Memo, HtmlMethod.get());
  MultiHistory->MiniIcon = [this](int index) { return MiniIcons.Icon(index); };
  MultiHistory->ShowHint = [this](const QString &text, QPoint at) {
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(at, text.left(500), MultiHistoryView, QRect(), 4000);
  };
  HtmlMethod->RecordInsertion = [this](const QString &start, const QString &end, int kind) {
    MultiHistory->AddInsertLog(start, end, kind);
  };
}

void TKestline::ChooseIconSets() {
  const int standard = IconSet::StandardIconSize(DpiScaleX);
  const int mini = IconSet::MiniIconSize(DpiScaleX);
  StandardIcons = TImageList(TIconListKind::Main, standard, standard);
  MiniIcons = TImageList(TIconListKind::Main, mini, mini);
  SmallIconList = TImageList(TIconListKind::Small, 16, 16);
  Images22x12 = TImageList(TIconListKind::Images22x12, 22, 12);
  BaseToolBar->setIconSize(QSize(standard, standard));
  for (QToolBar *bar : findChildren<QToolBar *>())
    if (bar != BaseToolBar)
      bar->setIconSize(QSize(mini, mini));
}

void TKestline::ApplyWindowPosition() {
  const QString main = QStringLiteral("MAIN");
  bool reset = false;
  if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
    reset = MessageBox(this,
                       QStringLiteral("Shiftキーを押してKestlineが起動されました。\r\n"
                                      "表示位置を初期化して起動します。よろしいですか？"),
                       QStringLiteral("KEST LINE"), MB_YESNO | MB_ICONINFORMATION) == IDYES;
  if (reset) {
    setGeometry(10, 10, 800, 600);
    const QString floating = QStringLiteral("FLOAT_BROWSER");
    WriteIniInteger(IniName, floating, QStringLiteral("Width"), 600);
    WriteIniInteger(IniName, floating, QStringLiteral("Height"), 300);
    WriteIniInteger(IniName, floating, QStringLiteral("Left"), 10);
    WriteIniInteger(IniName, floating, QStringLiteral("Top"), 10);
  } else {
    setGeometry(WindowGeometryOnScreen(
        QRect(IniInt(main, QStringLiteral("Left"), 10), IniInt(main, QStringLiteral("Top"), 10),
              qMax(200, IniInt(main, QStringLiteral("Width"), 800)),
              qMax(150, IniInt(main, QStringLiteral("Height"), 600))),
        screen() ? screen()->availableVirtualGeometry() : QRect()));
  }
  if (IniFlag(main, QStringLiteral("Maximized"), 0))
    setWindowState(windowState() | Qt::WindowMaximized);

  const QString browser = QStringLiteral("BROWSER");
  PreviewWholePanel->setVisible(IniFlag(browser, QStringLiteral("Visible"), 1));
  SetSplitterHandleVisible(MemoPreviewSplitter, PreviewWholePanel->isVisibleTo(this));
  PreviewWholePanel->resize(int(ScaleX(IniInt(browser, QStringLiteral("Width"), 200))),
                            PreviewWholePanel->height());
  const QString layout = IniText(main, QStringLiteral("InternalBrowserLayout"), QStringLiteral("left"));
  if (layout == QLatin1String("left"))
    SetInternalBrowserLayout(0, 0);
  else if (layout == QLatin1String("right"))
    SetInternalBrowserLayout(1, 0);
  else if (layout == QLatin1String("top"))
    SetInternalBrowserLayout(0, 1);
  else
    SetInternalBrowserLayout(1, 1);
}

void TKestline::ApplyEditorSettings() {
  TNotePadOptions options = Memo->Options();
  const QString caret = QStringLiteral("CARET");
  options.KeepCol = IniFlag(caret, QStringLiteral("KeepCaret"), 1);
  options.AutoIndent = IniInt(caret, QStringLiteral("AutoIndent"), 0);
  options.TabCount = IniInt(caret, QStringLiteral("TabSpaceCount"), 4);
  options.StyleCaretLine = IniFlag(caret, QStringLiteral("LineStyle"), 0) ? psDot : psSolid;
  options.LineMargin = IniInt(caret, QStringLiteral("LineMargin"), 2);
  const QString editor = QStringLiteral("EDITOR");
  options.Font.setFamily(IniText(editor, QStringLiteral("FontName"), QStringLiteral("ＭＳ ゴシック")));
  const int fontSize = IniInt(editor, QStringLiteral("FontSize"), 10);
  options.Font.setPointSize(fontSize > 0 && fontSize <= 200 ? fontSize : 10);
  const QString leftBar = QStringLiteral("LEFTBAR");
  options.ShowLeftBar = IniFlag(leftBar, QStringLiteral("Visible"), 1);
  options.LeftBarCountWrap = IniFlag(leftBar, QStringLiteral("CountWrap"), 0);
  options.LeftBarRightPadding = IniInt(leftBar, QStringLiteral("RightPadding"), 5);
  options.WheelScrollLineCount = IniInt(QStringLiteral("SCROLL"), QStringLiteral("WheelScrollLineCount"), 4);
  options.ShowRuler = IniFlag(QStringLiteral("RULER"), QStringLiteral("Visible"), 0);
  options.CrossRuler = IniFlag(QStringLiteral("RULER"), QStringLiteral("Cross"), 1);
  const QString lineMark = QStringLiteral("LINEMARK");
  options.ShowMarkMeta = IniFlag(lineMark, QStringLiteral("ShowMarkMeta"), 0);
  options.ShowMarkLink = IniFlag(lineMark, QStringLiteral("ShowMarkLink"), 0);
  options.ShowMarkId = IniFlag(lineMark, QStringLiteral("ShowMarkId"), 0);
  const QString marks = QStringLiteral("MARKS");
  options.ShowEOF = IniFlag(marks, QStringLiteral("Eof"), 1);
  options.ShowLineEnd = IniFlag(marks, QStringLiteral("Return"), 0);
  options.ShowUnderline = IniFlag(marks, QStringLiteral("Underline"), 0);
  options.ShowCurrentLine = IniFlag(marks, QStringLiteral("Currentline"), 0);
  options.ShowDBSpace = IniFlag(marks, QStringLiteral("DBSpace"), 0);
  options.ShowSBSpace = IniFlag(marks, QStringLiteral("SBSpace"), 0);
  options.ShowTab = IniFlag(marks, QStringLiteral("Tab"), 0);
  options.TabStyle = IniInt(marks, QStringLiteral("TabStyle"), 0);
  options.SBSpaceStyle = IniInt(marks, QStringLiteral("SBSpaceStyle"), 0);
  Memo->SetOptions(options);

  const QString wrap = QStringLiteral("WRAP");
  if (!IniFlag(wrap, QStringLiteral("AutoWrap"), 0)) {
    Memo->SetWordWrap(wwNone);
  } else if (!IniFlag(wrap, QStringLiteral("LimitedWrap"), 0)) {
    Memo->SetWordWrap(wwRight);
  } else {
    Memo->SetWordWrapCount(IniInt(wrap, QStringLiteral("WordCount"), 70));
    Memo->SetWordWrap(wwCount);
  }
  Memo->SetSearchIgCase(true);

  struct TModeKey {
    THighlightMode Mode;
    const char *Key;
    const char *Default;
  };
  static constexpr TModeKey modes[] = {
      {hmHtml, "ModeHTML", ".htm;.html;.php;.xml;*.shtml;"},
      {hmCss, "ModeCSS", ".css"},
      {hmJScript, "ModeJavaScript", ".js"},
      {hmPerl, "ModePerl", ".cgi;.pl;.pls;.pm;.pod"},
      {hmVBScript, "ModeVBScript", ".vbs"},
      {hmRuby, "ModeRuby", ".rb"},
      {hmPython, "ModePython", ".py;.pys"},
      {hmJava, "ModeJava", ".java;.class;.jsl"},
      {hmCpp, "ModeCpp", ".c;.cpp;.h;.hpp"},
      {hmCSharp, "ModeCSharp", ".cs"},
      {hmDelphi, "ModeDelphi", ".pas;.dpr;.dpk"},
      {hmVisualBasic, "ModeVisualBasic", ".vb"},
  };
  for (const TModeKey &mode : modes)
    TNotePad::SetModeExt(mode.Mode, IniText(editor, QString::fromLatin1(mode.Key),
                                            QString::fromUtf8(mode.Default)));
  try {
    EditorThemes->ActivateTheme(Memo, IniText(editor, QStringLiteral("ActiveFile"),
                                              QString::fromUtf8(TEditorThemes::StandardThemeName)));
  } catch (const TIniError &error) {
    // A settings folder that cannot be written leaves the theme's name unsaved.
    GlobalOutput->Add(0, QStringLiteral("テーマの適用"), IniName, QStringLiteral("書き込み失敗"),
                      QString::fromStdString(error.what()));
  }
  Memo->update();
}

void TKestline::ApplyPanelSettings() {
  const QString toolPanel = QStringLiteral("TOOLPANEL");
  ToolPanel->setVisible(IniFlag(toolPanel, QStringLiteral("Visible"), 0));
  SetSplitterHandleVisible(BottomSplitter, ToolPanel->isVisibleTo(this));
  const int toolHeight = IniInt(toolPanel, QStringLiteral("Height"), int(ScaleY(194)));
  BottomSplitter->setSizes({qMax(100, BottomSplitter->height() - toolHeight), toolHeight});
  const int page = IniInt(toolPanel, QStringLiteral("PageIndex"), 0);
  ToolPageControl->setCurrentIndex(page >= 0 && page < ToolPageControl->count() ? page : 0);

  const QString leftPanel = QStringLiteral("LEFTPANEL");
  const int leftWidth = IniInt(leftPanel, QStringLiteral("Width"), int(ScaleX(219)));
  LeftSplitter->setSizes({leftWidth, qMax(100, width() - leftWidth)});
  const bool leftVisible = IniFlag(leftPanel, QStringLiteral("Visible"), 1);
  SetSplitterHandleVisible(LeftSplitter, leftVisible);
  LeftPanel->setVisible(leftVisible);
  LeftPanel->setCurrentWidget(FileSelectorPage);

  const QString fileBar = QStringLiteral("FILEBAR");
  FileBarSideToolBar->setVisible(IniFlag(fileBar, QStringLiteral("RightSideToolBar"), 0));
  FileBarToolBar->setVisible(IniFlag(fileBar, QStringLiteral("LeftSideToolBar"), 0));

  CssLadderContainer->setVisible(IniFlag(QStringLiteral("CSSLADDER"), QStringLiteral("Visible"), 0));
  LocationBarContainerPanel->setVisible(
      IniFlag(QStringLiteral("LOCATIONBAR"), QStringLiteral("Visible"), 0));
  MultiHistoryView->setVisible(IniFlag(QStringLiteral("MULTIHISTORY"), QStringLiteral("Visible"), 0));
  if (auto *check = qobject_cast<QAbstractButton *>(SearchSensorUpperLowerChar))
    check->setChecked(IniFlag(QStringLiteral("SEARCHSENSOR"), QStringLiteral("UpperLowerChar"), 1));
  ToolPalettePanel->setVisible(IniFlag(QStringLiteral("TOOLPALETTE"), QStringLiteral("Visible"), 1));
}

void TKestline::CreateNewFileClick() { OpenFile(QStringLiteral("0"), omNewDocument); }

void TKestline::OpenFile(const QString &path, int mode) { AppInfo->OpenFile(path, mode, 0, false); }

void TKestline::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (FFirstShown)
    return;
  FFirstShown = true;
  FormShow();
}

void TKestline::FormShow() {
  // Closing stays refused only while this runs, however it ends.
  struct TStartupDone {
    TKestline *Form;
    ~TStartupDone() {
      Form->StartupRunning = false;
      if (SplashForm)
        SplashForm->close();
    }
  } done{this};

  SetSplashProgress(55);
  // The remembered folder is taken only where it is and can be entered: one
  // that is gone or no folder would leave the user in the folder above it, or
  // in none. Else the user starts in the default folder (when missing, in the
  // one above it) and is told why once the window is up, over it rather than
  // the splash.
  const QString defaultFolder = TAppInfo::GetSpecialFolder(1);
  const QString lastFolder = IniText(QStringLiteral("FILESELECTOR"), QStringLiteral("LastDir"), defaultFolder);
  QString lastFolderRefused;
  const bool mayTake = lastFolder == defaultFolder || NativePath::CanEnter(lastFolder);
  if (!mayTake || !AppInfo->SetCurrentFolder(lastFolder, true, false)) {
    lastFolderRefused = NativePath::CannotEnterText(lastFolder);
    AppInfo->SetCurrentFolder(defaultFolder, true);
  }
  SetSplashProgress(58);
  ApplyStoredPreviewLayout();
  SetSplashProgress(60);
  AppInfo->OfferRestore();
  RestoreTabs();
  SetSplashProgress(100);
  OpenCommandLineFiles();
  // What was read ahead and not opened goes now.
  AppInfo->FileControl->SetPreload(nullptr);
  StartupPreload.reset();
  std::vector<QString> closedFiles;
  try {
    ReadIniVector(IniName, QStringLiteral("ClosedFileList"), closedFiles);
  } catch (const TIniError &) {
    closedFiles.clear();
  }
  // The menu keeps the last ten; a damaged list is no reason to show more.
  closedFiles.erase(std::remove(closedFiles.begin(), closedFiles.end(), QString()), closedFiles.end());
  closedFiles.resize(std::min<size_t>(closedFiles.size(), MaxClosedFiles));
  AppInfo->ClosedFiles.insert(AppInfo->ClosedFiles.end(), closedFiles.begin(), closedFiles.end());
  Host->UpdateToolButtonStates();
  SetSplashProgress(70);
  StartUpdateCheck();
  Memo->setFocus();
  // Damaged data files found so far are named in one notice; any found later
  // are named as their readers meet them.
  DataFiles::SetNotifier([this](const QList<DataFiles::TReport> &reports) {
    ShowDamagedFilesNotice(*GlobalOutput, *Host, reports);
  });
  if (!lastFolderRefused.isEmpty())
    QMetaObject::invokeMethod(
        this,
        [this, lastFolderRefused] {
          MessageBox(this, lastFolderRefused, AppInfo->GetApplicationName(), MB_OK | MB_ICONWARNING);
        },
        Qt::QueuedConnection);
}

void TKestline::FinishStartAfterFirstPaint() {
  // Made now, the inspector still reports missing or damaged definitions at
  // start, and it is ready before the user can reach it.
  EnsureStyleInspector();
  // The shipped data read ahead that nothing took (the inspector's, when it
  // could not be made) is dropped.
  DataLines::ForgetReadAhead();
}

TKestline::TTabsToRestore TKestline::TabsToRestore() {
  TTabsToRestore restore;
  const QString boot = QStringLiteral("BOOT");
  restore.Enabled = IniFlag(boot, QStringLiteral("RestoreTabs"), 0);
  if (!restore.Enabled)
    return restore;
  const QString tabs = QStringLiteral("tabs.dat");
  restore.LastOnly = IniFlag(boot, QStringLiteral("RestoreLastTab"), 0);
  if (restore.LastOnly) {
    const QString last = Settings().ReadIniString(tabs, QStringLiteral("LAST"), QStringLiteral("LastTab"), {});
    if (!last.isEmpty())
      restore.Files << last;
    return restore;
  }
  try {
    Settings().ReadIniList(tabs, QStringLiteral("ORDER"), restore.Files);
  } catch (const TIniError &) {
    // An unreadable list restores nothing rather than stopping the start.
    restore.Files.clear();
    restore.Unreadable = true;
  }
  // Entries a damaged list left empty name no file.
  restore.Files.removeAll(QString());
  if (restore.Files.size() > DataFiles::MaxRestoredTabs) {
    restore.Files.resize(DataFiles::MaxRestoredTabs);
    DataFiles::ReportDamaged(Settings().ResolveFileName(tabs), DataFiles::TDamage::TooManyEntries);
  }
  return restore;
}

// The first restored tab and the files on the command line are what the
// start reads; a thread reads them while the window is being built.
std::unique_ptr<TFilePreload> TKestline::PreloadFor(const QStringList &arguments) {
  QStringList files;
  const TTabsToRestore restore = TabsToRestore();
  if (!restore.Files.isEmpty() && NativePath::Stat(restore.Files.first()).IsFile)
    files << restore.Files.first();
  files << ProgramEntry::OpenableFiles(arguments);
  if (files.isEmpty())
    return nullptr;
  return std::make_unique<TFilePreload>(files, fcNONE);
}

void TKestline::PreloadStartupFiles(const QStringList &arguments) {
  UseDataFolderOfArguments(arguments);
  EarlyPreload() = PreloadFor(arguments);
  ReadShippedDataAhead();
}

void TKestline::StartPreload() {
  StartupPreload = EarlyPreload() ? std::move(EarlyPreload()) : PreloadFor(CommandLineArguments);
}

void TKestline::RestoreTabs() {
  const TTabsToRestore restore = TabsToRestore();
  if (!restore.Enabled)
    return;
  if (restore.LastOnly) {
    if (!restore.Files.isEmpty())
      OpenFile(restore.Files.first(), omOpenOrActivate);
    return;
  }
  if (restore.Unreadable)
    GlobalOutput->Add(1, QStringLiteral("タブの復元"), QStringLiteral("tabs.dat"),
                      QStringLiteral("読み込み失敗"),
                      QStringLiteral("tabs.dat の一覧を読めなかったため、タブを復元しませんでした。"));
  FileBar->hide();
  // One missing file gets the usual not-found box as it is met; several are
  // left out and named together in one box once the others are open.
  const QStringList missing = MissingFiles(restore.Files);
  const bool namedTogether = missing.size() > 1;
  // Only the first is read now; the others when they are first shown.
  for (int i = 0; i < restore.Files.size(); ++i) {
    const QString &path = restore.Files[i];
    if (namedTogether && !NativePath::Exists(path))
      continue;
    if (i == 0)
      OpenFile(path, omOpenOrActivate);
    else
      AppInfo->RegisterRestoredTab(path);
  }
  if (namedTogether)
    AppInfo->WarnMissingRestoredFiles(missing);
  // The first file may be gone (or a folder): the editor must still show a
  // tab, or what is typed belongs to none and is lost unasked at the end.
  if (AppInfo->TabCount() > 0)
    AppInfo->EnsureActiveTab();
  Host->FileSelectorRepaint();
  FileBar->show();
}

// Opening refuses what is no regular file with a line in the log. One link
// that leads nowhere gets the usual box as it is met, once however often it
// is given; several are named together in one box once the others are open.
// A link whose tab is still open only brings its tab to the front.
void TKestline::OpenArgumentFiles(const QStringList &arguments) {
  const QStringList paths = ProgramEntry::ExistingArguments(arguments);
  QStringList leadNowhere;
  for (const QString &path : paths)
    if (NativePath::Stat(path).Kind == NativePath::TNodeKind::LinkToNothing && !AppInfo->IsFileOpen(path))
      leadNowhere << path;
  leadNowhere.removeDuplicates();
  const bool namedTogether = leadNowhere.size() > 1;
  bool saidAlone = false;
  for (const QString &path : paths) {
    if (leadNowhere.contains(path)) {
      if (namedTogether || saidAlone)
        continue;
      saidAlone = true;
    }
    OpenFile(path, omOpenOrActivate);
  }
  if (namedTogether)
    AppInfo->WarnLinksToNothing(leadNowhere);
}

void TKestline::OpenCommandLineFiles() {
  OpenArgumentFiles(CommandLineArguments);
  // Every start ends with a document to type in.
  if (AppInfo->TabCount() == 0)
    OpenFile(QStringLiteral("0"), omNewFirstDocument);
}

void TKestline::HandOverCommandLine(const QStringList &arguments) {
  OpenArgumentFiles(arguments);
  if (isMinimized())
    showNormal();
  raise();
  activateWindow();
}

QString TKestline::CurrentFolder() const { return AppInfo ? AppInfo->CurrentFolder : QString(); }

QString TKestline::HomepageAddress() const {
  return NetworkAddress(QStringLiteral("Homepage"));
}

void TKestline::OpenHomepageClick() {
  const QString address = HomepageAddress();
  if (!address.isEmpty())
    ShellOpen(this, address, QString());
}

void TKestline::BuildMainMenuAndToolBars() {
  CreateMainMenu();
  ConnectCommands();
  ConnectWindowCommands();
  ConnectTagCommands(*this);
  ConnectPanelCommands();
  ConnectPreviewCommands();
  ConnectCssToolCommands();
  ConnectColorCommands();
  ConnectAssistCommands();
  ConnectFileSelectorCommands();
  ConnectCheckCommands();
  ConnectSettingsCommands();
  ConnectSettingsDialogCommands();
}

void TKestline::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Shift && MultiHistory)
    MultiHistory->SwitchHistory(true);
  QMainWindow::keyPressEvent(event);
}

void TKestline::keyReleaseEvent(QKeyEvent *event) {
  if (MultiHistory && MultiHistory->IsSwitched() &&
      !(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier))
    MultiHistory->SwitchHistory(false);
  QMainWindow::keyReleaseEvent(event);
}

void TKestline::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && MultiHistory &&
      MultiHistory->IsSwitched())
    MultiHistory->SwitchHistory(false);
}

void TKestline::ReportDamagedSettingsFiles() {
  for (const QString &path : {Settings().ResolveFileName(IniName), Settings().ResolveFileName(QStringLiteral("tabs.dat")),
                              AppInfo->RestoreDatPath()}) {
    if (SettingsFileCheck::Scan(path).Count > 0)
      DataFiles::ReportDamaged(path, DataFiles::TDamage::Unreadable);
  }
}

