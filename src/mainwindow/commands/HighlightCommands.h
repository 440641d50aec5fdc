#pragma once

#include <QString>

#include <vector>

// The highlighting-mode commands' table and the window caption's modified
// mark, without a window.
namespace HighlightCommands {

struct TModeCommand {
  const char *MainItem;   // item of the view menu's mode submenu
  const char *PopupItem;  // item of the status bar's mode popup
  int Mode;               // the editor's highlighting mode
};

// The thirteen mode commands, in menu order.
const std::vector<TModeCommand> &ModeCommands();

// The item name that carries the check mark for an editor mode: modes 1 to 12
// their own, 0 and the two modes without an item the default one; empty above
// the last mode.
QString MainItemForMode(int mode);
QString PopupItemForMode(int mode);

// The status panel's text after a mode command: the mode's display name, but
// "JS" for JavaScript.
QString ModeStatusText(int mode, const QString &modeName);

// Flips [EDITOR] ModeAutoDetect (a missing key counts as on); returns the new value.
int ToggleModeAutoDetect();
bool ModeAutoDetect();

// The window caption that marks the document modified, built from the tab
// button's caption; empty when the caption already carries the mark.
QString ModifiedCaption(const QString &currentCaption, const QString &buttonCaption);

}  // namespace HighlightCommands
