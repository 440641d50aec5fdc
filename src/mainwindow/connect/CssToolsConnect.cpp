// The CSS tools in the main window: the class finder on the class page, the
// style loupe and the class and colour sensors in the tool panel, the CSS
// ladder above the editor, their tool bars, context menus and commands.
#include "mainwindow/connect/CssToolsConnect.h"

#include "checks/Search.h"
#include "css/ClassFinder.h"
#include "css/ClassFinderTree.h"
#include "css/ClassSensor.h"
#include "css/ColorSensor.h"
#include "css/CssLadder.h"
#include "css/SensorList.h"
#include "css/StyleLoupe.h"
#include "css/style/SelectorEditorForm.h"
#include "documents/AppInfoDocuments.h"
#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "documents/TSmartView.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/MainMenu.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "settings/EditorThemes.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/values/CommonClassDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The settings file behind what the tools remember: the visibility of the ladder, the view mode
// and automatic recheck of the class finder, and the view style of each sensor, every tool under
// its own section.
const QString IniName = u"Kestline.ini"_s;

// Double clicks on a sensor's list go to the sensor with the Shift state.
class TListMouseFilter : public QObject {
 public:
  // The parent owns the filter, so it goes together with the list it was made for.
  TListMouseFilter(QObject *parent, std::function<void(bool shift)> onDoubleClick)
      : QObject(parent), FOnDoubleClick(std::move(onDoubleClick)) {}
  bool eventFilter(QObject *, QEvent *event) override {
    // The type is checked before the cast, because a filter sees every kind of event of the
    // watched widget.
    if (event->type() == QEvent::MouseButtonDblClick) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton) {
        // Let the list select the row under the mouse first.
        QMetaObject::invokeMethod(
            this,
            [this, shift = bool(mouse->modifiers() & Qt::ShiftModifier)] { FOnDoubleClick(shift); },
            Qt::QueuedConnection);
      }
    }
    // The event is never swallowed: the list must still handle the double click, since the queued
    // call relies on the row being selected by then.
    return false;
  }

 private:
  // Called from the event loop after the double click has been handled. Qt drops the queued call
  // if the filter is destroyed first.
  std::function<void(bool)> FOnDoubleClick;
};

// The object name matters beyond this function: ConnectCommands registers the handlers under it.
// The bar owns the action.
QAction *AddButton(QToolBar *bar, const QString &name, const QString &caption, const QString &hint,
                   const QIcon &icon) {
  auto *action = new QAction(icon, caption, bar);
  action->setObjectName(name);
  // An empty hint falls back to the caption, as for SelelctCssFromLoupe. A button with an empty
  // caption needs a hint, or it would have no tooltip text of its own.
  action->setToolTip(hint.isEmpty() ? caption : hint);
  bar->addAction(action);
  return action;
}

// The menu owns the new action. The name serves as the key for connecting, as it does in
// AddButton.
QAction *AddItem(QMenu *menu, const QString &name, const QString &caption) {
  QAction *action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

}  // namespace

// Fills Host first, since every engine receives it, then builds each page before the engine that
// uses its menus and buttons. The handlers are not connected here but in ConnectCommands, a later
// step. The window's editor, themes, host and tool widgets must exist already.
TCssTools::TCssTools(TKestline &window) : Window(window) {
  Editor = std::make_unique<TNotePadMarkupEditor>(*window.Memo);
  Host.Documents = window.MarkupDocuments.get();
  Host.HtmlMethod = window.HtmlMethod.get();
  Host.Editor = Editor.get();
  Host.Owner = &window;
  // The third argument of the callback is dropped, as the window's OpenFile is given only the path
  // and the mode.
  Host.OpenFile = [this](const QString &path, int mode, bool) { Window.OpenFile(path, mode); };
  Host.MiniIcon = [this](int index) { return Window.MiniIcons.Icon(index); };
  Host.SmallIcon = [this](int index) { return Window.SmallIconList.Icon(index); };
  // Without a smart view no file counts as related.
  Host.IsRelatedFile = [this](const QString &path) {
    return Window.SmartView && Window.SmartView->IndexOfPath(path) != -1;
  };
  // Asks for the lock state first, so that a call while the files are already locked does nothing.
  Host.LockRelatedFiles = [this] {
    if (Window.SmartView && !Window.SmartView->IsLocked())
      Window.Host->LockRelativeFilesModeClick();
  };

  // In the start-up order of the engines: class finder, style loupe, class
  // sensor, colour sensor, then the ladder.
  BuildClassPage();
  // Takes ClassFinderMenu, which BuildClassPage has just created; the two calls cannot change
  // places.
  ClassFinder = std::make_unique<TClassFinder>(Host, Window.ClassFinderTreePanel,
                                               Window.ClassFinderSearchEdit, ClassFinderMenu);
  BuildStyleLoupePage();
  // The loupe gets the class finder by reference, so the finder has to be built before it and
  // released after it.
  StyleLoupe = std::make_unique<TStyleLoupe>(Host, *ClassFinder, Window.StyleLoupeTreeView);
  // These buttons come from BuildStyleLoupePage; the loupe updates their state itself in
  // UpdateButtons.
  StyleLoupe->GoEditOfLoupe = GoEditOfLoupe;
  StyleLoupe->SelelctCssFromLoupe = SelelctCssFromLoupe;
  StyleLoupe->SelectTagFromLoupe = SelectTagFromLoupe;
  StyleLoupe->ShowIdleHint();
  BuildSensorPages();
  ClassSensor = std::make_unique<TClassSensor>(Host, Window.ClassSensorListView);
  ClassSensor->AskNewName = [this](const TClassSensor::TItemInfo &item, QString &name) {
    return AskClassName(item, name);
  };
  ColorSensor = std::make_unique<TColorSensor>(Host, Window.ColorSensorListView);
  // Without the search tool these hooks are not set here. UpdateWaitingCommands tests them and
  // disables the commands that replace all occurrences when they are empty.
  if (Window.Search) {
    const auto replace = [this](const QString &search, const QString &replacement) {
      Window.Search->ShowReplaceDialog(search, replacement);
    };
    ClassSensor->ShowReplaceDialog = replace;
    ColorSensor->ShowReplaceDialog = replace;
  }
  // The dialog starts from the colour read out of the text. color is written only when the dialog
  // is confirmed; on cancel the result is false and color keeps its value.
  ColorSensor->PickColorFromText = [this](const QString &start, int &color) {
    return Window.PickColorFromText(&Window, start, color);
  };
  BuildLadder();

  // This hook and the next one capture this object, so the destructor has to clear them.
  Window.Host->OnRefreshClassFinder = [this] { RefreshClassFinderWhenShown(); };
  TagEnvironment().FillClassDialogTree = [this](QTreeWidget *tree, const QString &path, int kind,
                                                const QString &element) {
    ClassFinder->FillClassDialogTree(tree, path, QString(), kind, element);
  };
  // The earlier handler is copied before the assignment overwrites it, and is called first, so
  // that its work on a theme change is kept. It may be empty, hence the test.
  auto previous = Window.EditorThemes->ThemeActivated;
  Window.EditorThemes->ThemeActivated = [this, previous](const ThemeData &theme) {
    if (previous)
      previous(theme);
    ApplyEditorColors();
  };
  // The hook above runs only at the next theme change, so the current colours are applied once by
  // hand. StyleLoupe must exist by now.
  ApplyEditorColors();
}

