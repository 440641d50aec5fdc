// The file selector inside the main window: the pane, its dig banner and
// search buttons, its menu and tool buttons, its commands, the drops from it
// onto the editor and the hooks the document manager calls.
#include "mainwindow/connect/FileSelectorConnect.h"

#include "checks/MultiHistory.h"
#include "documents/TAnyPicture.h"
#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "documents/TFileControl.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/commands/FileCommands.h"
#include "mainwindow/connect/ScriptConnect.h"
#include "mainwindow/menus/DynamicMenus.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/MainMenu.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "panels/FileDialogs.h"
#include "panels/Favorites.h"
#include "panels/FilePropertiesForm.h"
#include "panels/FileSelector.h"
#include "panels/LocationBar.h"
#include "panels/PictureBrowser.h"
#include "panels/Snippet.h"
#include "panels/SnippetForms.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShellFiles.h"
#include "script/KlsScript.h"
#include "tags/commands/TagCommands.h"
#include "tags/values/CommonPathDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Takes the place of a path in CurrentFolder() for the level above the root. UpDirClick sets it,
// and UpDirClick and CreateNewDirectoryClick return early when they meet it, since no real folder
// stands behind the text.
const QString MyComputer = u"My Computer"_s;
const QString Caption = u"KEST LINE"_s;

// The first column is the key to everything else: ConnectFileSelectorMenu attaches handlers by
// these names and FileSelectorMenuPopup switches the items by them. SetItem passes over an unknown
// name without a message, so a renamed entry has to be renamed in those methods too. Entries with
// children become submenus and are found as QMenu, not only as actions.
const TMenuItemDef FileSelectorMenuDef = {
    "FileSelectorMenu",
    "",
    0,
    mfNone,
    {
        {"QuickPreviewItem", "", 0, mfDisabled | mfHidden},
        {"QuickPreviewTitle",
         "",
         0,
         mfHidden,
         {
             {"OpenImageByRelativeTo", "関連付けで開く(&O)"},
             {"InsertRelativePath", "相対パスの挿入(&R)"},
             {"ShowImageByPictureBrowser", "ピクチャーブラウザーで表示(&P)"},
         }},
        {"Open1",
         "開く(&O)",
         0,
         mfNone,
         {
             {"OpenSelectedFile", "新しいタブで開く(&O)"},
             {"OpenSelectedFileAsTab", "カレントタブで開く(&C)"},
             {"OpenSelectedFileOnBackground", "バックグラウンドで開く(&B)"},
             {"", "-"},
             {"OpenAllFiles", "全てのファイルを開く(&A)"},
         }},
        {"B1",
         "閲覧(&B)",
         0,
         mfNone,
         {
             {"OpenFileByBrowser", "デフォルトブラウザで閲覧(&S)"},
             {"BrowseThisFileByLocalBrowser", "内蔵ブラウザで閲覧(&L)"},
             {"OpenIndexByBrowser", "インデックスファイルを閲覧(&T)"},
             {"", "-"},
             {"ExecuteFileByApp2", "選択ファイルを関連付けで起動(&R)"},
             {"OpenFileByPictureBrowser", "ピクチャーブラウザーで閲覧(&P)"},
             {"", "-"},
             {"OpenFolder", "表示フォルダをエクスプローラーで開く(&F)"},
         }},
        {"Insert1",
         "挿入(&I)",
         0,
         mfNone,
         {
             {"InsertFilePath", "相対パス(&P)"},
             {"InsertImgTag", "画像タグ(&I)"},
             {"InsertClickableMap", "クリッカブルマップ(&M)"},
         }},
        {"Copy1",
         "コピー(&C)",
         0,
         mfNone,
         {
             {"CopyDocument", "選択ファイルの内容(&B)"},
             {"CopyFilename", "選択ファイル名(&N)"},
             {"CopyFullPath", "選択ファイルのパス(&P)"},
             {"CopyFolderPath", "表示フォルダのパス(&F)"},
         }},
        {"", "-"},
        {"DuplicateSelectedFile", "ファイルの複製(&D)"},
        {"DeleteSelectedFile", "削除(&D)"},
        {"RenameSelectedFile", "名前の変更(&M)"},
        {"CreateNewDirectory", "フォルダの作成(&F)"},
        {"", "-"},
        {"FileOrder",
         "ファイルの並び順(&S)",
         0,
         mfNone,
         {
             {"SortByFileName", "ファイル名順(&N)", 0, mfRadio},
             {"SortByExt", "拡張子順(&E)", 0, mfRadio},
             {"SortByFileType", "種類順(&T)", 0, mfRadio},
             {"", "-"},
             {"UpSort", "昇順(&U)", 0, mfCheckable},
             {"DownSort", "降順(&D)", 0, mfCheckable},
         }},
        {"Refresh2", "最新の情報に更新(&U)"},
        {"", "-"},
        {"RegNewFavoriteMenu", "お気に入りに追加(&F)"},
        {"R1", "お気に入りの整理(&R)"},
        {"", "-"},
        {"ShowSelectedFileProperty", "ファイルのプロパティ(&P)"},
        {"O2", "設定(&O)"},
    },
};

// The first three items stay; the external browsers follow them.
const TMenuItemDef FileSelectorAdditionalMenuDef = {
    "FileSelectorAdditionalMenu",
    "",
    0,
    mfNone,
    {
        {"BrowseSelectedFile", "選択ファイルを閲覧(&B)"},
        {"BrowseIndexFileButton", "インデックスファイルを閲覧(&I)"},
        {"", "-"},
    },
};

// LibraryMenuPopup sets the state of the snippet entries each time the menu opens;
// RefreshUserTagTree is left alone there because it needs no selection.
const TMenuItemDef LibraryMenuDef = {
    "LibraryMenu",
    "",
    0,
    mfNone,
    {
        {"InsertSnippet", "実行(&T)"},
        {"EditSnippet", "スニペットの編集(&E)"},
        {"", "-"},
        {"CreateSnippetGroup", "グループの作成(&F)"},
        {"DeleteSnippet", "削除(&D)"},
        {"", "-"},
        {"RefreshUserTagTree", "最新の情報に更新(&U)"},
    },
};

// The documents open in tabs, as full paths.
std::vector<QString> OpenDocuments(const TAppInfo &appInfo) {
  // Tabs with an empty path are left out, so each entry can be compared with a file path directly.
  // The strings are copies, which lets TrashWithQuestion close tabs while it still walks its own
  // list of them.
  std::vector<QString> paths;
  for (int i = 0; i < appInfo.TabCount(); ++i)
    if (const TTabItem *tab = appInfo.GetTabAt(i); tab && !tab->FullPath.isEmpty())
      paths.push_back(tab->FullPath);
  return paths;
}

// The slash added to both sides keeps neighbours with a common prefix apart: "/a/b/c.html" lies in
// "/a/b", while "/a/bc.html" does not, because "/a/bc.html/" does not start with "/a/b/". The
// folder itself does not count as lying in itself. The folder must come without a trailing slash,
// or the doubled slash matches nothing.
bool LiesIn(const QString &document, const QString &folder) {
  return (document + u'/').startsWith(folder + u'/') && document != folder;
}

// Enabled only while a handler is connected.
void SetItem(TKestline &form, const char *name, bool enabled) {
  // A name without a menu item is skipped, so callers can run through whole lists of names without
  // checking each one.
  if (QAction *item = form.FindMenuItem(QString::fromLatin1(name)))
    form.SetCommandEnabled(item, enabled);
}

}  // namespace

