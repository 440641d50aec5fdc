#include "mainwindow/menus/MainMenu.h"

#include "editor/view/NotePadView.h"
#include "mainwindow/menus/ShortcutTable.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/NamedObjectIndex.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QMultiHash>
#include <QPointer>
#include <QToolBar>

namespace {

const char *const HintProperty = "Hint";
// Set on items that the design keeps disabled whatever is connected to them.
const char *const DesignDisabledProperty = "DesignDisabled";
// The command an item or button runs when it is not its own (a tool button,
// a drop-down item standing for a main-menu item).
const char *const CommandProperty = "Command";
// Set on items made at run time with their handler already connected.
const char *const HandledProperty = "Handled";

QString Utf8(const char *text) {
  return QString::fromUtf8(text);
}

// The actions set to stand for each command (SetCommandOf), so that
// connecting a command finds them without reading every action of the window.
QMultiHash<QString, QPointer<QAction>> &StandIns() {
  static QMultiHash<QString, QPointer<QAction>> standIns;
  return standIns;
}

bool IsInside(const QObject &window, const QObject *object) {
  for (const QObject *parent = object->parent(); parent; parent = parent->parent())
    if (parent == &window)
      return true;
  return false;
}

// The window's actions that run the command: those named after it that stand
// for no other command, and those set to stand for it.
QList<QAction *> ActionsRunning(const QObject &window, const QString &command) {
  QList<QAction *> actions;
  for (QAction *named : TNamedObjectIndex::Of(window).Actions(command))
    if (CommandOf(named) == command)
      actions << named;
  QMultiHash<QString, QPointer<QAction>> &standIns = StandIns();
  standIns.remove(command, QPointer<QAction>());
  for (const QPointer<QAction> &standIn : standIns.values(command))
    if (standIn->objectName() != command && CommandOf(standIn) == command && IsInside(window, standIn))
      actions << standIn;
  return actions;
}

QAction *AddSeparator(QMenu *menu, const TMenuItemDef &def) {
  QAction *separator = menu->addSeparator();
  separator->setObjectName(Utf8(def.Name));
  SetComponentTag(separator, def.Tag);
  return separator;
}

QAction *AddCommand(QMenu *menu, const TMenuItemDef &def, QActionGroup *&radioGroup) {
  QAction *item = menu->addAction(Utf8(def.Caption));
  item->setObjectName(Utf8(def.Name));
  SetComponentTag(item, def.Tag);
  item->setEnabled(false);
  item->setVisible(!(def.Flags & mfHidden));
  item->setCheckable(def.Flags & (mfCheckable | mfRadio));
  if (def.Flags & mfDisabled)
    item->setProperty(DesignDisabledProperty, true);
  if (def.Flags & mfRadio) {
    if (!radioGroup)
      radioGroup = new QActionGroup(menu);
    radioGroup->addAction(item);
  }
  return item;
}

}  // namespace

QString MenuItemHint(const QAction *item) {
  return item->property(HintProperty).toString();
}

void MarkHandled(QAction *item) {
  item->setProperty(HandledProperty, true);
}

void SetMenuItemHint(QAction *item, const QString &hint) {
  item->setProperty(HintProperty, hint);
}

QString CaptionWithoutAccelerators(const QString &caption) {
  return QString(caption).remove(u'&');
}

QMenu *CreateMenuFromDef(QWidget *parent, const TMenuItemDef &def,
                         const std::function<void(QAction *)> &made) {
  auto *menu = new QMenu(Utf8(def.Caption), parent);
  menu->setObjectName(Utf8(def.Name));
  QAction *header = menu->menuAction();
  header->setObjectName(Utf8(def.Name));
  SetComponentTag(header, def.Tag);
  AddMenuItems(menu, def.Items, made);
  made(header);
  return menu;
}

void AddMenuItems(QMenu *menu, const std::vector<TMenuItemDef> &items,
                  const std::function<void(QAction *)> &made) {
  QActionGroup *radioGroup = nullptr;
  for (const TMenuItemDef &def : items) {
    if (QLatin1String(def.Caption) == QLatin1String("-")) {
      QAction *separator = AddSeparator(menu, def);
      if (!separator->objectName().isEmpty())
        made(separator);
    } else if (!def.Items.empty() || (def.Flags & mfSubMenu)) {
      menu->addMenu(CreateMenuFromDef(menu, def, made));
    } else {
      made(AddCommand(menu, def, radioGroup));
    }
  }
}