// Saves the ladder's visibility, cuts the hooks that lead into this object, then releases the
// engines.
TCssTools::~TCssTools() {
  WriteWhileClosing([this] {
    // Written as 1 or 0 while the container can still be asked; BuildLadder reads it at the next
    // start.
    Settings().WriteIniInteger(IniName, u"CSSLADDER"_s, u"Visible"_s,
                               Window.CssLadderContainer->isVisible() ? 1 : 0);
  });
  // Cleared before the engines go, so that neither hook can reach a class finder that no longer
  // exists.
  TagEnvironment().FillClassDialogTree = nullptr;
  Window.Host->OnRefreshClassFinder = nullptr;
  // The reverse of the order of creation. It matters for StyleLoupe, which was given a reference
  // to ClassFinder and must go before it.
  CssLadder.reset();
  ColorSensor.reset();
  ClassSensor.reset();
  StyleLoupe.reset();
  ClassFinder.reset();
}

// Only the loupe takes the editor's background and text colours. Called at start and after each
// theme change.
void TCssTools::ApplyEditorColors() {
  const TNotePadOptions options = Window.Memo->Options();
  StyleLoupe->ApplyEditorColors(ColorToQColor(options.ColorBack), ColorToQColor(options.ColorFore));
}

// Creates the actions and menus of the class page without handlers; they get those in
// ConnectCommands.
void TCssTools::BuildClassPage() {
  QToolBar *bar = Window.ClassFinderToolBar;
  ChangeClassViewMode = AddButton(bar, u"ChangeClassViewMode"_s, u"表示スタイルの切替"_s, {},
                                  Window.MiniIcons.Icon(40));
  ClassFinderViewMode = new QMenu(&Window);
  ClassFinderViewMode->setObjectName(u"ClassFinderViewMode"_s);
  ClassFlatView = AddItem(ClassFinderViewMode, u"ClassFlatView"_s, u"オリジナルモード(&L)"_s);
  ClassTreeView = AddItem(ClassFinderViewMode, u"ClassTreeView"_s, u"スマートモード(&E)"_s);
  // The two items are in no action group, so nothing unchecks one when the other is checked;
  // ClassFinderViewModePopup sets both marks from the stored mode.
  for (QAction *item : {ClassFlatView, ClassTreeView}) item->setCheckable(true);
  ClassFinderViewMode->addSeparator();
  ClassFinderExpand = AddItem(ClassFinderViewMode, u"ClassFinderExpand"_s, u"全て展開する(&F)"_s);
  ClassFinderCollapse = AddItem(ClassFinderViewMode, u"ClassFinderCollapse"_s, u"全て閉じる(&C)"_s);
  ChangeClassViewMode->setMenu(ClassFinderViewMode);
  // Splits the button: a click on it switches the mode, the arrow beside it opens the menu.
  if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(ChangeClassViewMode)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
  // Starts disabled. Its handler comes from the window's own MenuCommands table under the same
  // object name, not from this class.
  AddButton(bar, u"ColorCaretPositionSelectors"_s, QString(), u"キャレット位置情報連携で絞り込む"_s,
            Window.MiniIcons.Icon(62))
      ->setEnabled(false);
  Window.ClassFinderSearchEdit->setPlaceholderText(u"セレクターを検索"_s);
  Window.ClassFinderSearchEdit->setClearButtonEnabled(true);

  ClassFinderMenu = new QMenu(&Window);
  ClassFinderMenu->setObjectName(u"ClassFinderMenu"_s);
  EditSelector = AddItem(ClassFinderMenu, u"EditSelector"_s, u"インラインエディターで編集(&E)"_s);
  EditSelector->setShortcut(QKeySequence(u"Ctrl+E"_s));
  // The menu shows the keys; the tree takes them while it has the focus.
  EditSelector->setShortcutContext(Qt::WidgetShortcut);
  ClassJump = AddItem(ClassFinderMenu, u"ClassJump"_s, u"定義箇所に移動(&J)"_s);
  CopySelector = AddItem(ClassFinderMenu, u"CopySelector"_s, u"全体コピー(&A)"_s);
  // The object names of these two items cross with their captions: CopyName copies only the values
  // and CopyBody the selector's name. ConnectCommands follows the captions, so CopyName runs
  // CopyBodyClick and CopyBody runs CopyNameClick.
  CopyName = AddItem(ClassFinderMenu, u"CopyName"_s, u"設定値のみコピー(&C)"_s);
  CopyBody = AddItem(ClassFinderMenu, u"CopyBody"_s, u"セレクター名称をコピー(&B)"_s);
  ClassFinderMenu->addSeparator();
  RefreshClassFinder = AddItem(ClassFinderMenu, u"RefreshClassFinder"_s, u"最新の情報に更新(&R)"_s);
  RefreshClassFinder->setShortcut(QKeySequence(Qt::Key_F5));
  // As for Ctrl+E above: with the default context of an action, F5 would work in the whole window.
  RefreshClassFinder->setShortcutContext(Qt::WidgetShortcut);
}