// The order of the steps matters. CreateControls comes first because the callbacks given to
// TFileSelector use RootPanel and DigButton. SetHostHooks copies the raw selector pointer, so it
// follows the creation of FileSelector. The tab signal is connected last because LeftPanelChange
// uses Snippet and FileSelector without testing them.
TFileSelectorPanels::TFileSelectorPanels(TKestline &form) : QObject(&form), FForm(form) {
  setObjectName(u"FileSelectorPanels"_s);
  CreateControls();
  TFileSelectorHost host;
  // Passes true for switchFolder, whereas the menu command in OpenFileByPictureBrowserClick passes
  // false.
  host.ShowPicture = [this](const QString &path) { ShowPicture(path, true); };
  host.ShellOpen = [this](const QString &path) { FForm.ShellOpen(&FForm, path, QString()); };
  host.DeleteSelectedFile = [this] { DeleteSelectedFileClick(); };
  host.ShowDigBanner = [this](bool visible, const QString &caption, const QString &hint) {
    RootPanel->setText(caption);
    RootPanel->setToolTip(hint);
    RootPanel->setVisible(visible);
  };
  host.SmallIcon = [this](int index) { return FForm.SmallIconList.Icon(index); };
  host.ScaleX = [this](double value) { return FForm.ScaleX(value); };
  host.ScaleY = [this](double value) { return FForm.ScaleY(value); };
  // The host is moved into the selector, so each of its callbacks has to be set above this line;
  // later changes to the local variable would not reach it.
  FileSelector = std::make_unique<TFileSelector>(*FForm.AppInfo, FForm.AnyPicture.get(),
                                                 FForm.FileSelectorIncludePanel,
                                                 FForm.FileSelectorSearch, &FForm, std::move(host));
  // Set only after construction, so a change reported inside the constructor would not arrive
  // here. That fits the start state, as CreateControls has already hidden the button.
  FileSelector->OnDigButtonChanged = [this](bool visible) { DigButton->setVisible(visible); };
  LocationBar = std::make_unique<TLocationBar>(*FForm.AppInfo, FForm.LocationToolBar, &FForm);
  LocationBar->TextFileMask = FForm.TextFileMask;
  // Only index 2 has a picture of its own: 0 and 1 both give entry 0 of SmallIconList, 2 gives
  // entry 15 of MiniIcons.
  LocationBar->SmallIcon = [this](int index) {
    return index == 2 ? FForm.MiniIcons.Icon(15) : FForm.SmallIconList.Icon(0);
  };
  CreateLibrary();
  // Tests the pointer instead of calling PictureBrowser(), which would build the whole window just
  // to answer that it is not visible.
  FForm.MenuHooks.PictureBrowserVisible = [this] {
    return PictureBrowserForm && PictureBrowserForm->isVisible();
  };
  SetHostHooks();
  // The filter sits on the viewport because a scroll area receives its drag and drop events there
  // and not on the outer widget. The destructor takes it off again.
  FForm.Memo->viewport()->installEventFilter(this);
  connect(FForm.LeftPanel, &QTabWidget::currentChanged, this, [this] { LeftPanelChange(); });
}

// The picture browser is a window of its own that most sessions never open:
// it is made when it is first shown.
TPictureBrowserForm &TFileSelectorPanels::PictureBrowser() {
  // Later calls return the same window. Code that only wants to know whether the browser is open
  // should look at PictureBrowserForm instead, since this call creates it.
  if (PictureBrowserForm)
    return *PictureBrowserForm;
  TPictureBrowserHost pictures;
  pictures.ShellOpen = [this](const QString &path) { FForm.ShellOpen(&FForm, path, QString()); };
  // The window pointer is read when the callback runs. At this moment PictureBrowserForm is still
  // null, so capturing its value here would leave the question box without an owner.
  pictures.MoveToTrash = [this](const QString &path) { return TrashWithQuestion(PictureBrowserForm.get(), path); };
  // A rename inside the browser does not pass through RenameSelectedFileClick, so the open tabs
  // are moved to the new path from here.
  pictures.Renamed = [this](const QString &from, const QString &to) { RebindMovedTabs(from, to); };
  pictures.UpdateToolButtonStates = [this] { FForm.UpdateToolButtonStates(); };
  // Does the same as RegNewFavoriteClick, but with the browser's widget as owner, so that the
  // dialog belongs to the window it was asked from.
  pictures.RegisterFavorite = [this](QWidget *owner, const QString &folder) {
    TRegFavoriteForm form(FForm.AppInfo->FavoriteFolder, FavoritesHost(), owner);
    form.FolderPath = folder;
    form.exec();
  };
  // Index 2 is redirected to entry 15 and all others pass through unchanged: 0 stays 0, 1 stays 1,
  // 2 becomes 15. The location bar maps its indexes differently.
  pictures.SmallIcon = [this](int index) { return FForm.MiniIcons.Icon(index == 2 ? 15 : index); };
  // FileSelector, AnyPicture, HtmlMethod and Memo are dereferenced here, so they all have to exist
  // before the browser is first asked for.
  PictureBrowserForm = std::make_unique<TPictureBrowserForm>(
      *FForm.AppInfo, *FileSelector, *FForm.AnyPicture, *FForm.HtmlMethod, *FForm.Memo,
      std::move(pictures), &FForm);
  // The browser's own items run its own handlers.
  for (QAction *item : PictureBrowserForm->findChildren<QAction *>())
    MarkHandled(item);
  return *PictureBrowserForm;
}

// Builds the snippet tree's link to the window. It has to run before ConnectLibraryCommands and
// before the first LeftPanelChange, which both use Snippet without a null test.
void TFileSelectorPanels::CreateLibrary() {
  TSnippetHost host;
  // The result is null both when no item has the name and when the item has no submenu.
  host.FindMenu = [this](const QString &name) {
    QAction *header = FForm.FindMenuItem(name);
    return header ? header->menu() : nullptr;
  };
  // A missing or disabled item is not run, but the focus goes back to the editor in either case.
  host.RunMenuItem = [this](const QString &name) {
    if (QAction *item = FForm.FindMenuItem(name); item && item->isEnabled())
      item->trigger();
    FForm.Memo->setFocus();
  };
  host.RunScript = [this](const QString &path) { RunScript(path); };
  host.ScriptList = [this] { return DynamicMenu::ScriptList(FForm.AppInfo->ScriptsFolder); };
  host.ScriptCaption = [](const QString &path) {
    TKlsFileData header;
    ReadKlsHeader(header, path);
    return header.Name;
  };
  // Snippet is null while the TSnippet constructor is still running, because the unique_ptr is
  // assigned only after it returns; hence the test before Tree is read.
  host.InsertSnippet = [this](const QString &path) {
    FForm.AppInfo->InsertSnippetFile(Snippet ? Snippet->Tree : nullptr, FForm.Memo, path);
  };
  host.EditSnippet = [this](bool isNew, const QString &path) { return EditSnippet(isNew, path); };
  host.MoveToTrash = [this](const QString &path) { return TrashWithQuestion(&FForm, path); };
  host.MoveFile = [this](const QString &source, const QString &target) {
    return ShellMoveFile(source, target);
  };
  host.MiniIcon = [this](int index) { return FForm.MiniIcons.Icon(index); };
  host.DialogOwner = &FForm;
  Snippet = std::make_unique<TSnippet>(*FForm.AppInfo, FForm.LibraryPanel,
                                       FForm.LibrarySearchButtonEdit, std::move(host));
}

// Does nothing when the script engine or its KlsScript is absent. A script from the tree is fired
// as a click on MyScript with its path in FilePath, and Button is set to -1 rather than to one of
// the mouse button values.
void TFileSelectorPanels::RunScript(const QString &path) {
  if (!FForm.ScriptEngine || !FForm.ScriptEngine->KlsScript)
    return;
  TKlsScript::EventInfo info;
  info.FilePath = path;
  info.Button = -1;
  FForm.ScriptEngine->KlsScript->FireEvent(FForm.MyScript, ekClick, info);
}

// The callbacks capture this, so the returned host must not be used after the panels are gone.
// EditSnippet keeps to that by running the editor modally inside its own call.
TSnippetEditorHost TFileSelectorPanels::SnippetEditorHost() {
  TSnippetEditorHost host;
  host.FireEvent = [this](QObject *sender, int kind, int x, int y, Qt::MouseButton button,
                          Qt::KeyboardModifiers shift) {
    if (!FForm.ScriptEngine || !FForm.ScriptEngine->KlsScript)
      return;
    TKlsScript::EventInfo info;
    info.X = x;
    info.Y = y;
    // Right and middle are recognised and everything else becomes mbLeft, including an event
    // without a button.
    info.Button = button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
    // Only the Shift key and the right button go into the mask. Shift with a right click gives
    // ssShift | ssRight, and a plain left click gives 0.
    info.Shift = (shift.testFlag(Qt::ShiftModifier) ? ssShift : 0) |
                 (button == Qt::RightButton ? ssRight : 0);
    FForm.ScriptEngine->KlsScript->FireEvent(sender, kind, info);
  };
  host.SwapSelectionWithClipboard = [this](TNotePad *editor) { FForm.SwapSelectionWithClipboard(editor); };
  host.InsertFileIntoEditor = [this](TNotePad *editor) {
    TFileDialogRequest dialog;
    dialog.Caption = u"KEST LINE"_s;
    // The string holds pairs of label and pattern separated by bars. There are two pairs here, the
    // related file types and all files, so a new filter needs both of its parts.
    dialog.Filters = FileDialogs::FiltersFromBars(
        u"関連ファイル(*.htm;*.html;*.shtm;*.shtml;*.pl;*.cgi;*.php;*.asp;*.txt;*.dat;*.ini)|*.htm;*.html;*.shtm;*.shtml;*.pl;*.cgi;*.php;*.asp;*.txt;*.dat;*.ini|全て(*.*)|*.*"_s);
    FForm.InsertFileText(editor, dialog);
  };
  host.SelectCaretLine = [this](TNotePad *editor) { FForm.SelectCaretLine(editor); };
  host.SmartSelectAtCaret = [this](TNotePad *editor, Qt::KeyboardModifiers shift) {
    FForm.SmartSelectAtCaret(editor, shift);
  };
  host.StandardIcon = [this](int index) { return FForm.StandardIcons.Icon(index); };
  return host;
}

