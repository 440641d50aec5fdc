/*
 * Fills the two custom tool bars with buttons that stand in for main menu items, and shows, hides
 * and configures the bars. A bar's tag selects its section of the settings file, ToolBarList::Load
 * turns that section into entry names, and BuildToolBarButtons turns the names into actions that
 * pass their clicks on to the menu items. The tag must therefore be set before a bar is built, as
 * CreateCustomToolBars does. Each button carries its entry name as object name, and
 * UpdateToolButtonStates later finds its state by that name.
 */
#include "mainwindow/menus/ToolBars.h"

#include "documents/TAppInfo.h"
#include "mainwindow/menus/MainMenu.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/DataFiles.h"
#include "platform/IniSettings.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace ToolBarList {

QString SectionOfTag(int tag) {
  switch (tag) {
    case 0:
      return QStringLiteral("MAINTOOLBAR");
    case 1:
      return QStringLiteral("HTMLTOOLBAR");
    default:
      return {};
  }
}

// Used when Load ends up with nothing from the file. An unknown section has no defaults either, so
// its bar stays empty.
QStringList DefaultList(const QString &section) {
  if (section == QLatin1String("MAINTOOLBAR"))
    return {"ClosedFileLog", "-", "EditUndo",      "EditRedo",      "EditCut",         "EditCopy",
            "EditPaste",     "-", "ShowLeftPanel", "ShowToolPanel", "ShowPreviewArea", "-",
            "EnableWordWrap"};
  if (section == QLatin1String("HTMLTOOLBAR"))
    return {"InsertTagLogMenu",
            "-",
            "TagDoctype",
            "-",
            "BuildDocument",
            "TagMetaChar",
            "TagMetaInfo",
            "-",
            "TagLinkCss",
            "TagStyleCss",
            "TagDivCss",
            "TagSpanCss",
            "-",
            "TagScript",
            "TagScriptSrc",
            "-",
            "TagSection",
            "TagNav",
            "TagArticle",
            "TagAside",
            "SetHeading",
            "-",
            "TagEM",
            "TagStrong",
            "TagI",
            "TagB"};
  return {};
}

void Load(QStringList &list, const QString &section, bool forceDefault) {
  try {
    Settings().ReadIniList(QStringLiteral("Kestline.ini"), section, list);
  } catch (const TIniError &) {
    // A damaged list reads as empty, so the default list takes its place.
  }
  // Only the first entry is tested: in the old form it holds several names at once, such as
  // "EditCut,EditCopy". Emptying the list here lets the default below replace it.
  if (!list.isEmpty() && list.first().contains(u','))
    list.clear();
  // More buttons than any bar can show: the list is damaged.
  if (list.size() > DataFiles::MaxToolBarButtons) {
    // The leading entries survive, so the bar still appears, cut to the limit. A list in the old
    // form was already emptied above and is not reported.
    list.resize(DataFiles::MaxToolBarButtons);
    DataFiles::ReportDamaged(Settings().ResolveFileName(QStringLiteral("Kestline.ini")),
                             DataFiles::TDamage::TooManyEntries);
  }
  // forceDefault is looked at last, so the file is read, and damage in it reported, even when the
  // default is wanted.
  if (list.isEmpty() || forceDefault)
    list = DefaultList(section);
}

}  // namespace ToolBarList

