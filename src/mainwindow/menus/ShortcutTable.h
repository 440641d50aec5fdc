#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class TIniFile;

// Keyboard shortcuts are stored as 16-bit codes: the virtual-key code in the
// low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt; 0 is no
// shortcut. scut.dat and the shortcut dialog keep this form.
namespace ShortcutCode {

constexpr int Shift = 0x2000;
constexpr int Ctrl = 0x4000;
constexpr int Alt = 0x8000;

// The built-in shortcut of a menu item's component name (exact, case-sensitive
// comparison); 0 when it has none.
int DefaultShortcut(const QString &name);

// Code and key sequence each way; a code whose key has no counterpart, and a
// sequence of more than one key, give an empty sequence or 0.
QKeySequence ToKeySequence(int code);
int FromKeySequence(const QKeySequence &sequence);

// Applies section SHORTCUT of the open table to the sub-items of the menu:
// separators and items with a negative tag are skipped with their sub-menus;
// every other item gets the file's code, or its default when the file lacks
// the key or the value is not an integer.
void ApplyToMenu(const TIniFile &table, QMenu *menu);

}  // namespace ShortcutCode
