/*
 * Fills the menus whose entries come from ini lists, data folders and histories, anew each time
 * they open. CreateStartupPopups makes empty popups and ConnectDynamicMenus hooks the submenus of
 * the main menu, so the main menu's items must exist by then for FindMenuItem to find them. On
 * aboutToShow a handler empties its menu and a builder appends to it; menus with fixed items at
 * the top have just the part behind a separator replaced. The functions in DynamicMenu turn stored
 * strings into plain entries first, and the builders make actions of them. The actions capture
 * their data by value, and look up the editor and the MenuHooks callbacks when clicked.
 */
#include "mainwindow/menus/DynamicMenus.h"

#include "checks/MultiHistory.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/menus/MainMenu.h"
#include "mainwindow/frame/TKestline.h"
#include "markup/HtmlMethod.h"
#include "panels/Favorites.h"
#include "platform/NativePath.h"
#include "platform/ShellFiles.h"
#include "preview/PreviewRules.h"
#include "script/KlsScript.h"
#include "script/KlsUserList.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>

namespace DynamicMenu {

QStringList ScriptList(const QString &scriptsFolder) {
  return KlsUserList::Load(scriptsFolder);
}

std::vector<TSpecialWord> SpecialWords(const QStringList &values) {
  std::vector<TSpecialWord> words;
  for (const QString &value : values) {
    QStringList fields;
    THtmlMethod::SplitText(value, QStringLiteral(","), fields, false);
    if (fields.size() < 2)
      continue;
    const QString &code = fields[1];
    // Qt takes a single & in a caption as an accelerator mark, so a leading one is doubled: &copy;
    // is captioned &&copy; and shows as &copy;. The inserted code keeps its single &.
    const QString shown = code.startsWith(u'&') ? u'&' + code : code;
    words.push_back({fields[0] + QStringLiteral("　") + shown, code});
  }
  return words;
}

std::vector<TBrowserEntry> BrowserEntries(const QStringList &values) {
  std::vector<TBrowserEntry> entries;
  for (int i = 0; i < values.size(); ++i) {
    const PreviewRules::TBrowserListEntry fields = PreviewRules::SplitBrowserEntry(values[i]);
    if (!fields.Valid)
      continue;
    TBrowserEntry entry;
    // The index in the stored list, not in the result: if value 1 of three is invalid, the entries
    // are numbered 0 and 2. The menus hand this number to BrowseWithBrowser, so skipped values
    // must leave a gap.
    entry.Number = i;
    entry.FieldCount = fields.FieldCount;
    entry.Name = fields.Name;
    entry.Program = fields.Location;
    entry.Mark = fields.Mark;
    entry.Options = fields.FieldCount == 4 ? fields.Options : QString();
    entries.push_back(entry);
  }
  return entries;
}

// The outputs are written just when the result is true; otherwise the caller's values stay as they
// were.
bool BrowserCommand(const TBrowserEntry &entry, QString &program, QString &options) {
  if (entry.FieldCount != 3 && entry.FieldCount != 4)
    return false;
  program = entry.Program;
  options = entry.FieldCount == 3 ? QStringLiteral("%f") : entry.Options;
  return true;
}

bool DefaultBrowser(const std::vector<TBrowserEntry> &entries, QString &program, QString &options) {
  for (const TBrowserEntry &entry : entries) {
    bool isInteger = false;
    // toInt gives 0 for text that is no number, so the flag is what tells an empty mark from a
    // real 0. A mark of " 0 " is accepted, while "-1", "x" and an empty mark move on to the next
    // entry.
    const int mark = entry.Mark.trimmed().toInt(&isInteger);
    if (isInteger && mark != -1 && BrowserCommand(entry, program, options))
      return true;
  }
  return false;
}

}  // namespace DynamicMenu

// The window's menu builders: each clears or appends to a menu and leaves one
// disabled placeholder when its source is empty.