// Must run before the loupe is given its buttons, which are created here.
void TCssTools::BuildStyleLoupePage() {
  QToolBar *bar = Window.StyleLoupeToolBar;
  // Three of the buttons have a caption to show beside the icon; the refresh button has none and
  // shows its icon alone.
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  RefreshStyleLoupe = AddButton(bar, u"RefreshStyleLoupe"_s, QString(),
                                u"現在のキャレット位置でルーペ実行"_s, Window.MiniIcons.Icon(47));
  GoEditOfLoupe = AddButton(bar, u"GoEditOfLoupe"_s, u"編集する"_s, u"内容を変更する"_s,
                            Window.MiniIcons.Icon(40));
  SelelctCssFromLoupe = AddButton(bar, u"SelelctCssFromLoupe"_s, u"CSSの定義先に移動する"_s, {},
                                  Window.MiniIcons.Icon(5));
  SelectTagFromLoupe =
      AddButton(bar, u"SelectTagFromLoupe"_s, u"タグを選択する"_s, {}, Window.MiniIcons.Icon(62));
}

// Builds the same set for both sensors: a refresh and a modify button, and a context menu that
// repeats them among further commands. A button and the menu item that repeats it later get the
// same handler.
void TCssTools::BuildSensorPages() {
  QToolBar *classBar = Window.ClassSensorToolBar;
  RunClassSensor = AddButton(classBar, u"RunClassSensor"_s, QString(), u"最新の情報に更新"_s,
                             Window.MiniIcons.Icon(47));
  ModifyClassSensor = AddButton(classBar, u"ModifyClassSensor"_s, QString(), u"修正/選択"_s,
                                Window.MiniIcons.Icon(40));
  // Child of the window, which frees it; this class only keeps the pointer.
  ClassSensorMenu = new QMenu(&Window);
  ClassSensorMenu->setObjectName(u"ClassSensorMenu"_s);
  ClassSensorRefresh = AddItem(ClassSensorMenu, u"ClassSensorRefresh"_s, u"最新の情報に更新(&R)"_s);
  ClassSensorMenu->addSeparator();
  CopySelectorName = AddItem(ClassSensorMenu, u"CopySelectorName"_s, u"コピー(&C)"_s);
  OpenSelectorFile = AddItem(ClassSensorMenu, u"OpenSelectorFile"_s, u"定義先(&O)"_s);
  ClassSensorModify = AddItem(ClassSensorMenu, u"ClassSensorModify"_s, u"修正(&M)"_s);
  ReplaceModifyItem3 =
      AddItem(ClassSensorMenu, u"ReplaceModifyItem3"_s, u"この項目を一括修正(&A)"_s);
  ClassSensorMenu->addSeparator();
  ClassSensorDetail = AddItem(ClassSensorMenu, u"ClassSensorDetail"_s, u"詳細表示(&D)"_s);
  ClassSensorSimple = AddItem(ClassSensorMenu, u"ClassSensorSimple"_s, u"簡易表示(&S)"_s);

  QToolBar *colorBar = Window.ColorSensorToolBar;
  RunColorSensor = AddButton(colorBar, u"RunColorSensor"_s, QString(), u"最新の情報に更新"_s,
                             Window.MiniIcons.Icon(47));
  ModifyColorSensor = AddButton(colorBar, u"ModifyColorSensor"_s, QString(), u"修正/選択"_s,
                                Window.MiniIcons.Icon(40));
  ColorSensorMenu = new QMenu(&Window);
  ColorSensorMenu->setObjectName(u"ColorSensorMenu"_s);
  ColorSensorRefresh = AddItem(ColorSensorMenu, u"ColorSensorRefresh"_s, u"最新の情報に更新(&R)"_s);
  ColorSensorMenu->addSeparator();
  ColorSensorSelect = AddItem(ColorSensorMenu, u"ColorSensorSelect"_s, u"項目を選択(&S)"_s);
  CopyColorCode = AddItem(ColorSensorMenu, u"CopyColorCode"_s, u"項目をコピー(&C)"_s);
  // Its handler is connected by TKestline::ConnectColorCommands, with the other colour commands.
  AddColorToFavoriteColor =
      AddItem(ColorSensorMenu, u"AddColorToFavoriteColor"_s, u"お気に入りの色に登録(&F)"_s);
  ColorSensorModify = AddItem(ColorSensorMenu, u"ColorSensorModify"_s, u"修正(&M)"_s);
  ColorSensorModifyAll =
      AddItem(ColorSensorMenu, u"ColorSensorModifyAll"_s, u"この項目を一括修正(&A)"_s);
  ColorSensorMenu->addSeparator();
  ColorSensorDetail = AddItem(ColorSensorMenu, u"ColorSensorDetail"_s, u"詳細表示(&D)"_s);
  ColorSensorSimple = AddItem(ColorSensorMenu, u"ColorSensorSimple"_s, u"簡易表示(&S)"_s);
  // The check marks only mirror the view style of the list; the popup handlers set them at each
  // opening.
  for (QAction *item : {ClassSensorDetail, ClassSensorSimple, ColorSensorDetail, ColorSensorSimple})
    item->setCheckable(true);
  // Needed for the customContextMenuRequested connections made in ConnectCommands; Qt does not
  // emit that signal under the default policy.
  for (QTreeWidget *list : {Window.ClassSensorListView, Window.ColorSensorListView})
    list->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TCssTools::BuildLadder() {
  // The container's layout must be a QHBoxLayout: the cast gives null for another kind, and the
  // result is used without a test.
  auto *layout = qobject_cast<QHBoxLayout *>(Window.CssLadderContainer->layout());
  CssLadderOptionPanel = new QLabel(u"  階層:"_s, Window.CssLadderContainer);
  CssLadderOptionPanel->setObjectName(u"CssLadderOptionPanel"_s);
  // Caption on the left, the ladder in the middle, its refresh button right.
  layout->removeWidget(Window.CssLadderOptionBar2);
  layout->insertWidget(0, CssLadderOptionPanel);
  layout->addWidget(Window.CssLadderOptionBar2);
  RefreshCssLadder = AddButton(Window.CssLadderOptionBar2, u"RefreshCssLadder"_s, QString(),
                               u"キャレット位置情報を更新"_s, Window.MiniIcons.Icon(62));
  Window.CssLadderScroller->setWidgetResizable(true);
  Window.CssLadderScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CssLadder = std::make_unique<TCssLadder>(Window.CssLadderScroller, Window.CssLadderContainer,
                                           Editor.get());
  // The scroll area takes ownership of the bar, as Qt does for any widget set this way.
  Window.CssLadderScroller->setWidget(CssLadder->Bar);
  // The shortcut is looked up at each call, so a changed key shows up without further work. F1 is
  // named only when the menu item does not exist; an item without a shortcut gives an empty text.
  CssLadder->RefreshShortcutText = [this] {
    const QAction *item = Window.FindMenuItem(u"RefreshCssLadderByMenu"_s);
    return item ? item->shortcut().toString(QKeySequence::NativeText) : u"F1"_s;
  };
  // The default of 0 keeps the ladder hidden until a stored value says otherwise.
  Window.CssLadderContainer->setVisible(
      Settings().ReadIniInteger(IniName, u"CSSLADDER"_s, u"Visible"_s, 0) != 0);
}

// The second step after the constructor: ties the actions to their handlers, fills the popups'
// states at opening and takes the mouse on the lists. It relies on the actions that the Build
// methods created.
void TCssTools::ConnectCommands() {
  // Every item and button goes through the window's command table, which
  // enables it together with its handler.
  const auto on = [this](QAction *action, void (TCssTools::*handler)()) {
    // The action is passed by its object name, not by pointer, so a name that occurs twice in the
    // window could connect the wrong item; CopyName below is such a case.
    Window.ConnectMenuItem(action->objectName(), [this, handler] { (this->*handler)(); });
  };
  Window.ConnectMenuItem(u"ExecuteStyleLoupe"_s, [this] { ExecuteStyleLoupeClick(); });
  Window.ConnectMenuItem(u"RefreshCssLadderByMenu"_s, [this] { RefreshCssLadderClick(); });
  Window.ConnectMenuItem(u"ShowStyleLoupe"_s, [this] { ShowStyleLoupeClick(); });
  on(RefreshStyleLoupe, &TCssTools::ExecuteStyleLoupeClick);
  on(RefreshCssLadder, &TCssTools::RefreshCssLadderClick);
  on(ChangeClassViewMode, &TCssTools::ChangeClassViewModeClick);
  on(ClassFinderExpand, &TCssTools::ClassFinderExpandClick);
  on(ClassFinderCollapse, &TCssTools::ClassFinderCollapseClick);
  on(SelelctCssFromLoupe, &TCssTools::SelelctCssFromLoupeClick);
  on(SelectTagFromLoupe, &TCssTools::SelectTagFromLoupeClick);
  on(RunClassSensor, &TCssTools::RunClassSensorClick);
  on(ClassSensorRefresh, &TCssTools::RunClassSensorClick);
  on(ModifyClassSensor, &TCssTools::ModifyClassSensorClick);
  on(ClassSensorModify, &TCssTools::ModifyClassSensorClick);
  on(OpenSelectorFile, &TCssTools::OpenSelectorFileClick);
  on(CopySelectorName, &TCssTools::CopySelectorNameClick);
  on(ClassSensorDetail, &TCssTools::ClassSensorDetailClick);
  on(ClassSensorSimple, &TCssTools::ClassSensorSimpleClick);
  on(RunColorSensor, &TCssTools::RunColorSensorClick);
  on(ColorSensorRefresh, &TCssTools::RunColorSensorClick);
  on(ColorSensorSelect, &TCssTools::ColorSensorSelectClick);
  on(CopyColorCode, &TCssTools::CopyColorCodeClick);
  on(ColorSensorDetail, &TCssTools::ColorSensorDetailClick);
  on(ColorSensorSimple, &TCssTools::ColorSensorSimpleClick);
  on(ClassJump, &TCssTools::ClassJumpClick);
  on(CopySelector, &TCssTools::CopySelectorClick);
  // The picture browser has an item of the same name: the window's command
  // table would find that one, so this item is connected on its own.
  QObject::connect(CopyName, &QAction::triggered, &Window, [this] { CopyBodyClick(); });
  // ConnectMenuItem was passed over for this item, so it is marked by hand. Enable asks HasHandler
  // and would otherwise keep it disabled.
  MarkHandled(CopyName);
  on(CopyBody, &TCssTools::CopyNameClick);
  on(RefreshClassFinder, &TCssTools::RefreshClassFinderClick);
  for (QAction *item : {ClassFlatView, ClassTreeView})
    Window.ConnectMenuItem(item->objectName(), [this, item] { ClassTreeViewClick(item); });
  // The tags are the ViewMode values themselves: ClassTreeViewClick writes the tag of the clicked
  // item to the settings, 0 for the flat view and 1 for the smart one.
  SetComponentTag(ClassFlatView, 0);
  SetComponentTag(ClassTreeView, 1);

  // aboutToShow comes before the menu is drawn, so the states set in these handlers are current
  // when the user sees it.
  QObject::connect(ClassFinderMenu, &QMenu::aboutToShow, &Window,
                   [this] { ClassFinderMenuPopup(); });
  QObject::connect(ClassFinderViewMode, &QMenu::aboutToShow, &Window,
                   [this] { ClassFinderViewModePopup(); });
  QObject::connect(ClassSensorMenu, &QMenu::aboutToShow, &Window,
                   [this] { ClassSensorMenuPopup(); });
  QObject::connect(ColorSensorMenu, &QMenu::aboutToShow, &Window,
                   [this] { ColorSensorMenuPopup(); });
  QObject::connect(
      Window.ClassSensorListView, &QWidget::customContextMenuRequested, &Window,
      [this](const QPoint &at) {
        // Scroll areas report the point in the coordinates of their viewport, so it is mapped from
        // there and not from the list, whose header and frame would shift it.
        ClassSensorMenu->popup(Window.ClassSensorListView->viewport()->mapToGlobal(at));
      });
  QObject::connect(
      Window.ColorSensorListView, &QWidget::customContextMenuRequested, &Window,
      [this](const QPoint &at) {
        ColorSensorMenu->popup(Window.ColorSensorListView->viewport()->mapToGlobal(at));
      });
  // The filter sits on the viewport because that is the widget of an item view that receives the
  // mouse. The list is its parent and frees it.
  Window.ClassSensorListView->viewport()->installEventFilter(
      new TListMouseFilter(Window.ClassSensorListView,
                           [this](bool shift) { ClassSensor->ListViewMouseDown(true, shift); }));
  // The colour sensor makes no use of Shift, so the state is dropped.
  Window.ColorSensorListView->viewport()->installEventFilter(new TListMouseFilter(
      Window.ColorSensorListView, [this](bool) { ColorSensor->ListViewMouseDown(true); }));
  QObject::connect(Window.LeftSplitter, &QSplitter::splitterMoved, &Window,
                   [this] { LeftSplitterMoved(); });
  // Leads the page's events to eventFilter, which watches for resizing and showing.
  Window.CssPage->installEventFilter(this);
  Host.OpenSelectorEditor = [this](const QString &callerTag, const QString &sheet,
                                   const TSelectorNodeInfo &info, int start, int length) {
    OpenSelectorEditor(callerTag, sheet, info, start, length);
  };
  // The colour dialog, the favourite colours and the replace dialog come
  // with their own tools; until then their commands wait.
  UpdateWaitingCommands();
  CssLadder->Refresh();
}

// The inline editor on one rule; it frees itself when it closes and then
// refreshes the tool that opened it.
void TCssTools::OpenSelectorEditor(const QString &callerTag, const QString &sheet,
                                   const TSelectorNodeInfo &info, int start, int length) {
  TSelectorEditorForm::THost host;
  host.AppInfo = Window.AppInfo.get();
  host.MainEditor = Window.Memo;
  host.HtmlMethod = Window.HtmlMethod.get();
  host.InspectorFolder = Window.AppInfo->InspectorFolder;
  // The tag says which tool opened the editor, and only that one is refreshed; an unknown tag does
  // nothing.
  host.RefreshOpener = [this](const QString &tag) {
    if (tag == QLatin1String("StyleLoupe")) {
      // The loupe works from the caret, so the selection start is first put back on the tag it
      // examined. The class finder is refreshed before the loupe, which was built on it.
      Window.Memo->SetSelectionStart(StyleLoupe->TagStart);
      ClassFinder->Refresh();
      StyleLoupe->ExecuteAtCaret();
    } else if (tag == QLatin1String("ClassFinder")) {
      ClassFinder->Refresh();
    }
  };
  host.RepaintFileBar = [this] {
    if (Window.FileBar)
      Window.FileBar->update();
  };
  auto *form = new TSelectorEditorForm(&Window, std::move(host));
  // start counts from 1 while mid counts from 0. With start 5 and length 3 the rule is the
  // characters at indexes 4 to 6. RuleStart below keeps the count from 1.
  form->LoadRule(sheet.mid(start - 1, length));
  form->CallerTag = callerTag;
  form->SheetText = sheet;
  form->NodeInfo = info;
  form->RuleStart = start;
  form->RuleLength = length;
  form->show();
  form->activateWindow();
}

// Watches the class page without consuming anything: returning false lets the page handle each
// event as usual.
bool TCssTools::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Window.CssPage && event->type() == QEvent::Resize)
    Window.CssPageResize();
  // Qt already reports the page as visible when it sends Show, so the call clears the mark and
  // rebuilds the tree instead of putting it off again.
  if (watched == Window.CssPage && event->type() == QEvent::Show && ClassFinderStale)
    RefreshClassFinderWhenShown();
  return false;
}