namespace {

// DropDown runs its command and has a menu beside it, MenuOnly just opens its menu, and Check
// stays down while its view or mode is on.
enum class TButtonKind { Plain, DropDown, MenuOnly, Check };

struct TSpecialButton {
  TButtonKind Kind = TButtonKind::Plain;
  QMenu *Menu = nullptr;
};

TSpecialButton SpecialButtonOf(const QString &name, const TToolBarSources &sources) {
  if (name == QLatin1String("BrowseCurrentFile"))
    return {TButtonKind::DropDown, sources.BrowserListPopup};
  if (name == QLatin1String("BackDir"))
    return {TButtonKind::DropDown, sources.BackHistoryPopup};
  if (name == QLatin1String("NextDir"))
    return {TButtonKind::DropDown, sources.ForwardHistoryPopup};
  if (name == QLatin1String("InsertTagLogMenu"))
    return {TButtonKind::MenuOnly, sources.TagLogPopup};
  if (name == QLatin1String("ClosedFileLog"))
    return {TButtonKind::MenuOnly, sources.ClosedFilePopup};
  // UpdateToolButtonStates can only show a button as down when its action is checkable, so a name
  // it sets down belongs in this list.
  static const QStringList checkButtons = {"ShowLeftPanel",   "ShowToolPanel",
                                           "ShowPreviewArea", "ShowPictureExplorer",
                                           "ShowClipMenu",    "EnableWordWrap"};
  if (checkButtons.contains(name))
    return {TButtonKind::Check, nullptr};
  return {};
}

// Takes all actions off the bar but deletes just those the bar owns, which are the ones AddButton
// and addSeparator made. Drop-down menus are not owned by their action and live on for the next
// build.
void RemoveButtons(QToolBar *bar) {
  const QList<QAction *> actions = bar->actions();
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
    bar->removeAction(*it);
    if ((*it)->parent() == bar)
      delete *it;
  }
}

QAction *AddButton(QToolBar *bar, const QString &name, const TToolBarSources &sources) {
  // The bar as parent marks the action as one RemoveButtons may delete.
  auto *button = new QAction(bar);
  button->setObjectName(name);
  QAction *item = sources.FindMenuItem ? sources.FindMenuItem(name) : nullptr;
  const TSpecialButton special = SpecialButtonOf(name, sources);
  // A button that only opens its menu runs no command of its own.
  if (special.Kind != TButtonKind::MenuOnly)
    SetCommandOf(button, name);
  if (item) {
    button->setText(CaptionWithoutAccelerators(item->text()));
    button->setToolTip(button->text());
    button->setIcon(item->icon());
    // An item that opens a submenu counts as enabled whatever its own state.
    button->setEnabled(item->isEnabled() || item->menu());
    // The item is the context object, so the connection ends with it and the captured pointer is
    // not used after its deletion.
    if (special.Kind != TButtonKind::MenuOnly)
      QObject::connect(button, &QAction::triggered, item, [item] {
        // The button has its own state; run the command even while the menu
        // item is shown disabled by its last menu opening.
        if (item->isEnabled())
          item->trigger();
        else
          emit item->triggered(item->isChecked());
      });
  }
  button->setCheckable(special.Kind == TButtonKind::Check);
  if (special.Menu)
    button->setMenu(special.Menu);
  bar->addAction(button);
  // The widget exists only once the action is on the bar, and the popup mode belongs to the
  // widget, not the action. MenuButtonPopup keeps the click for the command and opens the menu
  // from the arrow; InstantPopup opens it on the press.
  if (auto *widget = qobject_cast<QToolButton *>(bar->widgetForAction(button))) {
    widget->setObjectName(name);
    if (special.Kind == TButtonKind::DropDown)
      widget->setPopupMode(QToolButton::MenuButtonPopup);
    else if (special.Kind == TButtonKind::MenuOnly)
      widget->setPopupMode(QToolButton::InstantPopup);
  }
  return button;
}

}  // namespace

void BuildToolBarButtons(QToolBar *bar, const QStringList &entries,
                         const TToolBarSources &sources) {
  // Clearing first lets a bar be rebuilt after its list changed without doubling its buttons.
  RemoveButtons(bar);
  for (const QString &entry : entries) {
    if (entry == QLatin1String("-"))
      bar->addSeparator();
    else
      AddButton(bar, entry, sources);
  }
}

void TKestline::LoadToolBarList(QStringList &list, const QString &section,
                                bool forceDefault) const {
  ToolBarList::Load(list, section, forceDefault);
}

void TKestline::BuildToolBar(QToolBar *bar) {
  QStringList entries;
  // A tag without a section leaves the entries empty, so such a bar is cleared and gets no
  // buttons.
  const QString section = ToolBarList::SectionOfTag(ComponentTag(bar));
  if (!section.isEmpty())
    LoadToolBarList(entries, section, false);
  TToolBarSources sources;
  sources.FindMenuItem = [this](const QString &name) { return FindMenuItem(name); };
  // The menu pointers are copied at this moment: menus and AppInfo must exist before the bar is
  // built, and a menu replaced later reaches its button only by a rebuild.
  sources.BrowserListPopup = BrowserListPopup;
  sources.TagLogPopup = TagLogPopup;
  sources.ClosedFilePopup = ClosedFilePopup;
  sources.BackHistoryPopup = AppInfo->BackFolderMenu.get();
  sources.ForwardHistoryPopup = AppInfo->ForwardFolderMenu.get();
  BuildToolBarButtons(bar, entries, sources);
}

