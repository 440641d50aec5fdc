// The standard tool bar with its drop-down menus, the tool palette beside the
// editor and the small bars of the file bar, the related-files bar and the
// log pane. A button runs the command of the main-menu item it stands for and
// is enabled only while that command has a handler.
#include "mainwindow/frame/TKestline.h"

#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "documents/TGlobalOutput.h"
#include "documents/TSmartView.h"
#include "mainwindow/menus/MainMenu.h"

#include "checks/HeaderControl.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

// DropDown runs the command on a click and opens the menu from its arrow; MenuOnly opens the menu
// on any click; Check makes the button hold a checked state. AddBarButton turns these into popup
// modes and the checkable flag.
enum class TBarButtonKind { Plain, DropDown, MenuOnly, Check };

struct TBarButtonDef {
  const char *Name;
  const char *Caption;
  const char *Hint;
  // The main-menu item whose command the button runs; empty for a button
  // that is a command of its own (connected by its own name).
  const char *Command;
  TBarButtonKind Kind = TBarButtonKind::Plain;
  // The object name of the drop-down menu.
  const char *Menu = "";
  // Index into the icon list given to AddBarButton; a negative value leaves the button without an
  // icon.
  int Image = -1;
};

namespace {

// Marks a separator, in the Name of a TBarButtonDef but in the Caption of a TAliasItemDef.
constexpr const char *Sep = "-";

// Buttons appear in the order of the table. BrowserUserAgent opens a menu but names none here, so
// it gets none from AddBarButton; having no command, it is entered in FToolButtonIndex, where
// ConnectButtonMenu can find it and attach one.
const TBarButtonDef BaseToolBarButtons[] = {
    {"BaseFile", "新規", "新規作成", "CreateNewFile"},
    {"BaseSaving", "保存", "ファイルを保存する", "AddSave", TBarButtonKind::DropDown,
     "BaseSavingMenu"},
    {Sep, "", "", ""},
    {"BaseSearch", "検索", "検索する", "FindWords", TBarButtonKind::DropDown, "BaseSearchMenu"},
    {Sep, "", "", ""},
    {"BaseInsertLink", "リンク", "リンクを挿入する", "TagA", TBarButtonKind::DropDown,
     "BaseLinkMenu"},
    {"BaseInsertImage", "画像", "画像を挿入する", "ShowPictureExplorer", TBarButtonKind::DropDown,
     "BaseImageMenu"},
    {"BaseInsertColorCode", "カラー", "カラーコード挿入", "GetColorCode"},
    {"BaseShowSwatch", "スウォッチ", "スウォッチパネルを開く", "ShowSwatch"},
    {"BaseSpoitColor", "スポイト", "スポイトでカラーコードを取得する", ""},
    {Sep, "", "", ""},
    {"BaseInsertHtml", "HTML", "HTMLを挿入する", "", TBarButtonKind::MenuOnly, "BaseHtmlMenu"},
    {"BaseInsertCss", "CSSを挿入する", "CSSを挿入する", "TagStyleCss", TBarButtonKind::DropDown,
     "BaseCssMenu"},
    {"BaseInsertJS", "Script", "Scriptを挿入する", "TagScript", TBarButtonKind::DropDown,
     "BaseScriptMenu"},
    {"BaseInsertComment", "コメントを挿入する", "コメントを挿入する", "TagComment"},
    {Sep, "", "", ""},
    {"BaseShowPreview", "プレビューする",
     "ファイルをプレビューする\n[通常]モード:\n現在編集中のファイルのプレビュー\n"
     "※モード切替:関連ファイルバーの鍵アイコン",
     "LocalBrowseCurrentFile", TBarButtonKind::DropDown, "BasePreviewMenu", 3},
    {"BrowserUserAgent", "UA", "内蔵ブラウザーのUAを変更する", "", TBarButtonKind::MenuOnly},
    {"BasePanelSwitch", "ツール", "ツールを使う", "", TBarButtonKind::MenuOnly,
     "BasePanelSwitchMenu"},
    {Sep, "", "", ""},
    {"BaseScripting", "スクリプト", "スクリプトを作る", "OptionScriptToolBar",
     TBarButtonKind::DropDown, "MyScript"},
    {"BaseChangeEditStyle", "設定する", "設定を変更する", "", TBarButtonKind::MenuOnly,
     "BaseSettingsMenu"},
};

const TBarButtonDef ToolPaletteButtons[] = {
    {"OpenLeftPanel", "レフトパネル", "レフトパネルを表示", "ShowLeftPanel"},
    {"OpenBottomPanel", "ツールパネル", "ツールパネルを表示", "ShowToolPanel"},
    {"OpenRightPanel", "プレビュー", "内蔵ブラウザー＜クイックプレビュー＞を表示",
     "ShowPreviewArea"},
    {Sep, "", "", ""},
    {"RefreshCssLadderByToolPalette", "エレメントオーダー", "キャレット位置情報を実行",
     "RefreshCssLadderByMenu"},
    {"ExecuteStyleLoupeByToolPalette", "スタイルルーペ", "スタイルルーペを実行",
     "ExecuteStyleLoupe"},
};

const TBarButtonDef FileBarButtons[] = {
    {"CreateNewFileOnFileBar", "新規", "新規作成", "CreateNewFile"},
    {"ActiveLeftSideTab2", "<", "左のタブを開く", "ActiveLeftSideTab"},
    {"ActiveRightSideTab2", ">", "右のタブを開く", "ActiveRightSideTab"},
    {"ShowTabListMenu", "一覧", "開いているファイルの一覧", "", TBarButtonKind::MenuOnly,
     "TabListPopup"},
};

const TBarButtonDef FileBarSideButtons[] = {
    {"CloseCurrentFileButton", "閉じる", "編集中のファイルを閉じる", "CloseCurrentFile"},
    {"CloseAllFileButton", "全て閉じる", "全てのファイルを閉じる", "CloseAllFiles"},
};

// None of these has a command of a main-menu item, so each is indexed under its own name;
// CreateStandardToolBars connects the first two by that name.
const TBarButtonDef RelativeFilesButtons[] = {
    {"LockRelativeFilesMode", "ロックモード切替",
     "ロックボタン\n現在編集中のファイルで参照ファイルを固定します", "", TBarButtonKind::Check},
    {"RefreshRelativeFiles", "更新",
     "現在のファイルで関連ファイルを強制更新\n更新後の内容でロックモードは維持されます。", ""},
    {"ShowAllRelativeFilesButton", "関連ファイル", "関連ファイルの一覧", "",
     TBarButtonKind::MenuOnly, "RelativeFilePopup"},
};

const TBarButtonDef GlobalOutputButtons[] = {
    {"GlobalOutputClear", "消去", "すべてのログを消去", ""},
};

// The drop-down items that stand for a main-menu item: name, caption and the
// item whose command they run ("" for an item that is a command of its own).
struct TAliasItemDef {
  const char *Name;
  const char *Caption;
  const char *Command;
  // For items that mirror a panel's state; BasePanelSwitchMenuPopup sets the mark each time the
  // menu opens.
  bool Checkable = false;
};

struct TDropDownDef {
  const char *Name;
  std::vector<TAliasItemDef> Items;
};

// Names must differ even where the command is the same, since items are indexed by name:
// BaseGetPicPath and BaseGetPicPath2 both run GetPicPath. BasePreviewMenuPopup relies on
// BasePreviewMenu having exactly five entries here, separators included; change its limit together
// with this table.
const TDropDownDef FixedDropDowns[] = {
    {"BaseSavingMenu",
     {{"BaseAddSave", "上書き保存(&A)", "AddSave"},
      {"BaseSaveAs", "名前を付けて保存(&R)", "SaveAs"},
      {"BaseSaveAll", "すべて保存(&V)", "SaveAll"}}},
    {"BaseLinkMenu",
     {{"BaseTagA", "リンクの作成 <a>", "TagA"},
      {"BaseTagSetAnchor", "アンカーの設置 <a>", "TagSetAnchor"},
      {"", Sep, ""},
      {"BaseGetFilePath", "ファイルの相対パスの挿入(&F)", "GetFilePath"},
      {"BaseGetPicPath", "画像の相対パスの挿入(&G)", "GetPicPath"}}},
    {"BaseImageMenu",
     {{"P1", "ピクチャーブラウザーで画像を選ぶ(&P)", "ShowPictureExplorer"},
      {"", Sep, ""},
      {"BaseImg", "画像 ＜img＞", "TagImg"},
      {"BaseMap", "イメージマップの作成 <map>", "BuildMap"},
      {"", Sep, ""},
      {"BaseGetPicPath2", "画像の相対パスの挿入(&P)", "GetPicPath"}}},
    {"BasePreviewMenu",
     {{"BaseLocalBrowseCurrentFile", "内蔵ブラウザを更新(&L)", "LocalBrowseCurrentFile"},
      {"", Sep, ""},
      {"BaseBrowseCurrentFile", "外部ブラウザで閲覧(&D)", "BrowseCurrentFile"},
      {"BaseBrowseIndexFile", "インデックスファイルを外部ブラウザで閲覧(&T)", "BrowseIndexFile"},
      {"", Sep, ""}}},
    {"BasePanelSwitchMenu",
     {{"BaseShowLeftPanel", "レフトパネルを表示(&L)", "ShowLeftPanel", true},
      {"BaseShowToolPanel", "ツールパネルを表示(&T)", "ShowToolPanel", true},
      {"BaseShowQuickPreview", "クイックプレビューを表示(&Q)", "ShowPreviewArea", true},
      {"", Sep, ""},
      {"ShowAllTools", "フルモード(&F)", "SelLayoutFullMode"},
      {"HideAllTools", "コーディングモード(&C)", "SetLayoutToCodingMode"},
      {"A1", "すべて非表示(&H)", ""}}},
};

// The drop-downs that copy a main menu each time they open.
struct TMirrorDef {
  const char *Name;
  const char *Source;
};

// Source is the name of a main-menu header, looked up at each opening and not when the drop-down
// is made.
constexpr TMirrorDef MirrorDropDowns[] = {
    {"BaseSearchMenu", "FindMenu"},     {"BaseHtmlMenu", "Hp_Section"},
    {"BaseCssMenu", "Hp_Style"},        {"BaseScriptMenu", "Hp_Scripting"},
    {"BaseSettingsMenu", "OptionMenu"},
};

QString Utf8(const char *text) {
  return QString::fromUtf8(text);
}

}  // namespace