// Runs the editor modally and returns the path of the saved snippet, or an empty string when
// nothing was saved. OpenedPath is filled only for an existing snippet, since a new one has no
// file to start from.
QString TFileSelectorPanels::EditSnippet(bool isNew, const QString &path) {
  TSnippetEditor editor(*FForm.AppInfo, SnippetEditorHost(), &FForm);
  editor.IsNew = isNew;
  editor.FileName = path;
  if (!isNew)
    editor.OpenedPath = path;
  editor.exec();
  // The name is read back from the editor and not from path, so a name that changed while the
  // editor was open reaches the caller.
  return editor.Saved ? editor.FileName : QString();
}

TFavoritesHost TFileSelectorPanels::FavoritesHost() {
  TFavoritesHost host;
  // The favourites root and a single favourite share entry 0, a missing folder has 12 and the
  // computer 72. All remaining roles fall to 15, so a new role gets that icon until it has a case
  // here.
  host.Icon = [this](TFavoritesHost::TIconRole role) {
    switch (role) {
    case TFavoritesHost::iFavorites:
    case TFavoritesHost::iFavorite: return FForm.MiniIcons.Icon(0);
    case TFavoritesHost::iMissingFolder: return FForm.MiniIcons.Icon(12);
    case TFavoritesHost::iComputer: return FForm.MiniIcons.Icon(72);
    default: return FForm.MiniIcons.Icon(15);
    }
  };
  // A declined folder dialog is reported as an empty string, because the host's callback has no
  // separate success flag.
  host.BrowseForFolder = [this](QWidget *owner, const QString &initial) {
    QString folder;
    return FForm.BrowseForFolder(owner, folder, initial) ? folder : QString();
  };
  // The manager is the active window while it asks.
  host.MoveToTrash = [this](const QString &path) {
    return TrashWithQuestion(QApplication::activeWindow() ? QApplication::activeWindow() : &FForm, path);
  };
  // Goes through ShellMoveFile and not straight to ShellFiles, so that tabs with files below a
  // moved folder follow it.
  host.MoveFile = [this](const QString &source, const QString &target) {
    return ShellMoveFile(source, target);
  };
  return host;
}

void TFileSelectorPanels::RegNewFavoriteClick(const QString &folder) {
  TRegFavoriteForm form(FForm.AppInfo->FavoriteFolder, FavoritesHost(), &FForm);
  form.FolderPath = folder;
  form.exec();
}

// The form and its host live on the stack, which works because exec() returns only after the
// dialog is closed.
void TFileSelectorPanels::EditFavoriteClick() {
  TFavoriteEditorForm form(FForm.AppInfo->FavoriteFolder, FForm.CurrentFolder(), FavoritesHost(), &FForm);
  form.exec();
}

// The snippet tree is read when its page is first shown, not at start; once it is loaded, only an
// explicit refresh reads it again. The other two calls run on each page change, whichever page
// came up.
void TFileSelectorPanels::LeftPanelChange() {
  if (FForm.LeftPanel->currentWidget() == FForm.LibraryPage && !Snippet->IsLoaded())
    Snippet->Refresh();
  FileSelector->Invalidate();
  FForm.UpdateToolButtonStates();
}

// Connected to aboutToShow, so the items match the node that is selected at that moment. For a
// script node, InsertSnippet is enabled, while editing, deleting and creating a group are not.
void TFileSelectorPanels::LibraryMenuPopup() {
  const int kind = Snippet->GetSelectedKind();
  SetItem(FForm, "InsertSnippet",
          Snippet->IsSnippetFileSelected() || kind == TSnippet::nkHtmlItem || kind == TSnippet::nkScript);
  SetItem(FForm, "EditSnippet", Snippet->IsSnippetFileSelected() && kind == TSnippet::nkSnippet);
  const bool snippetNode = kind == TSnippet::nkSnippetRoot || kind == TSnippet::nkGroup ||
                           kind == TSnippet::nkSnippet;
  SetItem(FForm, "DeleteSnippet", snippetNode);
  SetItem(FForm, "CreateSnippetGroup", snippetNode);
}

// The menu is built before its items are looked up by name. The create button has no entry in that
// menu: it gets the object name CreateSnippet when it is added to the bar, and this has to happen
// before its handler is connected by that name at the end.
void TFileSelectorPanels::ConnectLibraryCommands() {
  LibraryMenu = CreateMenuFromDef(&FForm, LibraryMenuDef, [](QAction *) {});
  connect(LibraryMenu, &QMenu::aboutToShow, this, [this] { LibraryMenuPopup(); });
  Snippet->Tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports the point in viewport coordinates, so it is mapped through the viewport.
  // Mapping through the tree itself would shift the menu by the frame and header.
  connect(Snippet->Tree, &QWidget::customContextMenuRequested, this, [this](QPoint point) {
    LibraryMenu->popup(Snippet->Tree->viewport()->mapToGlobal(point));
  });
  if (QAction *refresh = FForm.FindMenuItem(u"RefreshUserTagTree"_s)) {
    // F5 in the tree; the file selector's F5 stays the window's.
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    // With this context the key works only while a widget that holds the action has the focus, so
    // the action must also be added to the tree below.
    refresh->setShortcutContext(Qt::WidgetShortcut);
    Snippet->Tree->addAction(refresh);
  }
  QToolBar *bar = FForm.LibraryToolBar;
  bar->setIconSize(QSize(16, 16));
  QAction *create = bar->addAction(FForm.MiniIcons.Icon(20), u"スニペットの新規作成"_s);
  create->setObjectName(u"CreateSnippet"_s);
  create->setToolTip(u"スニペットの新規作成"_s);
  create->setEnabled(false);
  QAction *refreshButton = bar->addAction(FForm.MiniIcons.Icon(101), u"最新の情報に更新"_s);
  refreshButton->setObjectName(u"LibraryRefresh"_s);
  // The link names the matching menu command; the click itself is connected separately a few lines
  // down.
  SetCommandOf(refreshButton, u"RefreshUserTagTree"_s);
  refreshButton->setEnabled(false);
  connect(refreshButton, &QAction::triggered, this, [this] { Snippet->Refresh(); });
  const auto on = [this](const char *name, const std::function<void()> &handler) {
    FForm.ConnectMenuItem(QString::fromLatin1(name), handler);
  };
  on("InsertSnippet", [this] { Snippet->ExecuteSelected(); });
  on("EditSnippet", [this] { Snippet->EditSelectedSnippet(); });
  on("CreateSnippetGroup", [this] { Snippet->CreateGroup(); });
  on("DeleteSnippet", [this] { Snippet->DeleteSelected(); });
  on("RefreshUserTagTree", [this] { Snippet->Refresh(); });
  on("CreateSnippet", [this] { Snippet->CreateSnippet(); });
}

// Undoes the connections that do not end by themselves. The hooks are plain functions stored in
// the host and the window, and they capture this or the raw selector pointer, so one left behind
// would call into freed memory. Any hook added to SetHostHooks needs its reset here as well.
TFileSelectorPanels::~TFileSelectorPanels() {
  if (FForm.Memo)
    FForm.Memo->viewport()->removeEventFilter(this);
  if (FForm.Host) {
    TKestlineHost &host = *FForm.Host;
    host.OnFileSelectorIsSearching = nullptr;
    host.OnFileSelectorIsBusy = nullptr;
    host.OnFileSelectorReload = nullptr;
    host.OnFileSelectorSelectActiveFile = nullptr;
    host.OnFileSelectorRepaint = nullptr;
    host.OnFileSelectorBeginUpdate = nullptr;
    host.OnFileSelectorEndUpdate = nullptr;
    host.OnFileSelectorUpdateItemCharCode = nullptr;
    host.OnSetMoveUpEnabled = nullptr;
    host.OnRefreshLocationBar = nullptr;
    host.OnFirstInsertionSnippets = nullptr;
    host.OnConfirmSnippet = nullptr;
  }
  FForm.MenuHooks.IndexFileName = nullptr;
  FForm.MenuHooks.PictureBrowserVisible = nullptr;
  // The member is tested directly, so that shutting down does not create a browser that was never
  // opened.
  if (PictureBrowserForm && PictureBrowserForm->isVisible())
    PictureBrowserForm->close();
}