// Connects the commands that depend on a hook or on the class finder's ability to edit, and
// disables those whose condition does not hold. The engines must exist, since their hooks are
// tested.
void TCssTools::UpdateWaitingCommands() {
  const bool pick = bool(ColorSensor->PickColorFromText);
  const std::pair<QAction *, bool> waiting[] = {
      {ModifyColorSensor, pick},
      {ColorSensorModify, pick},
      {ColorSensorModifyAll, pick && bool(ColorSensor->ShowReplaceDialog)},
      {ReplaceModifyItem3, bool(ClassSensor->ShowReplaceDialog)},
      {EditSelector, ClassFinder->CanEdit()},
      {GoEditOfLoupe, ClassFinder->CanEdit()},
  };
  // Every action listed in waiting needs an entry here: at() throws for a missing key.
  const std::map<QAction *, void (TCssTools::*)()> handlers = {
      {ModifyColorSensor, &TCssTools::ModifyColorSensorClick},
      {ColorSensorModify, &TCssTools::ModifyColorSensorClick},
      {ColorSensorModifyAll, &TCssTools::ColorSensorModifyAllClick},
      {ReplaceModifyItem3, &TCssTools::ReplaceModifyItem3Click},
      {EditSelector, &TCssTools::EditSelectorClick},
      {GoEditOfLoupe, &TCssTools::GoEditOfLoupeClick},
  };
  for (const auto &[action, available] : waiting)
    if (available) {
      const auto handler = handlers.at(action);
      Window.ConnectMenuItem(action->objectName(), [this, handler] { (this->*handler)(); });
    } else {
      action->setEnabled(false);
    }
  // Comes last because the loop has just changed GoEditOfLoupe, one of the loupe's own buttons.
  StyleLoupe->UpdateButtons();
}