// Creates the bar if the member is still null, storing it through the reference, and then sets it
// up. Meant to run once per bar, since each call adds another context menu connection.
void TKestline::SetUpCustomToolBar(QToolBar *&bar, const QString &name, int tag) {
  if (!bar) {
    bar = new QToolBar(this);
    bar->setObjectName(name);
    addToolBar(Qt::TopToolBarArea, bar);
  }
  bar->setMovable(false);
  bar->setFloatable(false);
  SetComponentTag(bar, tag);
  bar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(bar, &QWidget::customContextMenuRequested, this, [this, bar, tag](const QPoint &at) {
    // Both bars share one menu, so the clicked bar's tag is put on the settings item just before
    // the menu opens: a right click on the HTML bar leaves 1 there.
    if (QAction *option = FindMenuItem(QStringLiteral("ShowToolBarOptionDirect")))
      SetComponentTag(option, tag);
    ToolBarMenu->popup(bar->mapToGlobal(at));
  });
}

void TKestline::CreateCustomToolBars() {
  SetUpCustomToolBar(MainToolBar, QStringLiteral("MainToolBar"), 0);
  MainToolBar->setWindowTitle(QStringLiteral("カスタム編集ツールバー"));
  SetUpCustomToolBar(HtmlToolBar, QStringLiteral("HtmlToolBar"), 1);
  HtmlToolBar->setWindowTitle(QStringLiteral("カスタムHTMLツールバー"));
  BuildToolBar(MainToolBar);
  BuildToolBar(HtmlToolBar);
  ConnectViewToggles();
}

void TKestline::CreateToolBarMenu() {
  ToolBarMenu =
      CreateMenuFromDef(this,
                        {"ToolBarMenu",
                         "",
                         0,
                         mfNone,
                         {
                             {"ShowEditBar", "カスタム編集ツールバーの表示(&E)", 0, mfCheckable},
                             {"ShowHtmlBar", "カスタムHTMLツールバーの表示(&H)", 0, mfCheckable},
                             {"", "-"},
                             {"ShowToolBarOptionDirect", "カスタムツールバーの設定(&T)"},
                         }},
                        [this](QAction *item) { FMenuItemIndex.insert(item->objectName(), item); });
  connect(ToolBarMenu, &QMenu::aboutToShow, this, &TKestline::ToolBarMenuPopup);
}

// A bar's own shown state, not its visibility, which is false while the
// panel around it is hidden.
void TKestline::FitCustomToolBarPanel() {
  MiddleCommonToolBarPanel->setVisible(!MainToolBar->isHidden() || !HtmlToolBar->isHidden());
  // With the edit bar hidden the HTML bar gets a top margin of 1, otherwise 0.
  HtmlToolBar->setContentsMargins(0, MainToolBar->isHidden() ? 1 : 0, 0, 0);
}

// Tests isHidden because isVisible is also false when only the surrounding panel is hidden. The
// panel is fitted afterwards, as it depends on the new state of both bars.
void TKestline::ToggleCustomToolBar(QToolBar *bar) {
  bar->setVisible(bar->isHidden());
  FitCustomToolBarPanel();
}

void TKestline::ShowEditToolBarClick() {
  ToggleCustomToolBar(MainToolBar);
}

void TKestline::ShowHtmlToolBarClick() {
  ToggleCustomToolBar(HtmlToolBar);
}

// Runs before each opening of the menu, so the check marks follow the bars however they were
// switched. setChecked does not emit triggered, so no bar is toggled by this. Both items are used
// without a null check and must stay in the menu under these names.
void TKestline::ToolBarMenuPopup() {
  FindMenuItem(QStringLiteral("ShowEditBar"))->setChecked(MainToolBar && MainToolBar->isVisible());
  FindMenuItem(QStringLiteral("ShowHtmlBar"))->setChecked(HtmlToolBar && HtmlToolBar->isVisible());
}