// Makes one button, or a separator for which it returns null. The menu named in the definition
// must already exist below the window, because it is looked up by name here.
QAction *TKestline::AddBarButton(QToolBar *bar, const TBarButtonDef &def, const TImageList &icons) {
  if (Utf8(def.Name) == Sep) {
    bar->addSeparator();
    return nullptr;
  }
  auto *button = new QAction(Utf8(def.Caption), bar);
  button->setObjectName(Utf8(def.Name));
  button->setToolTip(Utf8(def.Hint));
  if (def.Image >= 0)
    button->setIcon(icons.Icon(def.Image));
  button->setCheckable(def.Kind == TBarButtonKind::Check);
  // A button with a command passes its click on to that command. One without is entered in
  // FToolButtonIndex instead and gets no click handler here; its handler is connected later by
  // name.
  if (*def.Command) {
    SetCommandOf(button, Utf8(def.Command));
    connect(button, &QAction::triggered, this, [this, button] { RunCommandOf(button); });
  } else {
    FToolButtonIndex.insert(button->objectName(), button);
  }
  if (*def.Menu)
    button->setMenu(findChild<QMenu *>(Utf8(def.Menu)));
  // Takes the state from the handlers connected so far, so a button made after its command was
  // connected does not start disabled.
  button->setEnabled(HasHandler(button));
  bar->addAction(button);
  // The tool button exists only once the action is on the bar, so its name and popup mode are set
  // last. It shares the action's name, which lets a search for either type find it.
  if (auto *widget = qobject_cast<QToolButton *>(bar->widgetForAction(button))) {
    widget->setObjectName(button->objectName());
    if (def.Kind == TBarButtonKind::DropDown)
      widget->setPopupMode(QToolButton::MenuButtonPopup);
    else if (def.Kind == TBarButtonKind::MenuOnly)
      widget->setPopupMode(QToolButton::InstantPopup);
  }
  return button;
}