// Works as a switch: a visible browser is closed, a hidden one is shown and created if needed. The
// buttons are updated afterwards, since their state depends on the new visibility.
void TFileSelectorPanels::ShowPictureExplorerClick() {
  TPictureBrowserForm &browser = PictureBrowser();
  if (browser.isVisible())
    browser.close();
  else
    browser.show();
  FForm.UpdateToolButtonStates();
}

// The visibility test is needed because ShowPictureExplorerClick closes a window that is already
// open. Without it, each second picture would hide the browser instead of appearing in it.
void TFileSelectorPanels::ShowPicture(const QString &path, bool switchFolder) {
  if (!PictureBrowser().isVisible())
    ShowPictureExplorerClick();
  PictureBrowser().ShowPicture(path, switchFolder);
}

// Runs before FileSelector exists. The click handlers may still refer to it, because they read the
// member only when a button is pressed.
void TFileSelectorPanels::CreateControls() {
  QLineEdit *search = FForm.FileSelectorSearch;
  // Qt's own clear button would only empty the text. ClearButton below takes its place with the
  // same icon and resets the whole search.
  search->setClearButtonEnabled(false);
  search->setPlaceholderText(u"ファイルを検索"_s);
  DigButton = search->addAction(FForm.MiniIcons.Icon(15), QLineEdit::LeadingPosition);
  DigButton->setObjectName(u"FileSelectorSearchLeftButton"_s);
  DigButton->setToolTip(u"digモード"_s);
  // Stays hidden until the selector reports a change through OnDigButtonChanged.
  DigButton->setVisible(false);
  connect(DigButton, &QAction::triggered, this, [this] { FileSelectorSearchLeftButtonClick(); });
  ClearButton = search->addAction(QApplication::style()->standardIcon(QStyle::SP_LineEditClearButton),
                                  QLineEdit::TrailingPosition);
  ClearButton->setObjectName(u"FileSelectorSearchRightButton"_s);
  connect(ClearButton, &QAction::triggered, this, [this] { FileSelectorSearchRightButtonClick(); });

  RootPanel = new QPushButton(FForm.FileSelectorIncludePanel);
  RootPanel->setObjectName(u"RootPanel"_s);
  RootPanel->setFlat(true);
  RootPanel->setCursor(Qt::PointingHandCursor);
  RootPanel->setStyleSheet(u"text-align: left; background: #fff6d5; padding: 2px;"_s);
  RootPanel->hide();
  // The layout is created and given the banner before TFileSelector receives the same panel, so
  // the banner holds the first place in it.
  auto *layout = new QVBoxLayout(FForm.FileSelectorIncludePanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(RootPanel);
  connect(RootPanel, &QPushButton::clicked, this, [this] { RootPanelClick(); });
}

// Gives the document manager its entry points into the pane. The lambdas hold a raw copy of the
// selector pointer and are valid only as long as FileSelector is; replacing that object would mean
// setting the hooks again.
void TFileSelectorPanels::SetHostHooks() {
  TKestlineHost &host = *FForm.Host;
  TFileSelector *selector = FileSelector.get();
  host.OnFileSelectorIsSearching = [selector] { return selector->GetSearchMode().DigMode; };
  host.OnFileSelectorIsBusy = [selector] { return selector->IsBusy(); };
  // A new folder starts without the last one's search; a change inside the
  // shown folder keeps the filter the user typed.
  host.OnFileSelectorReload = [this, selector] {
    // FListedFolder remembers the folder of the last reload. Reloading "/a" twice keeps the typed
    // filter; going from "/a" to "/b" clears it before the new list is read.
    if (FForm.CurrentFolder() != FListedFolder) {
      FListedFolder = FForm.CurrentFolder();
      selector->ResetSearch();
    }
    selector->Reload();
  };
  host.OnFileSelectorSelectActiveFile = [selector] { selector->SelectActiveFile(); };
  host.OnFileSelectorRepaint = [selector] { selector->Repaint(); };
  host.OnFileSelectorBeginUpdate = [selector] { selector->BeginUpdate(); };
  host.OnFileSelectorEndUpdate = [selector] { selector->EndUpdate(); };
  host.OnFileSelectorUpdateItemCharCode = [selector](const QString &path) {
    selector->UpdateItemCharCode(path);
  };
  host.OnSetMoveUpEnabled = [this](bool enabled) {
    // The button exists only after CreateToolButtons, and the host may report earlier. Such a call
    // can be dropped, because CreateToolButtons sets the state from the current folder itself.
    if (FMoveUp)
      FMoveUp->setEnabled(enabled);
  };
  FForm.MenuHooks.IndexFileName = [selector] { return selector->FindIndexFile(); };
  host.OnRefreshLocationBar = [this] { LocationBar->Refresh(); };
  host.OnFirstInsertionSnippets = [this] {
    return SnippetFiles::FirstInsertionSnippets(FForm.AppInfo->SnippetFolder);
  };
  // Blocks until the dialog is closed and then hands back the form's choice.
  host.OnConfirmSnippet = [this](const QStringList &candidates) {
    TConfirmSnippetForm form(candidates, FForm.CurrentFolder(), &FForm);
    form.exec();
    return form.Selected;
  };
}

// Wraps the selector in functions that speak of shown rows, so that the user of the rows needs no
// access to entries or items. The functions hold the raw selector pointer and must not outlive it.
// A row without an item gives an empty string.
TFileSelectorRows TFileSelectorPanels::Rows() const {
  TFileSelector *selector = FileSelector.get();
  TFileSelectorRows rows;
  rows.ItemIndex = [selector] { return selector->GetItemIndex(); };
  rows.Count = [selector] { return selector->GetCount(); };
  rows.FullPath = [selector](int row) {
    const TFileItem *item = selector->GetShownItem(row);
    return item ? item->FullPath : QString();
  };
  rows.Name = [selector](int row) {
    const TFileItem *item = selector->GetShownItem(row);
    return item ? item->Name : QString();
  };
  // IndexOfPath counts in the full list of entries, which a filter can make longer than the shown
  // one, so the index has to be turned into a row. With the first two entries filtered out, entry
  // 2 may be row 0. An unknown path gives -1.
  rows.RowOfPath = [selector](const QString &path) {
    const int index = selector->IndexOfPath(path);
    return index < 0 ? -1 : selector->RowOfItem(selector->Entries[size_t(index)].get());
  };
  // The way back: the row gives the item, its path gives the entry index that DeleteItem works
  // with. Passing the row directly would remove the wrong entry while a filter is active.
  rows.DeleteRow = [selector](int row) {
    if (const TFileItem *item = selector->GetShownItem(row))
      selector->DeleteItem(selector->IndexOfPath(item->FullPath));
  };
  return rows;
}

// ---- commands

void TFileSelectorPanels::CreateToolButtons() {
  // Needs FileSelectorAdditionalMenu, which ConnectCommands creates beforehand for the arrow of
  // the browse button.
  QToolBar *bar = FForm.FileSelectorToolBar;
  bar->setIconSize(QSize(16, 16));
  // A button runs the command of a menu item, whose handler enables it.
  const auto button = [this, bar](const QString &name, int image, const QString &hint,
                                  const char *command, const std::function<void()> &click) {
    QAction *action = bar->addAction(FForm.MiniIcons.Icon(image), hint);
    action->setObjectName(name);
    action->setToolTip(hint);
    if (*command)
      SetCommandOf(action, QString::fromLatin1(command));
    connect(action, &QAction::triggered, this, click);
    // An empty command marks a button without a menu item, such as MoveUp, which is usable at
    // once. The others start enabled only if their handler is already connected; ConnectCommands
    // connects the menu handlers after this method.
    action->setEnabled(!*command || FForm.HasHandler(QString::fromLatin1(command)));
    return action;
  };
  FMoveUp = button(u"MoveUp"_s, 100, u"上のフォルダに移動"_s, "", [this] { UpDirClick(); });
  if (FForm.FolderHistoryPopup)
    FMoveUp->setMenu(FForm.FolderHistoryPopup);
  // The popup mode belongs to the QToolButton that the bar made for the action, not to the action.
  // MenuButtonPopup separates the arrow from the button, so a click still goes up one folder and
  // only the arrow opens the history.
  if (auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(FMoveUp)))
    tool->setPopupMode(QToolButton::MenuButtonPopup);
  // Nothing lies above My Computer, so the button starts disabled there.
  FMoveUp->setEnabled(FForm.CurrentFolder() != MyComputer);
  button(u"FileSelectorRefresh"_s, 101, u"最新の情報に更新"_s, "RefreshFileSelector",
         [this] { RefreshFileSelectorClick(); });
  button(u"FileSelectorCreateFolder"_s, 102, u"フォルダの作成"_s, "CreateNewDirectory",
         [this] { CreateNewDirectoryClick(); });
  QAction *browse = button(u"FileSelectorBrowse"_s, 103, u"選択ファイルを閲覧"_s, "BrowseSelectedFile",
                           [this] { BrowseSelectedFileClick(QString()); });
  browse->setMenu(FileSelectorAdditionalMenu);
  if (auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(browse)))
    tool->setPopupMode(QToolButton::MenuButtonPopup);
}

