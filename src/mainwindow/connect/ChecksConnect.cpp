// Document checks and search: find and replace in the active document, the
// repeat commands, the quick search box and go to line.
#include "mainwindow/frame/TKestline.h"

#include "checks/ClipDetailForm.h"
#include "checks/FileSearchForm.h"
#include "checks/HtmlValidationDetailForm.h"
#include "checks/HtmlValidationSensor.h"
#include "checks/LinkSensor.h"
#include "checks/MultiHistory.h"
#include "checks/Outline.h"
#include "checks/Search.h"
#include "checks/SearchForms.h"
#include "checks/SearchSensor.h"
#include "documents/TAppInfo.h"
#include "documents/TFileControl.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/connect/FileSelectorConnect.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "tags/values/CommonPathDialogs.h"
#include "tags/values/CommonValueDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QKeySequence>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Both numbers are indexes into SmallIconList and are shared by the check pages' tool bars; the
// outline's refresh button uses this one too.
constexpr int RunCheckIcon = 140;
constexpr int SelectItemIcon = 141;

// A button of a check page's tool bar; disabled until a handler connects it.
QAction *AddPageButton(QToolBar *bar, const char *name, const QString &hint, const QIcon &icon) {
  auto *button = bar->addAction(icon, hint);
  // The object name is how ConnectCheckCommands reaches the button later, so it must match the
  // name in the table there.
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setEnabled(false);
  return button;
}

// Works like AddPageButton for a context menu. The returned item lets the caller add a key or make
// it checkable.
QAction *AddMenuItem(QMenu *menu, const char *name, const QString &caption) {
  QAction *item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  item->setEnabled(false);
  return item;
}

// A list's own keys, shown beside its menu's entries: pressed in the list,
// they run the entry on the selected row when the menu would enable it, ahead
// of the window's commands on the same keys.
class TListKeys : public QObject {
 public:
  // The list becomes the parent and so owns this object, which is why the caller can create it
  // without keeping a pointer. The enable function is the one that refreshes the menu before it
  // opens.
  TListKeys(QWidget *list, QMenu *menu, std::function<void()> enable)
      : QObject(list), FMenu(menu), FEnable(std::move(enable)) {
    list->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    // Qt sends ShortcutOverride to the focused widget before it looks for shortcuts. Accepting it
    // makes Qt deliver the key as an ordinary KeyPress instead, so Ctrl+O in the link list arrives
    // here twice: first as the probe, then as the press that runs the entry.
    const bool probe = event->type() == QEvent::ShortcutOverride;
    if (!probe && event->type() != QEvent::KeyPress)
      return false;
    QAction *item = ItemOf(*static_cast<QKeyEvent *>(event));
    // Keys that belong to no entry pass through, so the list keeps its own navigation.
    if (!item)
      return false;
    if (probe) {
      event->accept();
      return true;
    }
    // The entries' enabled state is otherwise refreshed only when the menu opens, so it may belong
    // to another row, or never have been set, when a key is pressed.
    FEnable();
    if (item->isEnabled())
      item->trigger();
    // The key is consumed even when its entry is disabled, so it does not go on to do something
    // else.
    return true;
  }

 private:
  QAction *ItemOf(const QKeyEvent &key) const {
    // The comparison includes the modifiers, so Ctrl+O and Ctrl+Shift+O find different entries.
    // Entries without a key are skipped.
    const QKeySequence pressed(key.keyCombination());
    for (QAction *item : FMenu->actions())
      if (!item->shortcut().isEmpty() && item->shortcut() == pressed)
        return item;
    return nullptr;
  }

  QMenu *FMenu;
  std::function<void()> FEnable;
};

// Gives a menu entry its key, shown in the menu; the key itself is the
// list's, through TListKeys.
void SetListKey(QAction *item, const QKeySequence &key) {
  item->setShortcut(key);
  // The narrow context keeps the entry from competing with a window command on the same key; with
  // the default window context Qt would find the shortcut ambiguous and run neither.
  item->setShortcutContext(Qt::WidgetShortcut);
}

// The list's context menu opens on a right click over it.
void AttachContextMenu(QAbstractItemView *list, QMenu *menu) {
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // The point arrives in the coordinates of the viewport, not of the list's frame, so it is mapped
  // from there. With the menu as context object the connection ends when the menu is destroyed.
  QObject::connect(list, &QWidget::customContextMenuRequested, menu, [list, menu](QPoint at) {
    menu->popup(list->viewport()->mapToGlobal(at));
  });
}