// The order matters: first the drop-down menus, then the pointers to them, then the buttons that
// look up their menus by name, and last the handlers of commands, some of which belong to those
// new buttons.
void TKestline::CreateStandardToolBars() {
  const auto index = [this](QAction *item) { FMenuItemIndex.insert(item->objectName(), item); };
  for (const TDropDownDef &dropDown : FixedDropDowns) {
    auto *menu = new QMenu(this);
    menu->setObjectName(Utf8(dropDown.Name));
    for (const TAliasItemDef &def : dropDown.Items) {
      // Separators are left before the indexing below, so their empty names never enter
      // FMenuItemIndex.
      if (Utf8(def.Caption) == Sep) {
        menu->addSeparator();
        continue;
      }
      QAction *item = menu->addAction(Utf8(def.Caption));
      item->setObjectName(Utf8(def.Name));
      item->setCheckable(def.Checkable);
      // Starts disabled, as no handler is checked here, unlike in AddBarButton.
      item->setEnabled(false);
      if (*def.Command) {
        SetCommandOf(item, Utf8(def.Command));
        connect(item, &QAction::triggered, this, [this, item] { RunCommandOf(item); });
      }
      index(item);
    }
  }
  for (const TMirrorDef &mirror : MirrorDropDowns) {
    auto *menu = new QMenu(this);
    menu->setObjectName(Utf8(mirror.Name));
    const QString source = Utf8(mirror.Source);
    // The menu stays empty until it is about to show. The source name is captured by value because
    // the handler outlives this loop.
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu, source] { FillMirrorMenu(menu, source); });
  }
  BaseSavingMenu = findChild<QMenu *>(u"BaseSavingMenu"_s);
  BaseLinkMenu = findChild<QMenu *>(u"BaseLinkMenu"_s);
  BaseImageMenu = findChild<QMenu *>(u"BaseImageMenu"_s);
  BasePreviewMenu = findChild<QMenu *>(u"BasePreviewMenu"_s);
  BasePanelSwitchMenu = findChild<QMenu *>(u"BasePanelSwitchMenu"_s);
  BaseSearchMenu = findChild<QMenu *>(u"BaseSearchMenu"_s);
  BaseHtmlMenu = findChild<QMenu *>(u"BaseHtmlMenu"_s);
  BaseCssMenu = findChild<QMenu *>(u"BaseCssMenu"_s);
  BaseScriptMenu = findChild<QMenu *>(u"BaseScriptMenu"_s);
  BaseSettingsMenu = findChild<QMenu *>(u"BaseSettingsMenu"_s);
  // Can be connected only now, as the pointer was null or stale before the look-ups above. These
  // menus keep their fixed items and only bring their state, or their tail, up to date on opening.
  connect(BasePreviewMenu, &QMenu::aboutToShow, this, &TKestline::BasePreviewMenuPopup);
  connect(BasePanelSwitchMenu, &QMenu::aboutToShow, this, &TKestline::BasePanelSwitchMenuPopup);

  // Takes the table by reference so that it stays an array of known size for the loop.
  const auto addButtons = [this](QToolBar *bar, const auto &defs, const TImageList &icons) {
    for (const TBarButtonDef &def : defs) AddBarButton(bar, def, icons);
  };
  addButtons(BaseToolBar, BaseToolBarButtons, StandardIcons);
  addButtons(ToolPaletteBar, ToolPaletteButtons, MiniIcons);
  addButtons(FileBarToolBar, FileBarButtons, MiniIcons);
  addButtons(FileBarSideToolBar, FileBarSideButtons, MiniIcons);
  addButtons(RelativeFilesToolBar, RelativeFilesButtons, MiniIcons);
  addButtons(GlobalOutputSideToolBar, GlobalOutputButtons, MiniIcons);

  // Connected after the bars are built: LockRelativeFilesMode, RefreshRelativeFiles and
  // GlobalOutputClear are names of buttons indexed by AddBarButton, not of items in the tables of
  // drop-downs.
  ConnectMenuItem(u"ShowStandardToolBar"_s, [this] { ShowStandardToolBarClick(); });
  ConnectMenuItem(u"ShowToolPalette"_s, [this] { ShowToolPaletteClick(); });
  ConnectMenuItem(u"ShowMultiHistory"_s, [this] { ShowMultiHistoryClick(); });
  ConnectMenuItem(u"LockRelativeFilesMode"_s, [this] { LockRelativeFilesModeClick(); });
  ConnectMenuItem(u"RefreshRelativeFiles"_s, [this] { RefreshRelativeFilesClick(); });
  ConnectMenuItem(u"GlobalOutputClear"_s, [this] { GlobalOutputClearClick(); });
}

