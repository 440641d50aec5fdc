#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QAction;
class QMenu;

// The keyboard-shortcut settings without their dialogs: shortcut values
// (virtual-key code in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt;
// 0 none) and their texts, the dialog's key list and categories, the walks
// over the main menu, and section SHORTCUT of scut.dat.
namespace ShortCutOptions {

// The dialog's key list; entry 0, "（なし）", is no key.
const QStringList &KeyListEntries();
// The virtual key of an entry; 0 for "（なし）" and for an index off the list.
int KeyListVirtualKey(int index);
// The entry of a virtual key; 0 when the list lacks the key.
int KeyListIndexOf(int vk);

// "Shift+", "Ctrl+", "Alt+" (each when set, in this order) and the key's name:
// "F1", "A", "BkSp", "PgDn", "Ins" …, a punctuation key by the character it
// types. The empty text for 0 and for a key without a name.
QString ShortCutToText(int value);
// The value of a shortcut text or of a composed one (modifiers in any order,
// key names and key-list entries compared case-insensitively); 0 when the
// text names no key.
int TextToShortCut(const QString &text);

// What the dialog composes from its check boxes and the chosen entry: with a
// key "Shift+Ctrl+Alt+<entry>", without one the checked modifiers joined
// with "+", or the empty text.
QString ComposeShortCutText(bool shift, bool ctrl, bool alt, int keyIndex);
// The value of a composition; 0 without a key, whatever is checked.
int ComposedShortCut(bool shift, bool ctrl, bool alt, int keyIndex);

// A category of the command tree and the component names of its menus.
struct TCategory {
  QString Caption;
  QStringList Menus;
};
const std::vector<TCategory> &Categories();
// The menus the shortcut list shows, in order.
const QStringList &ListedMenus();

// A command of the main menu.
struct TCommandInfo {
  QAction *Item = nullptr;
  QString Name;     // component name, the key in scut.dat
  QString Caption;  // shown caption
  int ShortCut = 0;
  int ImageIndex = -1;
};
TCommandInfo CommandInfoOf(QAction *item, bool keepAccelerator);
// The value of a menu item's shortcut; 0 without one.
int ShortCutOf(const QAction *item);
// The first "&" of a caption removed.
QString CaptionWithoutFirstAmpersand(const QString &caption);

// The command items of one menu that the command tree shows: its direct items
// up to the separator after which items are added at run time, without
// separators, items with a negative tag and sub-menus.
std::vector<QAction *> MenuCommands(const QMenu *menu);

// The first item, depth first from the first top-level item, whose shortcut
// is the value; separators and items with a negative tag are skipped with
// their sub-menus.
std::optional<TCommandInfo> FindShortCut(const QList<QAction *> &items, int value);

// The rows of the shortcut list for one menu: every item with a shortcut, the
// items of a sub-menu before the sub-menu's own item; caption with its "&".
void AddMenuShortCutRows(const QMenu *menu, std::vector<std::pair<QString, QString>> &rows);

// Writes scut.dat [SHORTCUT] name = value; throws TIniError when the file
// cannot be written.
void StoreShortCut(const QString &name, int value);

}  // namespace ShortCutOptions