// The menus come first: the tool buttons attach one of them, and the handlers are connected to
// their items by name. CreateMenuFromDef gets an empty callback because that connection is made
// separately.
void TFileSelectorPanels::ConnectCommands() {
  FileSelectorMenu = CreateMenuFromDef(&FForm, FileSelectorMenuDef, [](QAction *) {});
  FileSelectorAdditionalMenu =
      CreateMenuFromDef(&FForm, FileSelectorAdditionalMenuDef, [](QAction *) {});
  connect(FileSelectorMenu, &QMenu::aboutToShow, this, [this] { FileSelectorMenuPopup(); });
  connect(FileSelectorAdditionalMenu, &QMenu::aboutToShow, this,
          [this] { FileSelectorAdditionalMenuPopup(); });
  FileSelector->ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FileSelector->ListBox, &QWidget::customContextMenuRequested, this, [this](QPoint point) {
    FileSelectorMenu->popup(FileSelector->ListBox->viewport()->mapToGlobal(point));
  });
  CreateToolButtons();
  ConnectFileSelectorMenu();
  ConnectLibraryCommands();
}

// Several names may lead to one method, as the same command appears in more than one menu. Each
// name has to be connected by itself to become usable.
void TFileSelectorPanels::ConnectFileSelectorMenu() {
  const auto on = [this](const char *name, const std::function<void()> &handler) {
    FForm.ConnectMenuItem(QString::fromLatin1(name), handler);
  };
  on("ChangeCurrentDir", [this] { ChangeCurrentDirClick(); });
  on("RefreshFileSelector", [this] { RefreshFileSelectorClick(); });
  on("Refresh2", [this] { RefreshFileSelectorClick(); });
  // The three ways to open differ only in the modifier they hand on: none for a new tab, Ctrl for
  // the current tab and Shift for the background, as if the row had been clicked with that key
  // held.
  on("OpenSelectedFile", [this] { OpenSelectedFileClick(Qt::NoModifier); });
  on("OpenSelectedFileAsTab", [this] { OpenSelectedFileClick(Qt::ControlModifier); });
  on("OpenSelectedFileOnBackground", [this] { OpenSelectedFileClick(Qt::ShiftModifier); });
  on("OpenAllFiles", [this] { OpenAllFilesClick(); });
  on("ExecuteFileByApp2", [this] { ExecuteFileByApp2Click(); });
  on("OpenImageByRelativeTo", [this] { ExecuteFileByApp2Click(); });
  on("OpenFolder", [this] { OpenFolderClick(); });
  on("InsertFilePath", [this] { InsertFilePathClick(); });
  on("InsertRelativePath", [this] { InsertRelativePathClick(); });
  on("DeleteSelectedFile", [this] { DeleteSelectedFileClick(); });
  on("RenameSelectedFile", [this] { RenameSelectedFileClick(); });
  on("ShowSelectedFileProperty", [this] { ShowSelectedFilePropertyClick(); });
  on("CreateNewDirectory", [this] { CreateNewDirectoryClick(); });
  on("CopyDocument", [this] { CopyDocumentClick(); });
  on("CopyFilename", [this] { CopyFilenameClick(); });
  on("CopyFullPath", [this] { CopyFullPathClick(); });
  on("CopyFolderPath", [this] { CopyFolderPathClick(); });
  // The sort keys write 0, 1 or 2 to SortStyle. Ascending and descending share the one key UpSort
  // with 1 and 0, so choosing one cancels the other. FileSelectorMenuPopup reads the same values
  // to set the marks.
  on("SortByFileName", [this] { SortClick("SortStyle", 0); });
  on("SortByExt", [this] { SortClick("SortStyle", 1); });
  on("SortByFileType", [this] { SortClick("SortStyle", 2); });
  on("UpSort", [this] { SortClick("UpSort", 1); });
  on("DownSort", [this] { SortClick("UpSort", 0); });
  on("DuplicateSelectedFile", [this] { DuplicateSelectedFileClick(); });
  on("D1", [this] { DuplicateSelectedFileClick(); });
  on("BrowseSelectedFile", [this] { BrowseSelectedFileClick(QString()); });
  on("OpenFileByBrowser", [this] { BrowseSelectedFileClick(QString()); });
  on("BrowseThisFileByLocalBrowser", [this] { BrowseSelectedFileClick(u"LOCAL_BROWSER"_s); });
  for (const char *name : {"BrowseIndexFileButton", "OpenIndexByBrowser", "BrowseIndexFile",
                           "BaseBrowseIndexFile"})
    on(name, [this] { BrowseIndexFileButtonClick(); });
  on("InsertImgTag", [this] {
    // The adapter and the command object exist only for this call; nothing keeps a reference to
    // the editor afterwards.
    TNotePadMarkupEditor editor(*FForm.Memo);
    TTagCommands(*FForm.HtmlMethod, editor, &FForm).InsertImgTagClick(SelectedPath());
  });
  on("InsertClickableMap", [this] {
    TNotePadMarkupEditor editor(*FForm.Memo);
    TTagCommands(*FForm.HtmlMethod, editor, &FForm).InsertClickableMapClick(SelectedPath());
  });
  for (const char *name : {"RegNewFavorite", "RegNewFavoriteMenu"})
    on(name, [this] { RegNewFavoriteClick(FForm.CurrentFolder()); });
  for (const char *name : {"ShowPictureExplorer", "P1"})
    on(name, [this] { ShowPictureExplorerClick(); });
  on("OpenFileByPictureBrowser", [this] { OpenFileByPictureBrowserClick(); });
  on("ShowImageByPictureBrowser", [this] { OpenFileByPictureBrowserClick(); });
  for (const char *name : {"EditFavorite", "R1"})
    on(name, [this] { EditFavoriteClick(); });
  if (QAction *d1 = FForm.FindMenuItem(u"D1"_s))
    d1->setText(u"選択ファイルの複製(&T)"_s);
}

// An empty result means that nothing is selected, and the callers test for that. A drive is
// addressed by its name.
QString TFileSelectorPanels::SelectedPath() const {
  const TFileItem *item = FileSelector->GetSelectedItem();
  if (!item)
    return QString();
  // The entry's own path: in dig mode an entry lies below the current folder.
  return item->IsDrive ? item->Name : item->FullPath;
}