namespace {

QString DataSubFolder(const QString &name) {
  return QDir(Settings().DataFolder()).filePath(name);
}

// The document manager connects each item it adds to a menu.
void MarkFilledItems(QMenu *menu) {
  // The mark makes HasHandler count the item as connected; without it SetCommandEnabled would
  // disable the item. Items that open a submenu are passed over, as they run nothing themselves.
  for (QAction *item : menu->actions())
    if (!item->menu())
      MarkHandled(item);
}

void AddPlaceholder(QMenu *menu, const QString &caption, int tag = 0) {
  QAction *item = menu->addAction(caption);
  item->setEnabled(false);
  SetComponentTag(item, tag);
}

// Items are as tall as 1.4 times the text height of "Ag" in the menu's font.
class TMenuItemMeasureStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  // Just the height is replaced; the width stays the one the base style computed. A text height of
  // 15 pixels gives 15 * 1.4 = 21. Separators keep their own height.
  QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                         const QWidget *widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type == CT_MenuItem && item && item->menuItemType != QStyleOptionMenuItem::Separator)
      result.setHeight(
          qRound(option->fontMetrics.boundingRect(QStringLiteral("Ag")).height() * 1.4));
    return result;
  }
};

}  // namespace

// Empties the menu and its submenus, deleting what the menu owns. An action or submenu with
// another parent is taken out of the menu but stays alive for its owner.
void TKestline::ClearMenuItems(QMenu *menu) {
  while (!menu->actions().isEmpty()) {
    QAction *item = menu->actions().first();
    if (QMenu *sub = item->menu())
      ClearMenuItems(sub);
    menu->removeAction(item);
    // A submenu owns the action that stands for it, so deleting the submenu deletes the item too.
    // That is why the two deletions exclude each other, and why item must not be used after this.
    if (QMenu *sub = item->menu(); sub && sub->parent() == menu)
      delete sub;
    else if (item->parent() == menu)
      delete item;
  }
}

// The popup starts empty and belongs to the window. Its handler runs on aboutToShow, before the
// popup is displayed, so the entries made there are the ones the user sees.
QMenu *TKestline::CreatePopup(const QString &name, void (TKestline::*onPopup)()) {
  auto *popup = new QMenu(this);
  popup->setObjectName(name);
  connect(popup, &QMenu::aboutToShow, this, onPopup);
  return popup;
}

void TKestline::CreateStartupPopups() {
  FolderHistoryPopup =
      CreatePopup(QStringLiteral("FolderHistoryPopup"), &TKestline::MoveUpDropdownMenuPopup);
  FavoriteFolderPopup =
      CreatePopup(QStringLiteral("FavoriteFolderPopup"), &TKestline::FavoriteDropdownMenuPopup);
  ThemePopup = CreatePopup(QStringLiteral("ThemePopup"), &TKestline::ThemeMenuPopup);
  BrowserListPopup =
      CreatePopup(QStringLiteral("BrowserListPopup"), &TKestline::BrowseDropdownMenuPopup);
  TagLogPopup = CreatePopup(QStringLiteral("TagLogPopup"), &TKestline::TagLogDropdownMenuPopup);
  ClosedFilePopup =
      CreatePopup(QStringLiteral("ClosedFilePopup"), &TKestline::ClosedFileLogDropdownMenuPopup);
  TabListPopup = CreatePopup(QStringLiteral("TabListPopup"), &TKestline::FileBarTabListMenuPopup);
  RelativeFilePopup =
      CreatePopup(QStringLiteral("RelativeFilePopup"), &TKestline::RelativeFilesDropdownMenuPopup);
  MyScript = CreatePopup(QStringLiteral("MyScript"), &TKestline::MyScriptPopup);
}

void TKestline::ConnectDynamicMenus() {
  // A name without an item, or an item without a submenu, is passed over and gets no handler.
  const auto onShow = [this](const char *name, auto handler) {
    if (QAction *item = FindMenuItem(QString::fromLatin1(name)); item && item->menu())
      connect(item->menu(), &QMenu::aboutToShow, this, handler);
  };
  // The log is a submenu of this menu, and is filled when the outer menu opens, so it is ready
  // before the user reaches it. The special words below work the same way.
  onShow("MakeMenu", [this] {
    QMenu *log = FindMenuItem(QStringLiteral("InsertTagLogMenu"))->menu();
    ClearMenuItems(log);
    BuildTagLogMenu(log);
  });
  onShow("SelectMenu", [this] {
    QMenu *words = FindMenuItem(QStringLiteral("SpecialwordMainMenu"))->menu();
    ClearMenuItems(words);
    BuildSpecialWordMenu(words);
  });
  onShow("ClosedFileLog", [this] {
    QMenu *files = FindMenuItem(QStringLiteral("ClosedFileLog"))->menu();
    ClearMenuItems(files);
    AppInfo->FillClosedFilesMenu(files);
    MarkFilledItems(files);
  });
  onShow("BrowseMenu", [this] { BrowseMenuClick(); });
  onShow("FavoriteMenu", [this] {
    RebuildAfterSeparator("FavoriteSep", [this](QMenu *menu) {
      BuildFavoriteMenu(menu, DataSubFolder(QStringLiteral("favorite")), 2, 0);
    });
  });
  // The style is set on each menu by itself, so this walk covers the submenus present now.
  // RebuildAfterSeparator repeats it for those it makes later.
  SetMainMenuMeasureHandlers();
}

