// The file bar's behaviour: scrolling to a tab, switching and moving tabs,
// hiding the bar, and the menus of open tabs and closed files.

#include "documents/TAppInfo.h"

#include "documents/TFileBar.h"
#include "platform/NativePath.h"

#include <QFileInfo>
#include <QMenu>

// Scrolls only when the tab's left edge lies outside the view, whose usable width is the bar less
// one button size. With a width of 500 and a button size of 20, 480 is usable: at position 0, a
// tab at 480 that is 100 wide moves the bar to 480 + 100 + 20 - 480 = 120.
void TAppInfo::ScrollToTab(const TTabItem *tab) {
  TFileBar *bar = FHost.FileBar();
  const TFileBarButton *button = GetTabButton(tab);
  if (!bar || !button)
    return;
  const int left = button->Left;
  const int position = bar->Position();
  const int visible = bar->width() - bar->ButtonSize();
  if (position >= left)
    bar->SetPosition(left);
  else if (left >= position + visible)
    bar->SetPosition(left + button->Width + bar->ButtonSize() - visible);
}

// With AutoHide on, the bar needs at least two buttons to be shown; with it off, the bar is always
// shown. The tab count stands in when there is no bar widget.
void TAppInfo::UpdateFileBarVisibility() {
  const TFileBar *bar = FHost.FileBar();
  const int buttons = bar ? bar->ButtonCount() : TabCount();
  FHost.SetFileBarPanelVisible(!AutoHide || buttons > 1);
}

bool TAppInfo::HasPreviousTab(const TTabItem *tab) const { return tab && IndexOfTab(tab) > 0; }

bool TAppInfo::HasNextTab(const TTabItem *tab) const {
  // The test for >= 0 matters: an unknown tab has index -1, and -1 + 1 would pass as a valid
  // neighbour.
  return tab && IndexOfTab(tab) >= 0 && IndexOfTab(tab) + 1 < TabCount();
}

void TAppInfo::ActivatePreviousTab() {
  const TTabItem *active = GetActiveTab();
  if (!active || TabCount() <= 1)
    return;
  const int index = IndexOfTab(active);
  // Wraps at the left end: with three tabs, index 0 goes to 2.
  ActivateTabById(Tabs[size_t(index > 0 ? index - 1 : TabCount() - 1)]->Id);
}

void TAppInfo::ActivateNextTab() {
  const TTabItem *active = GetActiveTab();
  if (!active || TabCount() <= 1)
    return;
  const int index = IndexOfTab(active);
  ActivateTabById(Tabs[size_t(index + 1 < TabCount() ? index + 1 : 0)]->Id);
}

TFileBarButton *TAppInfo::GetMarkedButton() const {
  const TFileBar *bar = FHost.FileBar();
  // The null test sits in the loop condition, so a missing bar falls through to nullptr.
  for (int i = 0; bar && i < bar->ButtonCount(); ++i)
    if (bar->Button(i)->Marked)
      return bar->Button(i);
  return nullptr;
}

void TAppInfo::MarkPreviousTab() { MarkNeighbourTab(-1); }

void TAppInfo::MarkNextTab() { MarkNeighbourTab(1); }

// Moves the mark (starting from the active tab) one button along, wrapping
// at both ends.
void TAppInfo::MarkNeighbourTab(int step) {
  TFileBar *bar = FHost.FileBar();
  if (!bar || TabCount() <= 1)
    return;
  const TFileBarButton *marked = GetMarkedButton();
  // Button and tab indexes are used interchangeably here, which holds only while the bar has one
  // button per tab in the order of Tabs.
  const int i = marked ? bar->IndexOfButton(marked) : IndexOfTab(GetActiveTab());
  if (i < 0)
    return;
  const int count = bar->ButtonCount();
  bar->Button(i)->Marked = false;
  // Adding count keeps the left operand from going negative: with three buttons, stepping -1 from
  // 0 gives (0 - 1 + 3) % 3 = 2.
  bar->Button((i + step + count) % count)->Marked = true;
  ScrollToTab(GetTabAt(i));
  bar->update();
}