// A popup enables an entry only while a handler stands behind it.
void TCssTools::Enable(QAction *action, bool enabled) {
  action->setEnabled(enabled && Window.HasHandler(action));
}

// Brings a sheet of the tool panel into view, opening the panel and the splitter if they were
// hidden. The button states are updated last, after the visibility and the page have changed.
void TCssTools::ShowToolSheet(QWidget *sheet) {
  Window.ToolPanel->setVisible(true);
  Window.BottomSplitter->setVisible(true);
  Window.ToolPageControl->setCurrentWidget(sheet);
  Window.UpdateToolButtonStates();
}

void TCssTools::ShowStyleLoupeClick() {
  ShowToolSheet(Window.SheetStyleLoupe);
}

// Unlike ShowStyleLoupeClick this also runs the loupe, and it checks the menu item by hand because
// the command may come from the tool bar or another item.
void TCssTools::ExecuteStyleLoupeClick() {
  ShowToolSheet(Window.SheetStyleLoupe);
  if (QAction *item = Window.FindMenuItem(u"ShowStyleLoupe"_s))
    item->setChecked(true);
  StyleLoupe->ExecuteAtCaret();
}

void TCssTools::RefreshCssLadderClick() {
  // Calls the show command only while the ladder is hidden, so a refresh of a visible ladder
  // leaves its visibility alone.
  if (!Window.CssLadderContainer->isVisible())
    Window.ShowCssLadderClick();
  CssLadder->Refresh();
  // Read after the refresh, so that the class finder gets the chain for the present caret position
  // and not the previous one.
  ClassFinder->TakeLadderNames(CssLadder->Chain);
}