// Works in layers, with later steps overriding earlier ones. First everything follows the
// selection, then the picture commands are switched off, and then the branch for the kind of item
// switches single commands off or, for pictures, on again. A new command belongs in the first list
// and in each branch it does not suit.
void TFileSelectorPanels::FileSelectorMenuPopup() {
  const TFileItem *item = FileSelector->GetSelectedItem();
  const bool selected = item != nullptr;
  for (const char *name :
       {"DeleteSelectedFile", "RenameSelectedFile", "ShowSelectedFileProperty", "OpenSelectedFile",
        "OpenSelectedFileAsTab", "OpenSelectedFileOnBackground", "CopyDocument", "CopyFilename",
        "CopyFullPath", "CopyFolderPath", "InsertFilePath", "InsertImgTag", "InsertClickableMap",
        "ExecuteFileByApp2", "OpenFileByBrowser", "DuplicateSelectedFile",
        "BrowseThisFileByLocalBrowser"})
    SetItem(FForm, name, selected);
  // Depends on the folder and not on the selection, so the item can be used with nothing selected.
  // None of the branches below changes it.
  SetItem(FForm, "OpenIndexByBrowser", !FileSelector->FindIndexFile().isEmpty());
  SetItem(FForm, "CreateNewDirectory", true);
  for (const char *name : {"OpenFileByPictureBrowser", "InsertImgTag", "InsertClickableMap"})
    SetItem(FForm, name, false);
  QAction *quickItem = FForm.FindMenuItem(u"QuickPreviewItem"_s);
  // The title is a submenu, so it is hidden through its menuAction; hiding the QMenu itself would
  // leave the entry standing in the parent menu.
  QAction *quickTitle = FileSelectorMenu->findChild<QMenu *>(u"QuickPreviewTitle"_s)
                            ? FileSelectorMenu->findChild<QMenu *>(u"QuickPreviewTitle"_s)->menuAction()
                            : nullptr;
  if (quickItem)
    quickItem->setVisible(false);
  if (quickTitle)
    quickTitle->setVisible(false);
  const auto disable = [this](std::initializer_list<const char *> names) {
    for (const char *name : names)
      SetItem(FForm, name, false);
  };
  const char *const openItems[] = {"OpenSelectedFile", "OpenSelectedFileAsTab",
                                   "OpenSelectedFileOnBackground"};
  if (!item) {
    // With nothing selected a folder can still be created in the current one, except at My
    // Computer.
    if (FForm.CurrentFolder() == MyComputer)
      disable({"DuplicateSelectedFile", "CreateNewDirectory"});
  } else if (item->IsFolder) {
    // What stays for a folder are the actions on the entry itself, such as deleting, renaming,
    // showing its properties and copying its path.
    disable({"OpenSelectedFile", "OpenSelectedFileAsTab", "OpenSelectedFileOnBackground",
             "CopyDocument", "CopyFilename", "InsertFilePath", "ExecuteFileByApp2",
             "OpenFileByBrowser", "BrowseThisFileByLocalBrowser", "DuplicateSelectedFile"});
  } else if (item->IsDrive) {
    // Deleting and renaming are off here, and both handlers also return early for a drive, so the
    // rule holds when they are called by another way.
    disable({"DeleteSelectedFile", "RenameSelectedFile", "OpenSelectedFile",
             "OpenSelectedFileAsTab", "OpenSelectedFileOnBackground", "CopyDocument",
             "CopyFullPath", "InsertFilePath", "ExecuteFileByApp2", "OpenFileByBrowser",
             "BrowseThisFileByLocalBrowser", "CopyFolderPath", "CreateNewDirectory",
             "DuplicateSelectedFile"});
  } else if (FileSelector->IsPictureFileItem(*item)) {
    // Pictures are handled before the test for binary files, because a picture such as a PNG holds
    // binary data too and would otherwise end in the branch that turns the picture commands off.
    for (const char *name : openItems)
      SetItem(FForm, name, false);
    disable({"DuplicateSelectedFile", "BrowseThisFileByLocalBrowser"});
    SetItem(FForm, "OpenFileByPictureBrowser", true);
    SetItem(FForm, "InsertImgTag", true);
    SetItem(FForm, "InsertClickableMap", true);
    if (quickTitle) {
      quickTitle->setVisible(true);
      // Qt reads an ampersand in a menu text as the mark of a shortcut letter, like the one before
      // P here, so the file name goes through MenuCaption before it becomes part of the text.
      quickTitle->setText(NativePath::MenuCaption(item->Name) + u" を...(&P)"_s);
    }
  } else if (TFileControl::IsBinaryFile(item->FullPath) != 0) {
    // Any result other than 0 leads here, not only 1. The file can still be started with its
    // associated program, as ExecuteFileByApp2 stays enabled.
    disable({"OpenSelectedFile", "OpenSelectedFileAsTab", "OpenSelectedFileOnBackground",
             "BrowseThisFileByLocalBrowser", "OpenFileByBrowser", "OpenFileByPictureBrowser",
             "InsertImgTag", "InsertClickableMap", "DuplicateSelectedFile"});
  }
  SetItem(FForm, "ShowImageByPictureBrowser", selected);
  // The marks come from the settings file, which SortClick writes, and not from the actions' own
  // state. Without stored values the result is 0 and 1, by name ascending. A style of 1 with
  // UpSort 0 marks SortByExt and DownSort.
  const int style = FForm.ReadIniInteger(u"Kestline.ini"_s, u"FILESELECTOR"_s, u"SortStyle"_s, 0);
  const bool up = FForm.ReadIniInteger(u"Kestline.ini"_s, u"FILESELECTOR"_s, u"UpSort"_s, 1) != 0;
  if (QAction *a = FForm.FindMenuItem(u"SortByFileName"_s))
    a->setChecked(style == 0);
  if (QAction *a = FForm.FindMenuItem(u"SortByExt"_s))
    a->setChecked(style == 1);
  if (QAction *a = FForm.FindMenuItem(u"SortByFileType"_s))
    a->setChecked(style == 2);
  if (QAction *a = FForm.FindMenuItem(u"UpSort"_s))
    a->setChecked(up);
  if (QAction *a = FForm.FindMenuItem(u"DownSort"_s))
    a->setChecked(!up);
  FForm.SetMeasureHandlers(FileSelectorMenu);
}

void TFileSelectorPanels::ChangeCurrentDirClick() {
  QString folder;
  if (FForm.BrowseForFolder(&FForm, folder, FForm.CurrentFolder()))
    FForm.AppInfo->SetCurrentFolder(folder, true);
}

void TFileSelectorPanels::RefreshFileSelectorClick() { FileSelector->Reload(); }

// Goes one level up: "/a/b" leads to "/a", "/a" to "/", and "/" to My Computer, where the method
// returns at once.
void TFileSelectorPanels::UpDirClick() {
  const QString current = FForm.CurrentFolder();
  if (current == MyComputer)
    return;
  // The root goes up to the computer's roots and volumes.
  if (current == u"/"_s || current.isEmpty()) {
    FForm.AppInfo->SetCurrentFolder(MyComputer, true);
    return;
  }
  const QString parent = QFileInfo(current).path();
  FForm.AppInfo->SetCurrentFolder(parent.isEmpty() ? u"/"_s : parent, true);
}

// Replays a left mouse press at the top left corner of the selected row, so the menu and the mouse
// share the selector's own code for opening. Without a selection the row is negative and has no
// rectangle to press on.
void TFileSelectorPanels::OpenSelectedFileClick(Qt::KeyboardModifiers shift) {
  const int row = FileSelector->GetItemIndex();
  if (row < 0)
    return;
  FileSelector->ListBoxMouseDown(Qt::LeftButton, shift, true, FileSelector->GetItemRect(row).topLeft());
}

// Takes the shown rows only, so an active filter limits what is opened. Folders, drives and
// pictures are left out.
void TFileSelectorPanels::OpenAllFilesClick() {
  std::vector<QString> files;
  for (int row = 0; row < FileSelector->GetCount(); ++row) {
    const TFileItem *item = FileSelector->GetShownItem(row);
    if (item && !item->IsFolder && !item->IsDrive && !FileSelector->IsPictureFileItem(*item))
      files.push_back(item->FullPath);
  }
  if (files.empty())
    return;
  // The paths were gathered beforehand, so opening does not depend on rows that might change
  // meanwhile. The bar is hidden during the loop to spare a redraw for each new tab; the early
  // return above comes before this, so an empty list never hides it.
  FForm.FileBar->hide();
  // Only the last file is brought to the front. With three files, 0 and 1 open in the background
  // and 2 becomes the active tab.
  for (size_t i = 0; i < files.size(); ++i)
    FForm.AppInfo->OpenFile(files[i], i + 1 < files.size() ? omOpenInBackground : omOpenOrActivate,
                            fcNONE, false);
  FileSelector->Repaint();
  FForm.FileBar->show();
}

void TFileSelectorPanels::ExecuteFileByApp2Click() {
  if (const QString path = SelectedPath(); !path.isEmpty())
    FForm.ShellOpen(&FForm, path, QString());
}

void TFileSelectorPanels::OpenFileByPictureBrowserClick() {
  if (const QString path = SelectedPath(); !path.isEmpty())
    ShowPicture(path, false);
}

void TFileSelectorPanels::OpenFolderClick() { FForm.ShellOpen(&FForm, FForm.CurrentFolder(), QString()); }

void TFileSelectorPanels::InsertFilePathClick() {
  const TFileItem *item = FileSelector->GetSelectedItem();
  if (!item)
    return;
  const QString active = FForm.AppInfo->GetActiveFileName();
  // The path is worked out from the folder of the active document. A document without a name has
  // no such folder, and an empty base is passed instead.
  const QString relative = FForm.HtmlMethod->GetRelativePath(
      active.isEmpty() ? QString() : QFileInfo(active).path(), SelectedPath(), false);
  // Both dialogs share a base class, so the title, start value and result are handled once for
  // pictures and for other files.
  std::unique_ptr<TCommonDlgBase> dialog;
  if (FileSelector->IsPictureFileItem(*item))
    dialog = std::make_unique<TCommonPicPathDlgForm>(&FForm);
  else
    dialog = std::make_unique<TCommonFilePathDlgForm>(&FForm);
  dialog->DlgValue = relative;
  dialog->DlgTitle = u"相対パスの挿入"_s;
  FForm.PlaceDialogAtCaret(dialog.get(), FForm.Memo);
  dialog->exec();
  // An empty result leaves the text as it is, so a selection in the editor is not replaced by
  // nothing. The focus returns to the editor in both cases.
  if (!dialog->DlgResult.isEmpty())
    FForm.Memo->SetSelectedText(dialog->DlgResult);
  FForm.Memo->setFocus();
}