// The items of a menu that follow its marked separator are made anew: built
// into a scratch menu, then moved behind the separator.
void TKestline::RebuildAfterSeparator(const char *separatorName,
                                      const std::function<void(QMenu *)> &build) {
  // addSeparator makes the menu the parent of the separator, so the parent tells which menu to
  // rebuild.
  QAction *separator = FindMenuItem(QString::fromLatin1(separatorName));
  auto *menu = qobject_cast<QMenu *>(separator ? separator->parent() : nullptr);
  if (!menu)
    return;
  // A copy of the list, so removing actions from the menu does not shift the positions the loop
  // runs over.
  const QList<QAction *> items = menu->actions();
  for (qsizetype i = items.indexOf(separator) + 1; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    if (QMenu *sub = items[i]->menu(); sub && sub->parent() == menu)
      delete sub;
    else if (items[i]->parent() == menu)
      delete items[i];
  }
  // The builders append to whatever menu they get and parent their items to it. The scratch menu
  // is destroyed on return and takes its children along, so each item and submenu has to be given
  // to the real menu below.
  QMenu scratch;
  build(&scratch);
  for (QAction *item : scratch.actions()) {
    scratch.removeAction(item);
    if (item->parent() == &scratch)
      item->setParent(menu);
    // setParent with the parent alone would clear the window flags and turn the popup into a plain
    // child widget. Passing the current flags keeps it a popup. The submenu's own action moves
    // along with it.
    if (QMenu *sub = item->menu(); sub && sub->parent() == &scratch)
      sub->setParent(menu, sub->windowFlags());
    menu->addAction(item);
  }
  // Sub-menus made now are measured like the rest of the main menu.
  SetMeasureHandlers(menu);
}

void TKestline::SetMeasureHandlers(QMenu *menu) {
  // One style object serves all the menus. QWidget::setStyle does not take ownership, so the
  // window is made its parent and deletes it.
  if (!FMenuItemStyle) {
    FMenuItemStyle = new TMenuItemMeasureStyle();
    FMenuItemStyle->setParent(this);
  }
  menu->setStyle(FMenuItemStyle);
  for (QAction *item : menu->actions())
    if (QMenu *sub = item->menu())
      SetMeasureHandlers(sub);
}

void TKestline::SetMainMenuMeasureHandlers() {
  for (QAction *top : MainMenu->actions())
    if (QMenu *menu = top->menu())
      SetMeasureHandlers(menu);
}

void TKestline::MyScriptPopup() {
  BuildScriptMenu();
}

void TKestline::BuildScriptMenu() {
  const QString folder = DataSubFolder(QStringLiteral("scripts"));
  const QStringList scripts = DynamicMenu::ScriptList(folder);
  // This builder clears its menu itself, unlike the others here, which rely on their caller for
  // it.
  ClearMenuItems(MyScript);
  // The list is walked from its end, so the last script stands at the top: a, b, c in the list
  // gives c, b, a in the menu.
  for (auto it = scripts.rbegin(); it != scripts.rend(); ++it) {
    const QString path = QDir(folder).filePath(*it);
    TKlsFileData header;
    ReadKlsHeader(header, path);
    // A name from the script's header is used as it is, so an & in it marks an accelerator.
    // Without a name the file name is shown.
    QAction *item = MyScript->addAction(header.Name.isEmpty() ? NativePath::MenuCaption(*it) : header.Name);
    SetMenuItemHint(item, path);
    MarkHandled(item);
    connect(item, &QAction::triggered, this, [this, path] {
      // The hook is tested at the click, so one set after the menu was built still works.
      if (MenuHooks.RunScriptMenuItem)
        MenuHooks.RunScriptMenuItem(path);
    });
  }
  if (scripts.isEmpty())
    AddPlaceholder(MyScript, DynamicMenu::NoneCaption);
}