// Finds buttons through FToolButtonIndex, so a button that AddBarButton gave a command is not
// found there and the result is null. The button is enabled by having a menu, whatever its
// handlers; passing a null menu removes the menu and disables it.
QAction *TKestline::ConnectButtonMenu(const QString &name, QMenu *menu) {
  QAction *button = FToolButtonIndex.value(name);
  if (!button)
    return nullptr;
  button->setMenu(menu);
  button->setEnabled(menu != nullptr);
  return button;
}

// Each item copies the caption and runs the command of one top-level item of
// the source menu; a command without a handler stays disabled in the copy.
void TKestline::FillMirrorMenu(QMenu *menu, const QString &sourceMenuName) {
  // Emptied first, or every opening would add the items once more. If the source menu cannot be
  // found, the drop-down stays empty.
  ClearMenuItems(menu);
  const QAction *header = FindMenuItem(sourceMenuName);
  if (!header || !header->menu())
    return;
  for (QAction *source : header->menu()->actions()) {
    if (source->isSeparator()) {
      menu->addSeparator();
      continue;
    }
    QAction *copy = menu->addAction(source->text());
    // Takes the command the source stands for, not its name, so copying an alias still leads to
    // the same main-menu command.
    SetCommandOf(copy, CommandOf(source));
    connect(copy, &QAction::triggered, this, [this, copy] { RunCommandOf(copy); });
    // Only the text of a sub-menu header is copied, not its sub-menu, so the copy has nothing to
    // open and is disabled. The state is computed at each opening, so a handler connected since
    // the last one counts.
    copy->setEnabled(!source->menu() && !IsDesignDisabled(source) && HasHandler(CommandOf(source)));
  }
}