void TAppInfo::ActivateMarkedTab() {
  TFileBar *bar = FHost.FileBar();
  TFileBarButton *marked = GetMarkedButton();
  if (!bar || !marked)
    return;
  // The mark is cleared before the tab is activated, so the next round of marking starts from the
  // active tab again.
  marked->Marked = false;
  if (const TTabItem *tab = GetTabAt(bar->IndexOfButton(marked)))
    ActivateTabById(tab->Id);
  bar->update();
}

// An index of 0 or less covers both the leftmost tab and one that is not in the list. The swap
// exchanges owning pointers, so pointers to the tab items stay valid.
void TAppInfo::MoveTabLeft(TTabItem *tab) {
  const int index = IndexOfTab(tab);
  if (index <= 0)
    return;
  std::swap(Tabs[size_t(index)], Tabs[size_t(index - 1)]);
  RebuildFileBar();
}

void TAppInfo::MoveTabRight(TTabItem *tab) {
  const int index = IndexOfTab(tab);
  if (index < 0 || index + 1 >= TabCount())
    return;
  std::swap(Tabs[size_t(index)], Tabs[size_t(index + 1)]);
  RebuildFileBar();
}

// The tab ends up just before the tab that was at `target`; dropping it on
// its own button or on the right half of its left neighbour changes nothing.
void TAppInfo::MoveTabTo(TTabItem *tab, int target) {
  const int from = IndexOfTab(tab);
  if (from < 0)
    return;
  // A target equal to TabCount() is allowed and means the end of the bar.
  target = std::clamp(target, 0, TabCount());
  std::unique_ptr<TTabItem> moving = std::move(Tabs[size_t(from)]);
  Tabs.erase(Tabs.begin() + from);
  // Erasing shifts the later tabs down by one, hence target - 1 when moving right. With A B C D,
  // moving A to 3 leaves B C D and inserts at 2, giving B C A D: just before D, which was at 3.
  Tabs.insert(Tabs.begin() + (target > from ? target - 1 : target), std::move(moving));
  RebuildFileBar();
}

// Buttons are matched to tabs by position, so after a reorder all of them are made anew in the
// order of Tabs.
void TAppInfo::RebuildFileBar() {
  TFileBar *bar = FHost.FileBar();
  if (!bar)
    return;
  bar->ClearButtons();
  for (int i = 0; i < TabCount(); ++i)
    bar->InsertButton(i, Tabs[size_t(i)]->Caption, Tabs[size_t(i)]->Hint);
}

void TAppInfo::FillOpenTabsMenu(QMenu *menu) {
  if (Tabs.empty()) {
    menu->addAction(u"（なし）"_qs)->setEnabled(false);
    return;
  }
  for (int i = 0; i < TabCount(); ++i) {
    const TTabItem &tab = *Tabs[size_t(i)];
    QAction *action = menu->addAction(tab.Icon, NativePath::MenuCaption(tab.FileName));
    action->setToolTip(NativePath::ShownInLine(tab.FullPath));
    action->setData(i);
    // The active tab is listed but cannot be chosen.
    action->setEnabled(tab.Id != ActiveTabId);
    // An untitled tab has no path to open: it is reached by its id.
    const QString target = tab.FullPath.isEmpty() ? tab.Id : tab.FullPath;
    // The target is captured by value, since the tab may be closed or moved before the item is
    // triggered. With the menu as context, the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu,
                     [this, target] { OpenFile(target, omOpenOrActivate, 0, true); });
  }
}

void TAppInfo::FillClosedFilesMenu(QMenu *menu) {
  if (ClosedFiles.empty()) {
    menu->addAction(u"（なし）"_qs)->setEnabled(false);
    return;
  }
  for (size_t i = 0; i < ClosedFiles.size(); ++i) {
    // A copy, because the handler runs later, when ClosedFiles may have changed.
    const QString path = ClosedFiles[i];
    QAction *action = menu->addAction(u"&"_qs + QString::number(i) + u"　"_qs + NativePath::MenuCaption(path));
    action->setToolTip(NativePath::ShownInLine(path));
    // A file that is gone from disk stays in the list, greyed out, so the numbering of the others
    // does not shift.
    action->setEnabled(!path.isEmpty() && NativePath::Exists(path));
    QObject::connect(action, &QAction::triggered, menu,
                     [this, path] { OpenFile(path, omOpenOrActivate, 0, true); });
  }
}