void TKestline::BuildSpecialWordMenu(QMenu *menu) {
  QStringList values;
  // A failed read is not reported. With no values the menu then shows its placeholder, as for an
  // empty list.
  try {
    ReadIniList(QStringLiteral("Kestline.ini"), QStringLiteral("SPECIALWORDLIST"), values);
  } catch (const TIniError &) {
  }
  const std::vector<DynamicMenu::TSpecialWord> words = DynamicMenu::SpecialWords(values);
  for (const DynamicMenu::TSpecialWord &word : words) {
    QAction *item = menu->addAction(word.Caption);
    SetMenuItemHint(item, word.Code);
    SetComponentTag(item, -1);
    MarkHandled(item);
    // The code is copied into the handler because the words vector is gone once this method
    // returns. Without an editor the click does nothing.
    connect(item, &QAction::triggered, this, [this, code = word.Code] {
      if (TNotePad *editor = MainEditor())
        editor->SetSelectedText(code);
    });
  }
  if (words.empty())
    AddPlaceholder(menu, DynamicMenu::NoSpecialWordCaption, -1);
}

void TKestline::BuildTagLogMenu(QMenu *menu) {
  const std::vector<TInsertLog> &log = MultiHistory->InsertLogs;
  // There is no return here: the separator and the clear command follow the placeholder even when
  // the log is empty.
  if (log.empty())
    AddPlaceholder(menu, DynamicMenu::NoneCaption);
  for (int i = 0; i < static_cast<int>(log.size()); ++i) {
    QAction *item = menu->addAction(TMultiHistory::InsertLogCaption(log[i]));
    SetComponentTag(item, i);
    MarkHandled(item);
    // The item knows its log entry by position alone, so the menu must be rebuilt after the log
    // changes; the callers do so at each opening.
    connect(item, &QAction::triggered, this, [this, i] { MultiHistory->LogMenuClick(i); });
  }
  menu->addSeparator();
  QAction *clear = menu->addAction(QStringLiteral("履歴消去(&C)"));
  MarkHandled(clear);
  connect(clear, &QAction::triggered, this, &TKestline::ClearInsertTagLogClick);
}

void TKestline::ClearInsertTagLogClick() {
  HtmlMethod->InsertTagLog.clear();
}