// Opening or saving a large page reads all its sheets: while nobody sees the
// class page, the tree is rebuilt when the page shows again.
void TCssTools::RefreshClassFinderWhenShown() {
  // The mark stays set while the page is hidden; eventFilter calls this method again when the page
  // is shown.
  ClassFinderStale = !Window.CssPage->isVisible();
  if (!ClassFinderStale)
    ClassFinder->Refresh();
}

void TCssTools::RefreshClassFinderClick() {
  ClassFinder->Refresh();
}

// Rechecks the tree when a tab is opened again, but only while the class page is the visible one,
// no replace is running and AutoRecheckOnChange is switched on. That setting defaults to 0, so
// nothing happens until it is stored.
void TCssTools::ReopenedTab() {
  if (Window.LeftPanel->isVisible() && !Window.InReplace() &&
      Window.LeftPanel->currentWidget() == Window.CssPage &&
      Settings().ReadIniInteger(IniName, u"CLASSFINDER"_s, u"AutoRecheckOnChange"_s, 0) != 0)
    ClassFinder->Refresh();
}

void TCssTools::ChangeClassViewModeClick() {
  const int mode = Settings().ReadIniInteger(IniName, u"CLASSFINDER"_s, u"ViewMode"_s, 1);
  // 1 - mode swaps 0 and 1: with nothing stored the mode reads as 1, and the first click writes 0.
  // Any other stored value is left as it is, and only the refresh runs.
  if (mode == 0 || mode == 1)
    Settings().WriteIniInteger(IniName, u"CLASSFINDER"_s, u"ViewMode"_s, 1 - mode);
  ClassFinder->Refresh();
}

