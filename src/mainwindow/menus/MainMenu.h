#pragma once

// How a command reaches its menu item: every command of the main window is a
// QAction whose objectName is the item's component name ("AddSave",
// "TagB" …); tool bars, the shortcut table and scripts find it by that name.
// A subsystem connects its command with
//     Kestline->ConnectMenuItem("AddSave", [] { … });
// which connects the item's `triggered` signal (or a tool button's, when the
// name is a button that is a command of its own), and enables the item and
// every button and drop-down item that stands for it. Every command starts
// disabled and is enabled only while a handler is connected, so an item that
// nothing has connected shows a command that is not available yet; the items
// that the design keeps disabled (PrintOut, MinifySourceCode …) stay disabled
// after connecting. Sub-menu headers are always enabled.

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

// The integer `Tag` and the text `Hint` that menu items, tool bars and tool
// buttons carry for their handlers; kept as properties of the object.
int ComponentTag(const QObject *object);
void SetComponentTag(QObject *object, int tag);
QString MenuItemHint(const QAction *item);
void SetMenuItemHint(QAction *item, const QString &hint);

// Flags of an item in the designed menu tree.
enum TMenuItemFlag : unsigned {
  mfNone = 0,
  mfDisabled = 1,  // disabled by design, also after its command is connected
  mfHidden = 2,
  mfCheckable = 4,  // shows a check mark (panel and mode toggles)
  mfRadio = 8,      // checkable, one of the radio group of its menu
  mfSubMenu = 16,   // a sub-menu filled when it opens, empty in the design
};

// One item of the designed menu tree. A caption "-" makes a separator; an item
// with sub-items (or mfSubMenu) is a sub-menu.
struct TMenuItemDef {
  const char *Name = "";
  const char *Caption = "";
  int Tag = 0;
  unsigned Flags = mfNone;
  std::vector<TMenuItemDef> Items = {};
};

// The ten top-level menus of the main menu, in order.
const std::vector<TMenuItemDef> &MainMenuDefinition();

// Appends the items to the menu; every made action (and sub-menu) gets the
// component name as objectName and is passed to `made`.
void AddMenuItems(QMenu *menu, const std::vector<TMenuItemDef> &items,
                  const std::function<void(QAction *)> &made);
QMenu *CreateMenuFromDef(QWidget *parent, const TMenuItemDef &def,
                         const std::function<void(QAction *)> &made);

// The command an item or tool button runs: its own name, or the main-menu
// item it stands for.
QString CommandOf(const QAction *action);
void SetCommandOf(QAction *action, const QString &command);
bool IsDesignDisabled(const QAction *item);
// Items made at run time that connect their own handler.
void MarkHandled(QAction *item);

// The caption of an item as a hint or tool tip: every "&" removed.
QString CaptionWithoutAccelerators(const QString &caption);