// With kind 1 an item opens the index file of the current folder; with any other kind it passes
// AUTO in place of a file name. Both hand over the entry's stored number to select the browser.
void TKestline::BuildBrowserMenu(QMenu *menu, int kind) {
  QStringList values;
  try {
    ReadIniList(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSERLIST"), values);
  } catch (const TIniError &) {
  }
  const std::vector<DynamicMenu::TBrowserEntry> entries = DynamicMenu::BrowserEntries(values);
  const QAction *indexButton = FindMenuItem(QStringLiteral("BrowseIndexFileButton"));
  const int size = int(ScaleX(16));
  for (const DynamicMenu::TBrowserEntry &entry : entries) {
    QAction *item = menu->addAction(entry.Name);
    SetComponentTag(item, entry.Number);
    SetMenuItemHint(item, QString::number(entry.Number));
    // An entry whose program is not found stays in the list, but disabled and without an icon.
    const bool programExists = NativePath::Exists(entry.Program);
    if (programExists)
      item->setIcon(ShellFiles::Icon(entry.Program).pixmap(size, int(ScaleY(16))));
    const int n = entry.Number;
    if (kind == 1) {
      // The state of the button is read once, while building, so the items follow it no sooner
      // than the next rebuild.
      item->setEnabled(indexButton && indexButton->isEnabled() && programExists);
      MarkHandled(item);
      connect(item, &QAction::triggered, this, [this, n] {
        // The index file is asked for at the click, since the folder may have changed since the
        // menu was built. An empty name opens nothing.
        const QString index = MenuHooks.IndexFileName ? MenuHooks.IndexFileName() : QString();
        if (!index.isEmpty())
          BrowseWithBrowser(QDir(CurrentFolder()).filePath(index),
                            QStringLiteral("REGISTERED_BROWSERS"), n);
      });
    } else {
      item->setEnabled(programExists);
      MarkHandled(item);
      connect(item, &QAction::triggered, this, [this, n] {
        BrowseWithBrowser(QStringLiteral("AUTO"), QStringLiteral("REGISTERED_BROWSERS"), n);
      });
    }
  }
  if (entries.empty())
    AddPlaceholder(menu, DynamicMenu::NoneCaption);
}

// Calls itself for each subfolder, so the menu mirrors the folder tree, with groups above the
// entries at every level. An empty subfolder gets a placeholder of its own.
void TKestline::BuildFavoriteMenu(QMenu *menu, const QString &folder, int folderImage,
                                  int fileImage) {
  const auto icon = [this](int index) { return MiniIcons.Icon(index); };
  const QDir dir(folder);
  // Sorted as the favourites pane sorts them: by name, letter case ignored.
  const QStringList groups = FavoriteFiles::Groups(folder);
  const QStringList entries = FavoriteFiles::Entries(folder);
  for (const QString &group : groups) {
    QMenu *sub = menu->addMenu(icon(folderImage), NativePath::MenuCaption(group));
    BuildFavoriteMenu(sub, dir.filePath(group), folderImage, fileImage);
  }
  for (const QString &entry : entries) {
    // The entry names come without their extension, so it is put back to reach the file.
    const QString favorite = dir.filePath(entry + QStringLiteral(".dat"));
    const bool computer =
        ReadIniString(favorite, QStringLiteral("FAVORITE"), QStringLiteral("Path"), QString()) ==
        QLatin1String("My Computer");
    QAction *item = menu->addAction(icon(computer ? 96 : fileImage), NativePath::MenuCaption(entry));
    SetMenuItemHint(item, NativePath::ShownInLine(favorite));
    MarkHandled(item);
    connect(item, &QAction::triggered, this, [this, favorite] { FavoriteItemClick(favorite); });
  }
  if (groups.isEmpty() && entries.isEmpty())
    AddPlaceholder(menu, DynamicMenu::NoneCaption);
}

void TKestline::BrowseMenuClick() {
  // The index command is enabled just while the hook names a file. SetCommandEnabled further
  // requires a connected handler and an item not disabled by design.
  if (QAction *index = FindMenuItem(QStringLiteral("BrowseIndexFile")))
    SetCommandEnabled(index, MenuHooks.IndexFileName && !MenuHooks.IndexFileName().isEmpty());
  RebuildAfterSeparator("BrowserSepBottom", [this](QMenu *menu) { BuildBrowserMenu(menu, 0); });
}

void TKestline::FavoriteItemClick(const QString &favoriteFile) {
  const QString section = QStringLiteral("FAVORITE");
  // The use count is kept in the favourite's own file. A missing count reads as 0, so the first
  // click writes 1.
  WriteIniInteger(favoriteFile, section, QStringLiteral("Count"),
                  ReadIniInteger(favoriteFile, section, QStringLiteral("Count"), 0) + 1);
  // Without a stored path the current folder is the fallback, so the click stays where it is.
  AppInfo->SetCurrentFolder(
      ReadIniString(favoriteFile, section, QStringLiteral("Path"), CurrentFolder()), true);
}

void TKestline::BuildThemeMenu(QMenu *menu) {
  NativePath::TListFilter filter;
  filter.Patterns = {QStringLiteral("*.editor")};
  filter.Order = NativePath::TListFilter::TOrder::ByName;
  const QStringList themes = NativePath::ListNames(DataSubFolder(QStringLiteral("editor")), filter);
  const QString active = ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("EDITOR"),
                                       QStringLiteral("ActiveFile"), QStringLiteral("標準.editor"));
  // An action group is exclusive by default, so checking one theme unchecks the one before.
  auto *group = new QActionGroup(menu);
  for (const QString &theme : themes) {
    // Just the last suffix is cut off: a.b.editor is shown as a.b. The comparison with the active
    // file and the hook use the full file name.
    QAction *item = menu->addAction(NativePath::MenuCaption(QFileInfo(theme).completeBaseName()));
    item->setCheckable(true);
    item->setChecked(theme == active);
    group->addAction(item);
    MarkHandled(item);
    connect(item, &QAction::triggered, this, [this, theme] {
      if (MenuHooks.ActivateTheme)
        MenuHooks.ActivateTheme(theme);
    });
  }
  if (themes.isEmpty())
    AddPlaceholder(menu, DynamicMenu::NoThemeCaption);
}