// Rows of a result list act on the document they were found in, which is
// made active first, whichever tab is active when they are used; saved under
// another name it is still that document.
void TieToDocuments(TResultOrigin &origin, TKestline &window) {
  // Both callbacks hold the window by reference, so the origin must not be used after the window
  // is gone. An empty key means that no tab is active.
  origin.ActiveDocument = [&window] {
    const TTabItem *tab = window.AppInfo->GetActiveTab();
    return tab ? tab->DocumentKey : QString();
  };
  origin.ActivateDocument = [&window](const QString &key) {
    const TTabItem *tab = window.AppInfo->FindTabByDocumentKey(key);
    // The document's tab has been closed: the caller learns from false that its rows have nothing
    // to act on.
    if (!tab)
      return false;
    // The id is copied first so that the check after OpenFile does not depend on the tab pointer
    // still being valid. Success is judged by which tab is active afterwards, not by the call
    // itself.
    const QString id = tab->Id;
    window.AppInfo->OpenFile(id, omOpenOrActivate, 0, true);
    return window.AppInfo->ActiveTabId == id;
  };
}

}  // namespace

// Runs while the engines are made, after the markup library.
void TKestline::ConnectChecks() {
  // The search engine comes first because the link sensor, connected further down, calls it from
  // its replace callback without a null test.
  Search = std::make_unique<TSearch>(this, Memo);
  Search->WordAtCaret = [this] { return GetWordAtCaret(Memo); };
  // A save pressed during a replace run is done on the text the run leaves.
  Search->CommandAfterRun = [](const QObject *command) {
    // Commands are recognised by object name, so renaming either save action would take it out of
    // this rule.
    return command->objectName() == u"AddSave"_s || command->objectName() == u"SaveAll"_s;
  };
  MenuHooks.LastSearchText = [this] { return Search ? Search->Options().SearchText : QString(); };

  HtmlValidationSensor = std::make_unique<THtmlValidationSensor>(Memo, ValidatorListView);
  HtmlValidationSensor->SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  TieToDocuments(HtmlValidationSensor->Origin, *this);
  HtmlValidationSensor->ShowReadyHint();
  AddPageButton(ValidatorToolBar, "RunValidator", u"最新の情報に更新"_s,
                SmallIconList.Icon(RunCheckIcon));
  AddPageButton(ValidatorToolBar, "ModifyValidator", u"修正/選択"_s,
                SmallIconList.Icon(SelectItemIcon));
  HtmlValidatoinSensorMenu = new QMenu(this);
  HtmlValidatoinSensorMenu->setObjectName(u"HtmlValidatoinSensorMenu"_s);
  AddMenuItem(HtmlValidatoinSensorMenu, "ValidatorSelectError", u"選択(&S)"_s);
  AddMenuItem(HtmlValidatoinSensorMenu, "ValidatorSeeDetail", u"修正ガイドライン(&D)"_s);
  HtmlValidatoinSensorMenu->addSeparator();
  AddMenuItem(HtmlValidatoinSensorMenu, "ValidatorRefresh", u"最新の情報に更新(&R)"_s);
  AttachContextMenu(ValidatorListView, HtmlValidatoinSensorMenu);
  // These three fill the remaining pages. Their buttons and menu entries start disabled, and
  // ConnectCheckCommands attaches the handlers in a later step.
  ConnectSearchSensor();
  ConnectLinkSensor();
  ConnectOutline();
}

void TKestline::ClipDetailClick() {
  // The panel is created on first use and afterwards only shown or hidden, so it lives on until
  // ReleaseChecks deletes it.
  if (!ClipDetailForm) {
    ClipDetailForm = new TClipDetailForm(this, MultiHistory.get());
    ClipDetailForm->MiniIcon = [this](int index) { return MiniIcons.Icon(index); };
    ClipDetailForm->SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
    // The panel also closes itself (Escape, its close button): the menu
    // item and the tool button show whether it is open.
    ClipDetailForm->OnVisibleChanged = [this](bool visible) {
      for (QAction *item : findChildren<QAction *>(u"ShowClipMenu"_s))
        item->setChecked(visible);
    };
  }
  // The command is a toggle: it reverses whatever the panel shows now, and a newly created panel
  // that is still hidden appears.
  ClipDetailForm->setVisible(!ClipDetailForm->isVisible());
  UpdateToolButtonStates();
}

namespace {
// One row for each outline button. Name is the object name the handler is connected by, Tag is the
// number passed to OutlineModeHtmlStructureClick, and Built decides whether ConnectCheckCommands
// connects the button at all.
struct TOutlineButton {
  const char *Name;
  const char *Caption;
  int Tag;
  bool Visible;
  bool Built;
};
// HTML4 and HTML5 outlines and the colours view build nothing: their buttons
// stay disabled or hidden.
const TOutlineButton OutlineButtons[] = {
    {"OutlineModeHtmlStructure", "HTML構造", 10, true, true},
    {"OutlineModeHtml4Outline", "HTML4 アウトライン", 11, true, false},
    {"OutlineModeHtml5Outline", "HTML5 アウトライン", 12, true, false},
    {"OutlineModeCssSelectorOutline", "CSS セレクターアウトライン", 20, true, true},
    {"OutlineModeJavaScriptFunctionList", "JavaScript Functions", 30, false, true},
    {"OutlineModeComments", "コメント", 40, true, true},
    {"OutlineModeColors", "", 41, false, false},
};
}  // namespace

