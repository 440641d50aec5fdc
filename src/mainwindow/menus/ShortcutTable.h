#pragma once

#include "platform/ShortcutCode.h"

#include <QString>

class QAction;
class QMenu;
class TIniFile;

namespace ShortcutCode {

// The built-in shortcut of a menu item's component name (exact, case-sensitive
// comparison); 0 when it has none.
int DefaultShortcut(const QString &name);

// Applies section SHORTCUT of the open table to the sub-items of the menu:
// separators and items with a negative tag are skipped with their sub-menus;
// every other item gets the file's code, or its default when the file lacks
// the key or the value is not an integer.
void ApplyToMenu(const TIniFile &table, QMenu *menu);

}  // namespace ShortcutCode