void TKestline::MoveUpDropdownMenuPopup() {
  QMenu *menu = FolderHistoryPopup;
  ClearMenuItems(menu);
  const auto addCommand = [this, menu](const QString &caption, const char *command, bool enabled) {
    QAction *item = menu->addAction(caption);
    item->setEnabled(enabled);
    MarkHandled(item);
    // Emitting the signal runs the handlers of the main-menu command even if that action is
    // disabled, so this item's own enabled state is what decides. The command pointer is kept for
    // later, so callers must pass string literals.
    connect(item, &QAction::triggered, this, [this, command] {
      if (QAction *target = FindMenuItem(QString::fromLatin1(command)))
        emit target->triggered(false);
    });
  };
  addCommand(QStringLiteral("フォルダを変更する(&C)"), "ChangeCurrentDir", true);
  menu->addSeparator();
  addCommand(QStringLiteral("戻る(&P)"), "BackDir", AppInfo->CanGoBackFolder());
  addCommand(QStringLiteral("進む(&N)"), "NextDir", AppInfo->CanGoForwardFolder());
  menu->addSeparator();
  const QString current = CurrentFolder();
  QStringList folders;
  if (!current.isEmpty())
    THtmlMethod::GetFolderList(folders, current);
  // Folders whose names start with a dot are left out before the test for an empty list, so a
  // folder holding just those shows the placeholder.
  folders.removeIf([](const QString &name) { return name.startsWith(u'.'); });
  // The default sort minds letter case: Zoo comes before abc.
  folders.sort();
  for (const QString &folder : folders) {
    // The item shows the name; the folder is reached by the name's own bytes.
    QAction *item = menu->addAction(NativePath::MenuCaption(folder));
    item->setIcon(MiniIcons.Icon(1));
    SetMenuItemHint(item, NativePath::ShownInLine(folder));
    MarkHandled(item);
    const QString path = QDir(current).filePath(folder);
    connect(item, &QAction::triggered, this, [this, path] { AppInfo->SetCurrentFolder(path, true); });
  }
  if (folders.isEmpty())
    AddPlaceholder(menu, DynamicMenu::NoSubFolderCaption);
}

void TKestline::FavoriteDropdownMenuPopup() {
  // The builder just appends, so without this the entries of the last opening would remain and
  // appear twice. The handlers below clear first for the same reason.
  ClearMenuItems(FavoriteFolderPopup);
  BuildFavoriteMenu(FavoriteFolderPopup, DataSubFolder(QStringLiteral("favorite")), 2, 0);
}

void TKestline::ThemeMenuPopup() {
  ClearMenuItems(ThemePopup);
  BuildThemeMenu(ThemePopup);
}

void TKestline::BrowseDropdownMenuPopup() {
  ClearMenuItems(BrowserListPopup);
  BuildBrowserMenu(BrowserListPopup, 0);
}

void TKestline::TagLogDropdownMenuPopup() {
  ClearMenuItems(TagLogPopup);
  BuildTagLogMenu(TagLogPopup);
}

void TKestline::ClosedFileLogDropdownMenuPopup() {
  ClearMenuItems(ClosedFilePopup);
  AppInfo->FillClosedFilesMenu(ClosedFilePopup);
  MarkFilledItems(ClosedFilePopup);
}

void TKestline::FileBarTabListMenuPopup() {
  ClearMenuItems(TabListPopup);
  AppInfo->FillOpenTabsMenu(TabListPopup);
  MarkFilledItems(TabListPopup);
}

void TKestline::RelativeFilesDropdownMenuPopup() {
  ClearMenuItems(RelativeFilePopup);
  if (MenuHooks.FillRelatedFilesMenu)
    MenuHooks.FillRelatedFilesMenu(RelativeFilePopup);
  MarkFilledItems(RelativeFilePopup);
  // Covers both an unset hook and a hook that added nothing. The test comes after the marking, so
  // the placeholder is not marked as handled.
  if (RelativeFilePopup->actions().isEmpty())
    AddPlaceholder(RelativeFilePopup, DynamicMenu::NoneCaption);
}