// This command sits in the QuickPreviewTitle submenu, which is shown only for picture files, so it
// takes the picture dialog without testing the item.
void TFileSelectorPanels::InsertRelativePathClick() {
  const QString path = SelectedPath();
  if (path.isEmpty())
    return;
  const QString active = FForm.AppInfo->GetActiveFileName();
  TCommonPicPathDlgForm dialog(&FForm);
  dialog.DlgValue = FForm.HtmlMethod->GetRelativePath(
      active.isEmpty() ? QString() : QFileInfo(active).path(), path, false);
  dialog.DlgTitle = u"相対パスの挿入"_s;
  FForm.PlaceDialogAtCaret(&dialog, &FForm);
  dialog.exec();
  if (!dialog.DlgResult.isEmpty())
    FForm.Memo->SetSelectedText(dialog.DlgResult);
  FForm.Memo->setFocus();
}

void TFileSelectorPanels::ShowSelectedFilePropertyClick() {
  if (FileSelector->GetSelectedItem())
    ShowFileProperties(&FForm, SelectedPath());
}

// The list is read again only after a real deletion; a declined question leaves it as it is.
void TFileSelectorPanels::DeleteSelectedFileClick() {
  const TFileItem *item = FileSelector->GetSelectedItem();
  if (!item || item->IsDrive)
    return;
  if (TrashWithQuestion(&FForm, SelectedPath()))
    FileSelector->Reload();
}

