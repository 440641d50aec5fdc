/*
 * Works out which menu items a custom tool bar can still be given, and edits the bar's entries
 * without touching a widget. AvailableEntries walks the tab's menus and leaves out the names
 * already in Current, so Current must be loaded before Available, as Load does. The editing
 * methods move strings between the two lists and keep each index on an existing row or at -1.
 * Store writes a list to the section of its tab.
 */
#include "settings/ToolBarOptions.h"

#include "platform/IniSettings.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace ToolBarOptions {

QString SectionOfTab(int tab) {
  return tab == 1 ? u"HTMLTOOLBAR"_s : u"MAINTOOLBAR"_s;
}

QStringList MenuNamesOfTab(int tab) {
  if (tab == 1)
    return {u"MakeMenu"_s};
  return {u"FileMenu"_s,   u"EditMenu"_s, u"FindMenu"_s, u"SelectMenu"_s, u"FavoriteMenu"_s,
          u"BrowseMenu"_s, u"ToolMenu"_s, u"ShowMenu"_s, u"OptionMenu"_s};
}

bool IsHeader(const QString &entry) {
  return entry.startsWith(u'@');
}

namespace {

// Tags of the designed menus: -1 keeps an item (or sub-menu) off the tool
// bars, -9 marks where a menu's items made at run time begin.
constexpr int NotOffered = -1;
constexpr int EndOfOffers = -9;

// Entries are object names, so an item without one cannot be offered. Names already on the bar are
// skipped whatever their case.
void Offer(QStringList &available, const QString &name, const QStringList &current) {
  if (name.isEmpty() || current.contains(name, Qt::CaseInsensitive))
    return;
  available << QString(name).remove(u'&');
}

}  // namespace

// Sub-menus are walked recursively and their items land in the same flat list, under the header of
// the top menu.
void AddMenuItems(QStringList &available, const QMenu *menu, const QStringList &current,
                  const TToolBarListSource &source) {
  for (const QAction *item : menu->actions()) {
    const int tag = source.TagOf ? source.TagOf(item) : 0;
    if (tag == NotOffered || !item->isEnabled())
      continue;
    // Ends this menu only; after a sub-menu the caller goes on with its next item.
    if (tag == EndOfOffers)
      return;
    if (const QMenu *sub = item->menu()) {
      // These two are buttons that drop down their menu.
      const QString name = item->objectName();
      if (name == QLatin1String("InsertTagLogMenu") || name == QLatin1String("ClosedFileLog"))
        Offer(available, name, current);
      else
        AddMenuItems(available, sub, current, source);
      continue;
    }
    if (!item->isSeparator() && item->isVisible())
      Offer(available, item->objectName(), current);
  }
}

QStringList AvailableEntries(int tab, const QStringList &current,
                             const TToolBarListSource &source) {
  QStringList available;
  for (const QString &name : MenuNamesOfTab(tab)) {
    const QAction *header = source.FindMenuItem ? source.FindMenuItem(name) : nullptr;
    if (!header || !header->menu())
      continue;
    // The header goes in before its items are known, so it stays even when the bar already holds
    // all of them.
    available << u'@' + header->text();
    AddMenuItems(available, header->menu(), current, source);
  }
  return available;
}

void Store(int tab, const QStringList &current) {
  QStringList list = current;
  Settings().WriteIniList(u"Kestline.ini"_s, SectionOfTab(tab), list, int(list.size()));
}

}  // namespace ToolBarOptions

using namespace ToolBarOptions;

void TToolBarEntries::LoadCurrentList(bool forceDefault) {
  Current.clear();
  if (FSource.LoadToolBarList)
    FSource.LoadToolBarList(Current, SectionOfTab(Tab), forceDefault);
  // The old index belonged to the replaced list.
  CurrentIndex = -1;
}

void TToolBarEntries::LoadAvailableList() {
  Available = AvailableEntries(Tab, Current, FSource);
  AvailableIndex = -1;
}

void TToolBarEntries::Load(int tab) {
  Tab = tab;
  LoadCurrentList();
  LoadAvailableList();
}

bool TToolBarEntries::CanAdd() const {
  return AvailableIndex >= 0 && AvailableIndex < Available.size() &&
         !IsHeader(Available[AvailableIndex]);
}

bool TToolBarEntries::CanRemove() const {
  return CurrentIndex >= 0 && CurrentIndex < Current.size();
}

void TToolBarEntries::SelectAvailable(int index) {
  AvailableIndex = index >= 0 && index < Available.size() ? index : -1;
}

void TToolBarEntries::SelectCurrent(int index) {
  CurrentIndex = index >= 0 && index < Current.size() ? index : -1;
}

namespace {

// Inserts before the selected entry, which stays selected; appends when none is.
void InsertBeforeSelected(QStringList &list, int &selected, const QString &entry) {
  if (selected >= 0 && selected < list.size()) {
    list.insert(selected, entry);
    // With A B C and B selected, inserting X gives A X B C and moves the index from 1 to 2, still
    // on B. Repeated insertions therefore line up in the order they were made.
    ++selected;
  } else {
    list.append(entry);
  }
}

}  // namespace

void TToolBarEntries::Add() {
  if (!CanAdd())
    return;
  const int index = AvailableIndex;
  InsertBeforeSelected(Current, CurrentIndex, Available.takeAt(index));
  // The next item takes the place of the one added; a header passes the
  // selection on to its first item.
  int next = index < Available.size() ? index : -1;
  // With @File, Open, @Edit, Copy, adding Open leaves @Edit at index 1, so the selection goes to
  // Copy at 2. If no item follows the header, nothing is selected.
  if (next >= 0 && IsHeader(Available[next]))
    next = next + 1 < Available.size() && !IsHeader(Available[next + 1]) ? next + 1 : -1;
  AvailableIndex = next;
}

void TToolBarEntries::Remove() {
  if (!CanRemove())
    return;
  Current.removeAt(CurrentIndex);
  // The next entry moves up into the selection; after removing the last one there is none.
  if (CurrentIndex >= Current.size())
    CurrentIndex = -1;
  // Rebuilt as a whole so that the removed item returns to its place in the menu order. A removed
  // separator does not come back.
  LoadAvailableList();
}

void TToolBarEntries::InsertSeparator() {
  InsertBeforeSelected(Current, CurrentIndex, u"-"_s);
}

void TToolBarEntries::DropAvailable(int index, int before) {
  if (index < 0 || index >= Available.size() || IsHeader(Available[index]))
    return;
  const QString entry = Available.takeAt(index);
  AvailableIndex = -1;
  // A drop below the last row arrives as -1 and appends, leaving nothing selected; otherwise the
  // new entry becomes the selected one.
  if (before >= 0 && before < Current.size()) {
    Current.insert(before, entry);
    CurrentIndex = before;
  } else {
    Current.append(entry);
    CurrentIndex = -1;
  }
}

void TToolBarEntries::MoveCurrent(int index, int before) {
  if (index < 0 || index >= Current.size() || before < 0 || before >= Current.size() ||
      before == index)
    return;
  const QString entry = Current.takeAt(index);
  // Taking the entry out shifts later rows up by one: in A B C D, moving A before D turns 3 into 2
  // and gives B C A D. Moving D before B keeps 1.
  const int target = before > index ? before - 1 : before;
  Current.insert(target, entry);
  CurrentIndex = target;
}
