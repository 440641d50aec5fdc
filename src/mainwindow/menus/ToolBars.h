#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QToolBar;

// The two custom tool bars are composed from menu items: each entry of their
// list is a component name of the main menu or "-" for a separator.
namespace ToolBarList {

// The bar's list section of Kestline.ini by the bar's tag: 0 MAINTOOLBAR,
// 1 HTMLTOOLBAR, anything else none (empty).
QString SectionOfTag(int tag);
QStringList DefaultList(const QString &section);

// Appends the section's entries to the list (not cleared first). A list kept
// in the old comma-separated form, an empty or unreadable section, or
// forceDefault gives the default list of the section.
void Load(QStringList &list, const QString &section, bool forceDefault);

}  // namespace ToolBarList

// What a built bar needs of the window: the menu item of a name, and the
// drop-down menus of the special buttons.
struct TToolBarSources {
  std::function<QAction *(const QString &)> FindMenuItem;
  QMenu *BrowserListPopup = nullptr;
  QMenu *TagLogPopup = nullptr;
  QMenu *ClosedFilePopup = nullptr;
  QMenu *BackHistoryPopup = nullptr;
  QMenu *ForwardHistoryPopup = nullptr;
};

// Removes every button of the bar and makes one per entry, in list order. A
// button runs its menu item (also while the item itself is disabled, its own
// state being kept by the tool-button states), shows the item's icon and its
// caption without "&" as tool tip, and is named after the entry. An entry that
// names no menu item gives a blank button without action.
void BuildToolBarButtons(QToolBar *bar, const QStringList &entries, const TToolBarSources &sources);
