#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// What the tool-bar lists need of the main window: its menu items by
// component name, an item's tag, and the reading of a bar's stored list
// (the default list when it is empty, damaged or a reset is asked for).
struct TToolBarListSource {
  std::function<QAction *(const QString &name)> FindMenuItem;
  std::function<int(const QAction *item)> TagOf;
  std::function<void(QStringList &list, const QString &section, bool forceDefault)> LoadToolBarList;
};

namespace ToolBarOptions {

// Tab 0 edits the main custom bar, tab 1 the HTML bar.
QString SectionOfTab(int tab);
// The menus whose items a tab offers, in order.
QStringList MenuNamesOfTab(int tab);

// An entry of the available list that names a menu ("@" + its caption).
bool IsHeader(const QString &entry);
inline bool IsSeparator(const QString &entry) {
  return entry == QLatin1String("-");
}

// Appends the menu's items that can go on the bar and are not on it yet: an
// item tagged -1 or disabled is skipped, one tagged -9 ends the menu, a
// sub-menu is walked in place (the recent tags and recent files are offered
// themselves), and separators and hidden items are left out. A name is
// compared with the bar's entries without regard to case.
void AddMenuItems(QStringList &available, const QMenu *menu, const QStringList &current,
                  const TToolBarListSource &source);
// Headers and the items of each menu of the tab.
QStringList AvailableEntries(int tab, const QStringList &current, const TToolBarListSource &source);

// Writes the bar's list as the tab's section. Throws TIniError when the
// settings file cannot be written.
void Store(int tab, const QStringList &current);

}  // namespace ToolBarOptions

// The dialog's working copy of one bar: the items still available, the bar's
// entries and the selection in each list (-1 none). Nothing is stored until
// the owner applies Current.
class TToolBarEntries {
 public:
  explicit TToolBarEntries(TToolBarListSource source) : FSource(std::move(source)) {}

  const TToolBarListSource &Source() const { return FSource; }

  int Tab = 0;
  QStringList Available;
  QStringList Current;
  int AvailableIndex = -1;
  int CurrentIndex = -1;

  // The bar's stored list (or the defaults) and what can be added to it.
  void LoadCurrentList(bool forceDefault = false);
  void LoadAvailableList();
  void Load(int tab);

  // ">>" acts on a selected entry that is no header; "<<" on a selected entry.
  bool CanAdd() const;
  bool CanRemove() const;
  void SelectAvailable(int index);
  void SelectCurrent(int index);

  // ">>": the selected available item goes before the selected entry of the
  // bar (at its end when none is selected).
  void Add();
  // "<<": the selected entry leaves the bar and is offered again.
  void Remove();
  // "区切り": a separator before the selected entry, or at the end.
  void InsertSeparator();
  // A drag from the available list dropped before entry `before` of the bar
  // (-1: below the last entry, appended without selection). Headers stay.
  void DropAvailable(int index, int before);
  // An entry of the bar dragged before entry `before`; dropping it on itself
  // or below the last entry changes nothing.
  void MoveCurrent(int index, int before);

 private:
  TToolBarListSource FSource;
};