// Creates the outline and its tool bar from the OutlineButtons table. The buttons only carry a
// name and a tag here; clicks reach OutlineModeHtmlStructureClick once ConnectCheckCommands has
// run.
void TKestline::ConnectOutline() {
  Outline = std::make_unique<TOutline>(
      OutlinePanel, OutlineSearchButtonEdit, Memo, [this] { return AppInfo->GetActiveFileName(); },
      [this](int index) { return MiniIcons.Icon(index); });
  TieToDocuments(Outline->Origin, *this);
  // The value -1 says that there is no outline; 0 cannot serve for that because it is the mode of
  // the JavaScript function list.
  MenuHooks.OutlineMode = [this] { return Outline ? Outline->GetMode() : -1; };
  for (const TOutlineButton &button : OutlineButtons) {
    // Captions contain Japanese text and are read as UTF-8, while the object names are plain
    // ASCII.
    QAction *action = OutlineToolBar->addAction(QString::fromUtf8(button.Caption));
    action->setObjectName(QString::fromLatin1(button.Name));
    action->setCheckable(true);
    action->setVisible(button.Visible);
    action->setEnabled(false);
    action->setProperty("Tag", button.Tag);
  }
  QAction *refresh = OutlineToolBar->addAction(SmallIconList.Icon(RunCheckIcon), u"更新"_s);
  refresh->setObjectName(u"ToolButton28"_s);
  refresh->setToolTip(u"最新の情報に更新"_s);
  refresh->setEnabled(false);
}

void TKestline::ShowOutlineClick() {
  // The panel is hidden only when the outline is already its front page. If the panel is open on
  // another page, the command switches to the outline instead of closing it.
  if (LeftPanel->isVisible() && LeftPanel->currentWidget() == OutlinePage) {
    LeftSplitter->setVisible(false);
    LeftPanel->setVisible(false);
  } else {
    LeftPanel->setVisible(true);
    LeftSplitter->setVisible(true);
    LeftPanel->setCurrentWidget(OutlinePage);
  }
  UpdateToolButtonStates();
}

void TKestline::OutlineModeHtmlStructureClick(int tag) {
  // Pairs of button tag and outline mode: tag 20 builds mode 4 and tag 40 builds mode 5. A tag
  // without a pair, such as 12, builds nothing and only the button states are refreshed.
  const std::pair<int, int> modes[] = {{10, 1}, {11, 2}, {20, 4}, {30, 0}, {40, 5}, {41, 6}};
  for (const auto &[buttonTag, mode] : modes)
    if (buttonTag == tag)
      Outline->Build(mode);
  UpdateToolButtonStates();
}

void TKestline::refreshOutlineClick() { Outline->Refresh(); }

void TKestline::SyncOutlineWithCaret() {
  // The outline follows the caret only with nothing selected, with its editor link switched on, in
  // mode 1 (the HTML structure, tag 10) and while its page is in view. In any other case the text
  // is not searched.
  if (!Outline || Memo->SelectionLength() != 0 || !Outline->GetAssociateWithEditor() ||
      Outline->GetMode() != 1 || !LeftPanel->isVisible() || LeftPanel->currentWidget() != OutlinePage)
    return;
  TNotePadMarkupEditor editor(*Memo);
  int start = 0;
  int length = 0;
  // Looks for the tag around the caret, from its opening to its closing bracket, and passes that
  // range on to pick the node. With the caret outside a tag the outline's selection stays as it
  // is.
  if (THtmlMethod::FindEnclosingPair(editor, start, length, u"<"_s, u">"_s))
    Outline->SelectNodeAtCaret(QString(), start, length);
}