void TCssTools::ClassFinderViewModePopup() {
  // Any value but 0 shows as the smart view, the same default as in ChangeClassViewModeClick.
  const bool smart = Settings().ReadIniInteger(IniName, u"CLASSFINDER"_s, u"ViewMode"_s, 1) != 0;
  ClassTreeView->setChecked(smart);
  ClassFlatView->setChecked(!smart);
}

void TCssTools::ClassTreeViewClick(QAction *item) {
  // The tag was set in ConnectCommands. Choosing the view that is already active writes the same
  // value again and still refreshes.
  Settings().WriteIniInteger(IniName, u"CLASSFINDER"_s, u"ViewMode"_s, ComponentTag(item));
  ClassFinder->Refresh();
}

void TCssTools::ClassFinderExpandClick() {
  ClassFinder->ExpandAll();
}

void TCssTools::ClassFinderCollapseClick() {
  ClassFinder->CollapseToRoots();
}

void TCssTools::ClassFinderMenuPopup() {
  // All entries here act on a selected definition; editing also needs the class finder to be able
  // to edit.
  const bool definition = ClassFinder->IsDefinitionSelected();
  Enable(EditSelector, definition && ClassFinder->CanEdit());
  for (QAction *item : {CopyName, CopyBody, CopySelector, ClassJump}) Enable(item, definition);
}

void TCssTools::EditSelectorClick() {
  ClassFinder->EditSelected();
}

void TCssTools::ClassJumpClick() {
  ClassFinder->JumpToSelected();
}

void TCssTools::CopySelectorClick() {
  ClassFinder->CopySelector();
}

// Run by the item named CopyName, whose caption promises the values only.
void TCssTools::CopyBodyClick() {
  ClassFinder->CopyBody();
}

void TCssTools::CopyNameClick() {
  ClassFinder->CopyName();
}

void TCssTools::LeftSplitterMoved() {
  // A new width concerns the tree only while its page is the current one in the left panel.
  if (Window.LeftPanel->currentWidget() == Window.CssPage)
    ClassFinder->InvalidateTree();
}

void TCssTools::GoEditOfLoupeClick() {
  StyleLoupe->EditSelected();
}

void TCssTools::SelectTagFromLoupeClick() {
  StyleLoupe->SelectTag();
}

void TCssTools::SelelctCssFromLoupeClick() {
  QTreeWidgetItem *item = Window.StyleLoupeTreeView->currentItem();
  // In Qt the current row need not be selected, so both are asked for; a row without node info
  // leads nowhere.
  if (const TSelectorNodeInfo *info = NodeInfo(item); info && item->isSelected())
    StyleLoupe->JumpToDefinition(info);
}