// One question that names what goes, then the trash, then the tabs: a
// cancelled or failed delete keeps every open document and its edits.
bool TFileSelectorPanels::TrashWithQuestion(QWidget *owner, const QString &path) {
  const NativePath::TFileStat stat = NativePath::Stat(path);
  // A link to a folder is treated like a file: only the link itself goes to the trash, so
  // documents below its target are not counted or closed.
  const bool folder = stat.IsDir && !stat.IsSymLink;
  const QString shown = QuestionPath(path);
  // Collected before the question, because its wording depends on them. For a folder these are the
  // documents anywhere below it, for a file only the one with exactly this path.
  std::vector<QString> open;
  for (const QString &document : OpenDocuments(*FForm.AppInfo))
    if (folder ? LiesIn(document, path) : document == path)
      open.push_back(document);
  // There are three wordings: a folder with open documents names their number, an open file warns
  // about its unsaved work, and anything else gets the plain question. Two documents open below
  // the folder put a 2 into the first one.
  QString question;
  if (folder && !open.empty())
    question = u"削除しようとしているフォルダ "_s + shown + u" の中にある "_s + QString::number(open.size()) +
               u" 個 のファイルがKestlineで編集中です。\r\nこれらの作業結果を破棄して、フォルダの削除を続行してもよろしいですか？"_s;
  else if (!open.empty())
    question = u"削除しようとしているファイル "_s + shown +
               u" はKestlineで編集中です。\r\n編集中の作業結果を破棄して、ファイルの削除を続行してもよろしいですか？　　　"_s;
  else
    question = (folder ? u"フォルダ "_s : u"ファイル "_s) + shown + u" をごみ箱に移動します。\r\nよろしいですか？"_s;
  // Only an explicit yes goes on; closing the box counts as no.
  if (MessageBox(owner, question, Caption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return false;
  if (!DeleteToRecycleBin(owner, path))
    return false;
  // Reached only when the item is gone from its place. Each tab is looked up again by path,
  // because it may have been closed while the message boxes were open.
  for (const QString &document : open)
    if (const TTabItem *tab = FForm.AppInfo->FindTabByPath(document))
      FForm.AppInfo->CloseTab(tab->Id, true, true);
  return true;
}

// A path in a question: in one line, and shortened in the middle when it is long.
QString TFileSelectorPanels::QuestionPath(const QString &path) { return NativePath::ShortenedInLine(path, 80); }

// Returns true only if the item has really been removed, either to the trash or for good.
// TrashWithQuestion relies on this before it closes tabs.
bool TFileSelectorPanels::DeleteToRecycleBin(QWidget *owner, const QString &path) {
  const ShellFiles::TTrashResult trashed = ShellFiles::MoveToTrash(path);
  const QString shown = QuestionPath(path);
  switch (trashed.Outcome) {
  case ShellFiles::TTrashOutcome::Trashed: return true;
  case ShellFiles::TTrashOutcome::NoTrash:
    // This second question is needed because the first one spoke of the trash, from which a file
    // can be brought back. MB_DEFBUTTON2 puts the default on No, so pressing Enter by habit
    // deletes nothing.
    if (MessageBox(owner,
                   shown + u" のあるボリュームにはごみ箱がありません。\r\n元に戻すことはできませんが、完全に削除してもよろしいですか？"_s,
                   Caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return false;
    if (ShellFiles::DeleteForGood(path))
      return true;
    MessageBox(owner, shown + u" を削除できませんでした。\r\n"_s + NativePath::LastError(), Caption,
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  case ShellFiles::TTrashOutcome::Failed: break;
  }
  // Only the Failed outcome comes this far. The system's error text gets a line of its own when
  // there is one. The promise that open files are kept holds because the caller closes tabs only
  // after a true result.
  MessageBox(owner,
             shown + u" をごみ箱に移動できませんでした。\r\n"_s +
                 (trashed.Error.isEmpty() ? QString() : trashed.Error + u"\r\n"_s) +
                 u"編集中のファイルはそのまま残しています。"_s,
             Caption, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// Tabs are moved only after the files have moved; on failure they keep their old path, which is
// still the right one.
bool TFileSelectorPanels::ShellMoveFile(const QString &source, const QString &target) {
  if (!ShellFiles::MoveFile(source, target))
    return false;
  RebindMovedTabs(source, target);
  return true;
}

// Tabs of files that moved follow them, with their text and modified state.
void TFileSelectorPanels::RebindMovedTabs(const QString &from, const QString &to) {
  TAppInfo &appInfo = *FForm.AppInfo;
  for (int i = 0; i < appInfo.TabCount(); ++i) {
    TTabItem *tab = appInfo.GetTabAt(i);
    if (!tab || tab->FullPath.isEmpty())
      continue;
    // The file itself takes the new path, and a document below a moved folder keeps the rest of
    // its own. Moving "/a/b" to "/a/c" turns "/a/b/x/y.html" into "/a/c" plus "/x/y.html", while a
    // tab with "/a/bc.html" stays untouched.
    if (tab->FullPath == from)
      appInfo.RebindTabFile(tab, to);
    else if (LiesIn(tab->FullPath, from))
      appInfo.RebindTabFile(tab, to + tab->FullPath.mid(from.size()));
  }
  FileSelector->Invalidate();
}

void TFileSelectorPanels::RenameSelectedFileClick() {
  const TFileItem *item = FileSelector->GetSelectedItem();
  if (!item || item->IsDrive)
    return;
  // The path and kind are copied now, because item points into the selector's list, which may be
  // rebuilt while the modal form is open.
  const QString path = SelectedPath();
  const bool folder = item->IsFolder;
  // A folder with open documents below it is refused before the form appears. A single open file
  // may be renamed, as its tab is moved to the new path afterwards.
  if (folder) {
    for (const QString &document : OpenDocuments(*FForm.AppInfo))
      if (LiesIn(document, path)) {
        MessageBox(&FForm,
                   u"フォルダ名の変更を実行できません。\r\nフォルダ名の変更を実行する前に、そのフォルダ内にあるファイルは全て閉じてください。"_s,
                   Caption, MB_OK | MB_ICONINFORMATION);
        return;
      }
  }
  TRenameFileForm form(&FForm);
  form.IsFolder = folder;
  form.FilePath = path;
  form.exec();
  // An empty new path means that no rename took place, so neither the tabs nor the list need a
  // change.
  if (form.NewPath.isEmpty())
    return;
  RebindMovedTabs(path, form.NewPath);
  FileSelector->RelistAfterChange();
}

void TFileSelectorPanels::CreateNewDirectoryClick() {
  if (FForm.CurrentFolder() == MyComputer)
    return;
  TCreateDirForm form(&FForm);
  form.InfoText = u"新しいフォルダを作成します。"_s;
  form.TargetPath = FForm.CurrentFolder();
  form.exec();
}

void TFileSelectorPanels::CopyDocumentClick() {
  const TFileItem *item = FileSelector->GetSelectedItem();
  if (!item)
    return;
  const QString name = item->Name;
  const QString path = SelectedPath();
  // The list can be older than the disk, so the file is checked again before it is read. The
  // message tells the user to refresh the list.
  if (!NativePath::Stat(path).IsFile) {
    MessageBox(&FForm,
               NativePath::ShownInLine(name) + u" の読込に失敗しました。\r\nこのファイルは既に存在しない可能性があります。\r\nファイルセレクタを最新の情報に更新してください。"_s,
               Caption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  QString text;
  TFileLoadResult result;
  // A failed load returns before the clipboard is touched, so its former content stays.
  if (!FForm.AppInfo->FileControl->Load(path, text, result, false, fcNONE))
    return;
  // The limit concerns the clip history and not the clipboard. A text of exactly this length
  // passes without a message, one character more brings it up, and in both cases the full text is
  // copied below.
  const int limit = TMultiHistory::MaxClipLength;
  if (text.size() > limit) {
    const QString l = QString::number(limit);
    MessageBox(&FForm,
               NativePath::ShownInLine(name) + u" に含まれるドキュメントの文字数は "_s + l +
                   u" 字を超えています。\r\nクリップ履歴は "_s + l + u" 字を超えるテキストを保存することができないため、"_s +
                   l + u" 字以降を切り捨てました。\r\n（クリップボードには全ての内容が保存されました）"_s,
               Caption, MB_OK | MB_ICONINFORMATION);
  }
  QApplication::clipboard()->setText(text);
}

void TFileSelectorPanels::CopyFilenameClick() {
  if (const TFileItem *item = FileSelector->GetSelectedItem())
    QApplication::clipboard()->setText(item->Name);
}

void TFileSelectorPanels::CopyFullPathClick() {
  if (const QString path = SelectedPath(); !path.isEmpty())
    QApplication::clipboard()->setText(path);
}

void TFileSelectorPanels::CopyFolderPathClick() {
  // Copies the folder that is shown, not the one that holds the selected entry. In dig mode they
  // can differ: with "/a" shown and "/a/b/c.html" selected, the result is "/a".
  QApplication::clipboard()->setText(FForm.CurrentFolder());
}

void TFileSelectorPanels::SortClick(const char *key, int value) {
  // The settings file carries the choice to the selector: the value is written, LoadSettings reads
  // it, and Reload lists the files by it. Swapping these steps would sort by the previous choice.
  FForm.WriteIniInteger(u"Kestline.ini"_s, u"FILESELECTOR"_s, QString::fromLatin1(key), value);
  FileSelector->LoadSettings();
  FileSelector->Reload();
}

void TFileSelectorPanels::DuplicateSelectedFileClick() {
  const TFileItem *item = FileSelector->GetSelectedItem();
  // The menu disables the command for these items as well, but the test is repeated because D1
  // runs the same handler and does not pass through FileSelectorMenuPopup.
  if (!item || item->IsFolder || item->IsDrive || FileSelector->IsPictureFileItem(*item))
    return;
  const QString source = SelectedPath();
  // An empty path signals failure. Both texts go into a single arg() call, which fills the
  // placeholders in one pass; with two chained calls, a file name containing "%2" would be filled
  // in by mistake.
  if (FileCommands::DuplicateFile(source).isEmpty())
    MessageBox(&FForm,
               u"「%1」を複製できませんでした（%2）。複製先にファイルは残していません。"_s.arg(
                   NativePath::ShortenedInLine(QFileInfo(source).fileName(), 60), NativePath::LastError()),
               u"Kestline5"_s, MB_OK | MB_ICONWARNING);
  // Runs after a failure too, so the list shows what is really on the disk.
  FileSelector->RelistAfterChange();
}

void TFileSelectorPanels::FileSelectorAdditionalMenuPopup() {
  SetItem(FForm, "BrowseSelectedFile", FileSelector->GetSelectedItem() != nullptr);
  SetItem(FForm, "BrowseIndexFileButton", !FileSelector->FindIndexFile().isEmpty());
  // A copy of the list, so removing actions from the menu does not disturb the loop.
  const QList<QAction *> items = FileSelectorAdditionalMenu->actions();
  // Starts behind the three fixed entries, the separator being one of them. With five actions,
  // those at 3 and 4 are removed. A further fixed entry in the menu definition would need a higher
  // start here.
  for (int i = 3; i < items.size(); ++i) {
    FileSelectorAdditionalMenu->removeAction(items[i]);
    // Deletion waits for the event loop, since this runs while the menu is just about to open.
    items[i]->deleteLater();
  }
  // The browsers are added anew each time, so changes to them show at the next opening. Without
  // the removal above they would pile up.
  FForm.BuildBrowserMenu(FileSelectorAdditionalMenu, 1);
}

// The target is empty for the default browser and LOCAL_BROWSER for the built-in one.
void TFileSelectorPanels::BrowseSelectedFileClick(const QString &target) {
  if (const QString path = SelectedPath(); !path.isEmpty())
    FForm.BrowseWithBrowser(path, target, -1);
}

void TFileSelectorPanels::BrowseIndexFileButtonClick() {
  const QString index = FileSelector->FindIndexFile();
  // FindIndexFile is joined with the current folder, because the browser needs a full path.
  if (!index.isEmpty())
    FForm.BrowseWithBrowser(QDir(FForm.CurrentFolder()).filePath(index), QString(), -1);
}

// Leaves dig mode but keeps the typed text, which then filters the current folder alone. The
// default mode is set before the refresh, which reads it back through GetSearchMode.
void TFileSelectorPanels::FileSelectorSearchLeftButtonClick() {
  FileSelector->SetDigButtonVisible(false);
  RootPanel->hide();
  FileSelector->SetSearchMode(TFileSelectorSearchMode());
  FileSelector->Refresh(FForm.FileSelectorSearch->text(), FileSelector->GetSearchMode());
}

void TFileSelectorPanels::FileSelectorSearchRightButtonClick() { FileSelector->ResetSearch(); }

void TFileSelectorPanels::RootPanelClick() {
  // The text is cleared first, so that the refresh in the shared handler runs without a filter.
  // This is what sets the banner apart from the dig button.
  FForm.FileSelectorSearch->setText(QString());
  FileSelectorSearchLeftButtonClick();
}

// Drops from the pane onto the editor become markup at the drop point.
bool TFileSelectorPanels::eventFilter(QObject *watched, QEvent *event) {
  // Only drags with this format come from the pane. All others leave the switch through break and
  // reach the editor unchanged, so its own text drops keep working.
  const QString type = QString::fromLatin1(FileSelectorMimeType());
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    // This cast fits both cases, as QDragEnterEvent derives from QDragMoveEvent.
    auto *drag = static_cast<QDragMoveEvent *>(event);
    if (!drag->mimeData()->hasFormat(type))
      break;
    // Both events have to be accepted, or Qt does not deliver the drop. Returning true keeps the
    // editor from judging the drag by its own rules.
    drag->acceptProposedAction();
    return true;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasFormat(type))
      break;
    drop->acceptProposedAction();
    // The drop's data serves only to recognise its source; the path comes from the pane's current
    // selection. Nothing is inserted when there is none.
    const TFileItem *item = FileSelector->GetSelectedItem();
    if (item)
      FForm.MemoDragDrop(SelectedPath(), FileSelector->IsPictureFileItem(*item),
                         drop->position().toPoint());
    // The keyboard goes to the editor, so typing can continue at the inserted markup. The true
    // result stops the editor from inserting the dropped data a second time.
    FForm.Memo->setFocus();
    return true;
  }
  default: break;
  }
  return QObject::eventFilter(watched, event);
}

// ---- the main window's side

void TKestline::ConnectFileSelector() {
  // The window is the QObject parent, yet ReleaseFileSelector is meant to delete the panels
  // earlier than the parent would.
  FileSelectorPanels = new TFileSelectorPanels(*this);
}

void TKestline::ConnectFileSelectorCommands() {
  if (FileSelectorPanels)
    FileSelectorPanels->ConnectCommands();
}

void TKestline::ReleaseFileSelector() {
  // Has to run while the window's members still exist, because the destructor uses Memo, Host and
  // MenuHooks. Left to the parent, the deletion would come only after those members were
  // destroyed. Setting the pointer to null makes a later ConnectFileSelectorCommands or a second
  // release harmless.
  delete FileSelectorPanels;
  FileSelectorPanels = nullptr;
}