void TKestline::CreateMainMenu() {
  if (!MainMenu) {
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
  }
  const auto index = [this](QAction *item) { FMenuItemIndex.insert(item->objectName(), item); };
  for (const TMenuItemDef &def : MainMenuDefinition())
    MainMenu->addMenu(CreateMenuFromDef(MainMenu, def, index));
  CreateStartupPopups();
  CreateToolBarMenu();
  CreateStandardToolBars();
  ConnectDynamicMenus();
  ConnectEditorCommands();
  CreateCustomToolBars();
  LoadShortcutTable();
}

QAction *TKestline::FindMenuItem(const QString &name) const {
  if (name.isEmpty())
    return nullptr;
  if (QAction *item = FMenuItemIndex.value(name))
    return item;
  // Items of menus that other parts of the window add later.
  return TNamedObjectIndex::Of(*this).FirstAction(name);
}

QAction *TKestline::ConnectMenuItem(const QString &name, const std::function<void()> &handler) {
  QAction *item = FindMenuItem(name);
  if (!item)
    item = FToolButtonIndex.value(name);
  if (!item)
    return nullptr;
  FCommandHandlers.insert(name, handler);
  // Items and buttons that stand for another command already run it through
  // RunCommandOf, which now finds their own handler first.
  if (CommandOf(item) == name) {
    disconnect(FMenuItemHandlers.value(name));
    FMenuItemHandlers.insert(name,
                             connect(item, &QAction::triggered, this, [handler] { handler(); }));
    MarkHandled(item);
  }
  SetCommandEnabled(item, true);
  for (QAction *other : ActionsRunning(*this, name))
    if (other != item)
      SetCommandEnabled(other, true);
  return item;
}

QString CommandOf(const QAction *action) {
  const QVariant command = action->property(CommandProperty);
  return command.isValid() ? command.toString() : action->objectName();
}

void SetCommandOf(QAction *action, const QString &command) {
  action->setProperty(CommandProperty, command);
  if (!StandIns().contains(command, action))
    StandIns().insert(command, action);
}

bool IsDesignDisabled(const QAction *item) {
  return item->property(DesignDisabledProperty).toBool();
}

bool TKestline::HasHandler(const QString &name) const {
  return FCommandHandlers.contains(name);
}

bool TKestline::HasHandler(const QAction *action) const {
  if (action->isSeparator() || action->property(HandledProperty).toBool())
    return true;
  if (action->property(CommandProperty).isValid())
    return FCommandHandlers.contains(action->objectName()) ||
           FCommandHandlers.contains(CommandOf(action));
  return action->menu() != nullptr;
}

void TKestline::SetCommandEnabled(QAction *item, bool enabled) {
  item->setEnabled(enabled && !IsDesignDisabled(item) && HasHandler(item));
}

void TKestline::RunCommandOf(const QAction *action) {
  const auto own = FCommandHandlers.constFind(action->objectName());
  if (own != FCommandHandlers.cend()) {
    (*own)();
    return;
  }
  const auto command = FCommandHandlers.constFind(CommandOf(action));
  if (command != FCommandHandlers.cend())
    (*command)();
}

void TKestline::ConnectEditorCommands() {
  const auto onEditor = [this](const char *name, void (TNotePad::*command)()) {
    ConnectMenuItem(QString::fromLatin1(name), [this, command] {
      if (TNotePad *editor = MainEditor()) {
        (editor->*command)();
        UpdateToolButtonStates();
      }
    });
  };
  onEditor("EditUndo", &TNotePad::Undo);
  onEditor("EditRedo", &TNotePad::Redo);
  onEditor("EditCut", &TNotePad::Cut);
  onEditor("EditCopy", &TNotePad::Copy);
  onEditor("EditPaste", &TNotePad::Paste);
  onEditor("SelectAllText", &TNotePad::SelectAll);
}

void TKestline::LoadShortcutTable() {
  const TIniFile table(Settings().ResolveFileName(QStringLiteral("scut.dat")));
  // The help menu too: the shortcut dialog takes a key away from a help
  // command by writing 0 for it, which has to hold after a restart.
  for (const char *name : {"FileMenu", "EditMenu", "FindMenu", "MakeMenu", "SelectMenu", "ToolMenu",
                           "BrowseMenu", "ShowMenu", "OptionMenu", "HelpMenu"})
    if (QAction *header = FindMenuItem(QString::fromLatin1(name)); header && header->menu())
      ApplyShortcuts(table, header->menu());
}

void TKestline::ApplyShortcuts(const TIniFile &table, QMenu *menu) {
  ShortcutCode::ApplyToMenu(table, menu);
}

int TKestline::GetDefaultShortcut(const QString &name) {
  return ShortcutCode::DefaultShortcut(name);
}