// Asks for a new class or ID name for a sensor entry. The result is true only if a name came back,
// but name is overwritten in either case, also with an empty text.
bool TCssTools::AskClassName(const TClassSensor::TItemInfo &item, QString &name) {
  TCommonClassDlgForm form(&Window);
  // Compared in upper case, so "class" and "Class" both count; every other attribute is treated as
  // an ID.
  const bool isClass = item.Attribute.toUpper() == u"CLASS"_s;
  form.DlgExplanation = isClass ? u"CLASSを選択してください。"_s : u"IDを選択してください。"_s;
  form.DlgTitle = (isClass ? u"CLASSの修正 - "_s : u"IDの修正 - "_s) + item.Name;
  form.DlgValue = item.Name;
  form.DocumentPath = Window.AppInfo->GetActiveFileName();
  form.SetSelectorKind(isClass ? 1 : 0);
  Window.PlaceDialogAtCaret(&form, &Window);
  // The exit code is not looked at: an empty DlgResult alone stands for no choice.
  form.exec();
  name = form.DlgResult;
  return !name.isEmpty();
}

void TCssTools::RunClassSensorClick() {
  ClassSensor->Run();
}

void TCssTools::ModifyClassSensorClick() {
  ClassSensor->Modify();
}

void TCssTools::ReplaceModifyItem3Click() {
  ClassSensor->ModifyAll();
}

void TCssTools::OpenSelectorFileClick() {
  ClassSensor->OpenSelectorFile();
}

void TCssTools::CopySelectorNameClick() {
  // Copies the first column of the current row; without a current row the clipboard keeps its
  // content.
  if (const QTreeWidgetItem *row = Window.ClassSensorListView->currentItem())
    QApplication::clipboard()->setText(row->text(0));
}

// Switches the list and remembers the choice as "1" for the detailed and "0" for the simple view.
// The section keeps the two sensors apart.
void TCssTools::SetViewStyle(QTreeWidget *list, const QString &section, bool report) {
  SensorList::SetReportView(list, report);
  Settings().WriteIniString(IniName, section, u"ViewStyle"_s, report ? u"1"_s : u"0"_s);
}

void TCssTools::ClassSensorDetailClick() {
  SetViewStyle(Window.ClassSensorListView, u"CLASSSENSOR"_s, true);
}

void TCssTools::ClassSensorSimpleClick() {
  SetViewStyle(Window.ClassSensorListView, u"CLASSSENSOR"_s, false);
}

void TCssTools::ClassSensorMenuPopup() {
  const std::optional<TClassSensor::TItemInfo> item = ClassSensor->SelectedItem();
  // A row whose Result is 4 counts as no value, so the four commands below are disabled for it
  // just as they are without a selection.
  const bool value = item && item->Result != 4;
  Enable(CopySelectorName, value);
  Enable(ClassSensorModify, value);
  Enable(ReplaceModifyItem3, value && bool(ClassSensor->ShowReplaceDialog));
  // value comes first because item may be empty and must not be read then. The file is also looked
  // up on disk, so an entry whose file is gone cannot be opened.
  Enable(OpenSelectorFile, value && item->ImageIndex == 14 && NativePath::Stat(item->FilePath).IsFile);
  const bool report = SensorList::IsReportView(Window.ClassSensorListView);
  ClassSensorDetail->setChecked(report);
  ClassSensorSimple->setChecked(!report);
}

void TCssTools::RunColorSensorClick() {
  // A refresh the user asks for always scans, whatever AutoRecheck says.
  ColorSensor->Run(true);
}

void TCssTools::ModifyColorSensorClick() {
  ColorSensor->Modify();
}

void TCssTools::ColorSensorModifyAllClick() {
  ColorSensor->ModifyAll();
}

void TCssTools::ColorSensorSelectClick() {
  ColorSensor->SelectOccurrence();
}

void TCssTools::CopyColorCodeClick() {
  if (const QTreeWidgetItem *row = Window.ColorSensorListView->currentItem())
    QApplication::clipboard()->setText(row->text(0));
}

void TCssTools::ColorSensorDetailClick() {
  SetViewStyle(Window.ColorSensorListView, u"COLORSENSOR"_s, true);
}

void TCssTools::ColorSensorSimpleClick() {
  SetViewStyle(Window.ColorSensorListView, u"COLORSENSOR"_s, false);
}

void TCssTools::ColorSensorMenuPopup() {
  // No selected row disables all four commands. Modifying also needs the colour dialog's hook, and
  // modifying all needs the replace dialog's hook as well, the same conditions as in
  // UpdateWaitingCommands.
  const bool value = ColorSensor->SelectedItem() != nullptr;
  Enable(ColorSensorSelect, value);
  Enable(ColorSensorModify, value && bool(ColorSensor->PickColorFromText));
  Enable(ColorSensorModifyAll,
         value && bool(ColorSensor->PickColorFromText) && bool(ColorSensor->ShowReplaceDialog));
  // Any selected row will do here; whether its text reads as a colour is tested by
  // AddColorToFavoriteColorClick.
  Enable(AddColorToFavoriteColor, value);
  const bool report = SensorList::IsReportView(Window.ColorSensorListView);
  ColorSensorDetail->setChecked(report);
  ColorSensorSimple->setChecked(!report);
}

// The first of two steps: the tools are built here, and ConnectCssToolCommands ties their commands
// later.
void TKestline::ConnectCssTools() {
  CssTools = std::make_unique<TCssTools>(*this);
}

void TKestline::ConnectCssToolCommands() {
  // Does nothing when the tools were not built.
  if (CssTools)
    CssTools->ConnectCommands();
}