void TKestline::BasePreviewMenuPopup() {
  // A copy of the list, so removing actions from the menu does not shift the indexes of the loop.
  const QList<QAction *> items = BasePreviewMenu->actions();
  // Entries 0 to 4 are the fixed ones from FixedDropDowns: three commands and two separators. With
  // eight entries, 5, 6 and 7 are the tail from an earlier opening and go.
  for (int i = 5; i < items.size(); ++i) {
    BasePreviewMenu->removeAction(items[i]);
    // Removing only detaches an action. Those the menu owns are deleted so they do not pile up
    // with each opening; an action with another parent is left to its owner.
    if (items[i]->parent() == BasePreviewMenu)
      delete items[i];
  }
  for (QAction *item : BasePreviewMenu->actions()) SetCommandEnabled(item, true);
  // Must follow the loop above, which passes true for this item as well. The hook is tested before
  // it is called, so an unset hook and an empty name both pass false.
  if (QAction *index = FindMenuItem(u"BaseBrowseIndexFile"_s))
    SetCommandEnabled(index, MenuHooks.IndexFileName && !MenuHooks.IndexFileName().isEmpty());
  // Runs last, so the tail is built anew after the old one is gone and the loop above touches only
  // the five fixed entries.
  BuildBrowserMenu(BasePreviewMenu, 0);
}

void TKestline::BasePanelSwitchMenuPopup() {
  // Pairs each checkable item with the panel whose visibility it shows; the names must match those
  // in FixedDropDowns.
  const std::pair<const char *, QWidget *> marks[] = {{"BaseShowLeftPanel", LeftPanel},
                                                      {"BaseShowToolPanel", ToolPanel},
                                                      {"BaseShowQuickPreview", PreviewWholePanel}};
  // Reads the real state at opening, so panels shown or hidden by other means are marked
  // correctly. setChecked does not emit triggered, so no command runs. A panel inside a hidden
  // parent counts as not visible.
  for (const auto &[name, panel] : marks)
    if (QAction *item = FindMenuItem(Utf8(name)))
      item->setChecked(panel->isVisible());
}

void TKestline::ShowStandardToolBarClick() {
  // isHidden tells whether the bar itself was hidden, while isVisible is also false when a parent
  // is not shown. Toggling by isVisible could therefore not hide the bar before the window
  // appears.
  BaseToolBar->setVisible(BaseToolBar->isHidden());
}

void TKestline::ShowToolPaletteClick() {
  // Toggles ToolPalettePanel, not the ToolPaletteBar that holds the buttons.
  ToolPalettePanel->setVisible(ToolPalettePanel->isHidden());
}

void TKestline::ShowMultiHistoryClick() {
  MultiHistoryView->setVisible(MultiHistoryView->isHidden());
}

void TKestline::RefreshRelativeFilesClick() {
  // SmartView is refreshed before the file bar is updated.
  SmartView->Refresh(true);
  FileBar->update();
}

void TKestline::GlobalOutputClearClick() {
  GlobalOutput->Clear();
}