// Sets up the link sensor with callbacks into the window, then its tool bar and context menu.
// Search must exist already, and ReleaseChecks drops the sensor before Search for the same reason.
void TKestline::ConnectLinkSensor() {
  LinkSensor = std::make_unique<TLinkSensor>(Memo, LinkSensorListView, HtmlMethod.get());
  LinkSensor->SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  TieToDocuments(LinkSensor->Origin, *this);
  LinkSensor->LoadOptions();
  LinkSensor->PictureFileMask = PictureFileMask;
  LinkSensor->ActiveFileName = [this] { return AppInfo->GetActiveFileName(); };
  LinkSensor->FindRootFolder = [this](const QString &path) { return FindRootFolder(path); };
  LinkSensor->ShowReplaceDialog = [this](const QString &from, const QString &to) {
    Search->ShowReplaceDialog(from, to);
  };
  LinkSensor->AskValue = [this](TLinkValueDialog kind, const QString &title, const QString &value,
                                const QString &explanation) {
    std::unique_ptr<TCommonDlgBase> dialog;
    // The kind of link value chooses the dialog; kinds without a case of their own get the file
    // path dialog. All of them share the base class, so the steps below are the same for each.
    switch (kind) {
      case lvPicturePath: dialog = std::make_unique<TCommonPicPathDlgForm>(this); break;
      case lvText: dialog = std::make_unique<TCommonStrDlgForm>(this); break;
      case lvJavaScriptFunction: dialog = std::make_unique<TCommonJavaFuncDlgForm>(this); break;
      default: dialog = std::make_unique<TCommonFilePathDlgForm>(this); break;
    }
    dialog->DlgTitle = title;
    dialog->DlgValue = value;
    dialog->DlgExplanation = explanation;
    PlaceDialogAtCaret(dialog.get(), Memo);
    dialog->exec();
    return dialog->DlgResult;
  };
  AddPageButton(LinkSensorToolBar, "RunLinkSensor", u"最新の情報に更新"_s,
                SmallIconList.Icon(RunCheckIcon));
  AddPageButton(LinkSensorToolBar, "ModifyLinkSensor", u"修正/選択"_s,
                SmallIconList.Icon(SelectItemIcon));
  LinkSensorMenu = new QMenu(this);
  LinkSensorMenu->setObjectName(u"LinkSensorMenu"_s);
  // Three entries get a key of their own, and the TListKeys object created below runs them from
  // the list. The other entries are reached through the menu only.
  SetListKey(AddMenuItem(LinkSensorMenu, "LinkSensorOpenNewTab", u"新しいタブで開く(&S)"_s),
             QKeySequence(Qt::CTRL | Qt::Key_O));
  SetListKey(AddMenuItem(LinkSensorMenu, "LinkSensorOpenCurrentTab", u"カレントタブで開く(&T)"_s),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  SetListKey(AddMenuItem(LinkSensorMenu, "LinkSensorBrowse", u"ブラウザーで閲覧(&B)"_s),
             QKeySequence(Qt::Key_F9));
  AddMenuItem(LinkSensorMenu, "LinkSensorPictureBrowser", u"ピクチャーブラウザーで閲覧(&P)"_s);
  AddMenuItem(LinkSensorMenu, "LinkSensorShellOpen", u"関連づけで起動(&R)"_s);
  AddMenuItem(LinkSensorMenu, "LinkSensorOpenFolder", u"エクスプローラーでフォルダを開く(&F)"_s);
  LinkSensorMenu->addSeparator();
  AddMenuItem(LinkSensorMenu, "LinkSensorCopyValue", u"値(&C)"_s);
  AddMenuItem(LinkSensorMenu, "LinkSensorCopyProcessedValue", u"処理値(&A)"_s);
  LinkSensorMenu->addSeparator();
  AddMenuItem(LinkSensorMenu, "LinkSensorModify", u"修正(&M)"_s);
  AddMenuItem(LinkSensorMenu, "LinkSensorModifyAll", u"この項目を一括修正(&A)"_s);
  LinkSensorMenu->addSeparator();
  AddMenuItem(LinkSensorMenu, "LinkSensorRefresh", u"最新の情報に更新(&R)"_s);
  LinkSensorMenu->addSeparator();
  AddMenuItem(LinkSensorMenu, "LinkSensorOptions", u"設定(&O)"_s);
  // What is allowed depends on the selected row, so the entries are set anew each time the menu
  // opens. TListKeys calls the same method before it runs a key, which keeps menu and keys in
  // agreement.
  connect(LinkSensorMenu, &QMenu::aboutToShow, this, [this] { LinkSensorMenuPopup(); });
  AttachContextMenu(LinkSensorListView, LinkSensorMenu);
  // No pointer is kept, because the object makes itself a child of the list and is deleted with
  // it.
  new TListKeys(LinkSensorListView, LinkSensorMenu, [this] { LinkSensorMenuPopup(); });
}

// Builds the keyword page: buttons, caption and search box go in front of the case check box that
// is already on the tool bar, then the sensor and its menu follow. The box has to exist before the
// sensor, which is constructed with it.
void TKestline::ConnectSearchSensor() {
  // A tool bar inserts before an action, not before a widget, so the action wrapping the check box
  // is looked up. If none is found the pointer stays null and Qt appends at the end.
  QAction *checkBox = nullptr;
  for (QAction *action : KeywordSearchToolBar->actions())
    if (KeywordSearchToolBar->widgetForAction(action) == SearchSensorUpperLowerChar)
      checkBox = action;
  const auto insert = [&](QAction *action) { KeywordSearchToolBar->insertAction(checkBox, action); };
  QAction *run = AddPageButton(KeywordSearchToolBar, "RunSearchSensor", u"検索実行"_s,
                               SmallIconList.Icon(RunCheckIcon));
  QAction *modify = AddPageButton(KeywordSearchToolBar, "ModifySearchSensor", u"修正/選択"_s,
                                  SmallIconList.Icon(SelectItemIcon));
  // AddPageButton has put both buttons at the end; inserting an action the bar already holds moves
  // it. The final order is run, select, caption, search box, check box.
  insert(run);
  insert(modify);
  auto *caption = new QLabel(u" 検索文字:"_s, KeywordSearchToolBar);
  KeywordSearchToolBar->insertWidget(checkBox, caption);
  KeywordSearchBox = new QComboBox(KeywordSearchToolBar);
  KeywordSearchBox->setObjectName(u"KeywordSearchBox"_s);
  KeywordSearchBox->setEditable(true);
  // Without a completer the typed keyword is not extended to an earlier one. NoInsert stops Enter
  // from adding entries by itself, since RunSearchSensorClick maintains the list of recent
  // keywords.
  KeywordSearchBox->setCompleter(nullptr);
  KeywordSearchBox->setInsertPolicy(QComboBox::NoInsert);
  KeywordSearchBox->setMinimumWidth(int(ScaleX(200)));
  KeywordSearchToolBar->insertWidget(checkBox, KeywordSearchBox);
  auto *upperLower = static_cast<QCheckBox *>(SearchSensorUpperLowerChar);
  upperLower->setText(u"大文字小文字を区別(&C)"_s);
  // Case matters unless the stored value is 0. The box is set before its signal is connected, and
  // clicked does not fire for setChecked anyway, so restoring the state does not write it back.
  upperLower->setChecked(Settings().ReadIniInteger(u"Kestline.ini"_s, u"SEARCHSENSOR"_s,
                                                   u"UpperLowerChar"_s, 1) != 0);

  SearchSensor = std::make_unique<TSearchSensor>(Memo, KeywordSearchListView, KeywordSearchBox);
  SearchSensor->SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  TieToDocuments(SearchSensor->Origin, *this);
  SearchSensor->ActiveFileName = [this] { return AppInfo->GetActiveFileName(); };
  SearchSensor->OpenFile = [this](const QString &path) { OpenFile(path, omOpenOrActivate); };
  connect(KeywordSearchBox->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { RunSearchSensorClick(); });
  connect(upperLower, &QCheckBox::clicked, this, [this] { SearchSensorUpperLowerCharClick(); });

  SearchSensorMenu = new QMenu(this);
  SearchSensorMenu->setObjectName(u"SearchSensorMenu"_s);
  AddMenuItem(SearchSensorMenu, "SearchSensorSelect", u"この項目を選択(&S)"_s);
  AddMenuItem(SearchSensorMenu, "SearchSensorCopy", u"コピー(&C)"_s);
  SearchSensorMenu->addSeparator();
  AddMenuItem(SearchSensorMenu, "SearchSensorRefresh", u"最新の情報に更新(&R)"_s);
  SearchSensorMenu->addSeparator();
  // The group is exclusive, so checking one of the two styles unchecks the other;
  // SearchSensorMenuPopup relies on this and only ever checks.
  auto *styles = new QActionGroup(SearchSensorMenu);
  // A braced list is evaluated from left to right, which puts the detail entry above the simple
  // one in the menu.
  for (QAction *item : {AddMenuItem(SearchSensorMenu, "SearchSensorDetail", u"詳細表示(&D)"_s),
                        AddMenuItem(SearchSensorMenu, "SearchSensorSimple", u"簡易表示(&S)"_s)}) {
    item->setCheckable(true);
    styles->addAction(item);
  }
  connect(SearchSensorMenu, &QMenu::aboutToShow, this, [this] { SearchSensorMenuPopup(); });
  AttachContextMenu(KeywordSearchListView, SearchSensorMenu);
}

// Once the main menu exists.
void TKestline::ConnectCheckCommands() {
  // Maps object names to handlers. A tool button and a menu entry for the same task share one
  // handler, as RunValidator and ValidatorRefresh do, so both routes behave alike.
  const struct {
    const char *Item;
    void (TKestline::*Handler)();
  } commands[] = {
      {"FindWords", &TKestline::FindWordsClick},
      {"FindNext", &TKestline::FindNextClick},
      {"FindToTop", &TKestline::FindToTopClick},
      {"FindToBottom", &TKestline::FindToBottomClick},
      {"ReplaceWords", &TKestline::ReplaceWordsClick},
      {"LineJump", &TKestline::LineJumpClick},
      {"ShowHtmlValidationSensor", &TKestline::ShowHtmlValidationSensorClick},
      {"RunValidator", &TKestline::RunValidatorClick},
      {"ValidatorRefresh", &TKestline::RunValidatorClick},
      {"ModifyValidator", &TKestline::ModifyValidatorClick},
      {"ValidatorSelectError", &TKestline::ModifyValidatorClick},
      {"ValidatorSeeDetail", &TKestline::ValidatorSeeDetailClick},
      {"ShowKeywordSensor", &TKestline::ShowKeywordSensorClick},
      {"UseSearchSensor", &TKestline::UseSearchSensorClick},
      {"FileSearch", &TKestline::FindInsideFilesClick},
      {"RunSearchSensor", &TKestline::RunSearchSensorClick},
      {"SearchSensorRefresh", &TKestline::RunSearchSensorClick},
      {"ModifySearchSensor", &TKestline::ModifySearchSensorClick},
      {"SearchSensorSelect", &TKestline::ModifySearchSensorClick},
      {"SearchSensorCopy", &TKestline::SearchSensorCopyClick},
      {"SearchSensorDetail", &TKestline::SearchSensorDetailClick},
      {"SearchSensorSimple", &TKestline::SearchSensorSimpleClick},
      {"RunLinkSensor", &TKestline::RunLinkSensorClick},
      {"LinkSensorRefresh", &TKestline::RunLinkSensorClick},
      {"ModifyLinkSensor", &TKestline::ModifyLinkSensorClick},
      {"LinkSensorModify", &TKestline::ModifyLinkSensorClick},
      {"LinkSensorModifyAll", &TKestline::LinkSensorModifyAllClick},
      {"ShowOutline", &TKestline::ShowOutlineClick},
      {"ShowClipMenu", &TKestline::ClipDetailClick},
      {"ToolButton28", &TKestline::refreshOutlineClick},
  };
  for (const auto &command : commands) {
    // The member pointer is copied into the lambda because the table is a local array that is gone
    // when this method returns.
    const auto handler = command.Handler;
    ConnectMenuItem(QString::fromLatin1(command.Item), [this, handler] { (this->*handler)(); });
  }
  for (const TOutlineButton &button : OutlineButtons)
    if (button.Built) {
      // One handler serves all the built buttons, told apart by the tag: the comments button
      // passes 40, which becomes mode 5.
      const int tag = button.Tag;
      ConnectMenuItem(QString::fromLatin1(button.Name),
                      [this, tag] { OutlineModeHtmlStructureClick(tag); });
    }
  // The link list's open and copy entries act on the selected row's paths.
  const auto onLink = [this](const char *item, std::function<void(const TLinkItemInfo &)> act) {
    ConnectMenuItem(QString::fromLatin1(item), [this, act] {
      // The row is read when the command runs, not when it is connected, so it is the one selected
      // at that time.
      const TLinkItemInfo row = LinkSensor->GetSelectedItem();
      // Status 100 and row class 2 mark message rows, which have no link to act on.
      // LinkSensorMenuPopup and OpenLinkByPictureBrowserClick make the same test, and the three
      // must stay in step.
      if (row.Status != 100 && row.RowClass != 2)
        act(row);
    });
  };
  onLink("LinkSensorOpenNewTab",
         [this](const auto &row) { OpenFile(TLinkSensor::LinkedFile(row), omOpenOrActivate); });
  onLink("LinkSensorOpenCurrentTab",
         [this](const auto &row) { OpenFile(TLinkSensor::LinkedFile(row), omOpenInCurrentTab); });
  onLink("LinkSensorBrowse",
         [this](const auto &row) { BrowseWithBrowser(TLinkSensor::TargetValue(row), QString(), -1); });
  // Connected without onLink because the handler reads and tests the row itself.
  ConnectMenuItem(u"LinkSensorPictureBrowser"_s, [this] { OpenLinkByPictureBrowserClick(); });
  onLink("LinkSensorShellOpen",
         [this](const auto &row) { ShellOpen(this, TLinkSensor::TargetValue(row), QString()); });
  onLink("LinkSensorOpenFolder", [this](const auto &row) {
    ShellOpen(this, TLinkSensor::LinkedFolder(row), QString());
  });
  onLink("LinkSensorCopyValue", [](const auto &row) { QApplication::clipboard()->setText(row.Value); });
  onLink("LinkSensorCopyProcessedValue",
         [](const auto &row) { QApplication::clipboard()->setText(row.ProcessedValue); });
}

// Each menu hook is cleared along with the object it reads. The link sensor goes before Search,
// which its replace callback uses without a test. Deleting the clip panel is harmless when it was
// never opened, as the pointer is then null.
void TKestline::ReleaseChecks() {
  delete ClipDetailForm;
  ClipDetailForm = nullptr;
  MenuHooks.OutlineMode = nullptr;
  Outline.reset();
  LinkSensor.reset();
  SearchSensor.reset();
  HtmlValidationSensor.reset();
  MenuHooks.LastSearchText = nullptr;
  Search.reset();
}

// Answers false while there is no search engine, so it can be asked before ConnectChecks and after
// ReleaseChecks.
bool TKestline::InReplace() const { return Search && Search->Options().Replacing; }

void TKestline::FindWordsClick() {
  Search->ShowSearchDialog();
  UpdateToolButtonStates();
}

void TKestline::ReplaceWordsClick() {
  Search->ShowReplaceDialog();
  // The caret display waited for the run's end.
  MemoViewChanged(Memo);
}

void TKestline::FindMenuClick() {
  // Without a search text there is nothing to repeat, so the three repeat commands are greyed; an
  // entry that is not found is passed over.
  const bool searched = !Search->Options().SearchText.isEmpty();
  for (const char *name : {"FindToTop", "FindToBottom", "FindNext"})
    if (QAction *item = FindMenuItem(QString::fromLatin1(name)))
      item->setEnabled(searched);
}

void TKestline::FindNextClick() { RepeatSearch(&TSearch::FindNext); }

void TKestline::FindToTopClick() { RepeatSearch(&TSearch::FindToTop); }

void TKestline::FindToBottomClick() { RepeatSearch(&TSearch::FindToBottom); }

// The three repeat commands differ only in the TSearch method they hand in. The raw pointer is
// needed because unique_ptr has no operator for calling through a member pointer.
void TKestline::RepeatSearch(void (TSearch::*repeat)()) {
  (Search.get()->*repeat)();
  // A repeat in replace mode is a replace run: the caret display waited for its end.
  if (Search->Options().ReplaceMode)
    MemoViewChanged(Memo);
}

void TKestline::LineJumpClick() {
  TLineJumpForm form(this, Memo);
  form.exec();
  // Focus goes back to the editor however the dialog was closed, so typing continues there.
  Memo->setFocus();
}

void TKestline::QuickSearchBoxRightButtonClick() {
  // The editor gets the text even when there is no search engine; only the search itself depends
  // on it.
  Memo->SetSearchText(QuickSearchBox->text());
  if (Search)
    Search->QuickSearch(QuickSearchBox->text());
}

// Brings a page of the bottom panel into view. Unlike ShowOutlineClick this is no toggle: using
// the command again leaves the page open.
void TKestline::ShowToolSheetPage(QWidget *sheet) {
  ToolPanel->setVisible(true);
  BottomSplitter->setVisible(true);
  ToolPageControl->setCurrentWidget(sheet);
  UpdateToolButtonStates();
}

void TKestline::ShowHtmlValidationSensorClick() { ShowToolSheetPage(SheetValidator); }

void TKestline::RunValidatorClick() { HtmlValidationSensor->Run(); }

void TKestline::ModifyValidatorClick() { HtmlValidationSensor->SelectErrorInEditor(); }

void TKestline::ValidatorSeeDetailClick() { HtmlValidationSensor->ShowDetail(); }

void TKestline::ShowKeywordSensorClick() { ShowToolSheetPage(SheetKeywordSensor); }

void TKestline::UseSearchSensorClick() {
  ShowKeywordSensorClick();
  KeywordSearchBox->setFocus();
}

void TKestline::RunSearchSensorClick() {
  // The keyword is taken first because clearing the box below also empties its edit field.
  const QString keyword = KeywordSearchBox->currentText();
  std::vector<QString> items;
  for (int i = 0; i < KeywordSearchBox->count(); ++i)
    items.push_back(KeywordSearchBox->itemText(i));
  THtmlMethod::AddRecent(items, keyword, 30);
  KeywordSearchBox->clear();
  for (const QString &item : items)
    KeywordSearchBox->addItem(item);
  // Adding the first item to an empty box makes it current and puts its text in the edit field, so
  // the keyword is written back last.
  KeywordSearchBox->setEditText(keyword);
  SearchSensor->Run(false, keyword);
}

void TKestline::ModifySearchSensorClick() { SearchSensor->JumpToSelected(); }

void TKestline::SearchSensorCopyClick() {
  // A negative row means that no hit is selected; the clipboard then keeps its content.
  if (const int row = SearchSensor->SelectedHit(); row >= 0)
    QApplication::clipboard()->setText(SearchSensor->Rows().Caption(row));
}

void TKestline::SearchSensorDetailClick() {
  // The list changes at once and the choice is stored: 1 for the detailed style here, 0 for the
  // simple one below.
  SearchSensor->SetReportStyle(true);
  WriteIniString(u"Kestline.ini"_s, u"SEARCHSENSOR"_s, u"ViewStyle"_s, u"1"_s);
}

void TKestline::SearchSensorSimpleClick() {
  SearchSensor->SetReportStyle(false);
  WriteIniString(u"Kestline.ini"_s, u"SEARCHSENSOR"_s, u"ViewStyle"_s, u"0"_s);
}

void TKestline::SearchSensorUpperLowerCharClick() {
  const bool on = static_cast<QCheckBox *>(SearchSensorUpperLowerChar)->isChecked();
  // The new value is stored before the sensor reloads its settings, so the reload can find it.
  // This method does not start a search itself.
  WriteIniInteger(u"Kestline.ini"_s, u"SEARCHSENSOR"_s, u"UpperLowerChar"_s, on ? 1 : 0);
  SearchSensor->LoadSettings();
}

// Select and copy act on a hit row only; the radio item shows the list's style.
void TKestline::SearchSensorMenuPopup() {
  const bool hit = SearchSensor->SelectedHit() >= 0;
  // The result is used without a null test, which relies on ConnectSearchSensor having made the
  // entries under exactly these names.
  FindMenuItem(u"SearchSensorSelect"_s)->setEnabled(hit);
  FindMenuItem(u"SearchSensorCopy"_s)->setEnabled(hit);
  FindMenuItem(SearchSensor->ReportStyle() ? u"SearchSensorDetail"_s : u"SearchSensorSimple"_s)
      ->setChecked(true);
}

void TKestline::FindInsideFilesClick() {
  // The form lives on the stack and exec blocks until it closes, so the callbacks below serve only
  // while this method runs.
  TFileSearchForm form(this, SearchSensor.get());
  form.CurrentFolder = [this] { return CurrentFolder(); };
  form.BrowseForFolder = [this](QWidget *owner, QString &path, const QString &start) {
    return BrowseForFolder(owner, path, start);
  };
  form.CurrentText = [this] { return Memo->Text(); };
  form.ActiveFileName = [this] { return AppInfo->GetActiveFileName(); };
  form.ShowKeywordPage = [this] { ShowKeywordSensorClick(); };
  form.TabEntries = [this] {
    std::vector<TFileSearchEntry> entries;
    const TTabItem *active = AppInfo->GetActiveTab();
    for (int i = 0; i < AppInfo->TabCount(); ++i) {
      const TTabItem *tab = AppInfo->GetTabAt(i);
      // Tabs without a path are left out, as there is no file name to list them under.
      if (!tab || tab->FullPath.isEmpty())
        continue;
      if (tab == active) {
        // The active tab is marked true and gets no snapshot path, because its current text is in
        // the editor and CurrentText can supply it.
        entries.push_back({tab->FullPath, QString(), true});
        continue;
      }
      const QString snapshot = AppInfo->FinishedSnapshotPath(tab);
      // A background tab offers its snapshot only when it has unsaved changes and the snapshot
      // file exists. A modified tab with a snapshot gives path, snapshot and false; an unmodified
      // one gives path, empty string and false.
      const bool useSnapshot = tab->Modified && NativePath::Exists(snapshot);
      entries.push_back({tab->FullPath, useSnapshot ? snapshot : QString(), false});
    }
    return entries;
  };
  // Files are decoded by detection without the encoding question.
  form.ReadFallback = [this] {
    return TSearchFallback{AppInfo->FileControl->ReadFallback(), AppInfo->FileControl->NewFileCode()};
  };
  form.exec();
  UpdateToolButtonStates();
}

void TKestline::RunLinkSensorClick() { LinkSensor->Run(); }

void TKestline::ModifyLinkSensorClick() { LinkSensor->RepairSelected(); }

void TKestline::LinkSensorModifyAllClick() {
  QString text;
  // The setting is read only after the change has succeeded. The list is then checked again unless
  // the stored value is 0, since the default is 1.
  if (LinkSensor->ModifyAll(text) &&
      ReadIniInteger(u"Kestline.ini"_s, u"LINKSENSOR"_s, u"AutoRecheckAfter"_s, 1) != 0)
    LinkSensor->Run();
}

// Message rows take no command; the open entries follow the row's status.
void TKestline::LinkSensorMenuPopup() {
  const TLinkItemInfo row = LinkSensor->GetSelectedItem();
  const bool listed = row.Status != 100 && row.RowClass != 2;
  const TLinkOpenEntries open =
      listed ? TLinkSensor::OpenEntries(row, PictureFileMask) : TLinkOpenEntries();
  // The refresh and options entries are not in this table, so this method leaves their state alone
  // whichever row is selected.
  const std::pair<const char *, bool> entries[] = {
      {"LinkSensorOpenNewTab", open.Open},         {"LinkSensorOpenCurrentTab", open.Open},
      {"LinkSensorBrowse", open.Execute},          {"LinkSensorShellOpen", open.Execute},
      {"LinkSensorPictureBrowser", open.Picture},  {"LinkSensorOpenFolder", open.Folder},
      {"LinkSensorModify", listed},                {"LinkSensorModifyAll", listed},
      {"LinkSensorCopyValue", listed},             {"LinkSensorCopyProcessedValue", listed},
  };
  for (const auto &[name, enabled] : entries)
    SetCommandEnabled(FindMenuItem(QString::fromLatin1(name)), enabled);
}

// The linked picture in the picture browser, which is shown first when it is
// hidden and keeps its folder.
void TKestline::OpenLinkByPictureBrowserClick() {
  const TLinkItemInfo row = LinkSensor->GetSelectedItem();
  // The same message row test as for the other link commands, plus the panels, which must exist to
  // show the picture.
  if (row.Status != 100 && row.RowClass != 2 && FileSelectorPanels)
    FileSelectorPanels->ShowPicture(TLinkSensor::LinkedFile(row), false);
}
