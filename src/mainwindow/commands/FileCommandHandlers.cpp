// The file menu and the file bar's tab commands, forwarded to the document
// manager.
#include "mainwindow/frame/TKestline.h"

#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "documents/TSmartView.h"
#include "mainwindow/commands/FileCommands.h"
#include "mainwindow/connect/CssToolsConnect.h"
#include "mainwindow/menus/MainMenu.h"
#include "panels/FileDialogs.h"
#include "platform/NativePath.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>

namespace {

// Items of the tab menu before this index are kept; those from it on are rebuilt at each popup. It
// has to match the number of fixed items at the top of the menu.
constexpr int FileTabMenuDesignItems = 10;

}  // namespace

// The tab a file-bar popup was opened for: its Tag holds the tab's index.
// Its id and folder are handed on as copies, since closing the tab frees them.
static TTabItem *ClickedTab(TKestline &window, const char *popup) {
  // The menu's tag must be set before a command runs, as FileBarScrollerContextPopup does for its
  // menu. Without the menu the result is null, and the callers test for that.
  const QMenu *menu = window.findChild<QMenu *>(QString::fromLatin1(popup));
  return menu ? window.AppInfo->GetTabAt(ComponentTag(menu)) : nullptr;
}

// Brings the enabled states up to date when the menu is opened; an item that is not found is
// skipped.
void TKestline::FileMenuClick() {
  if (QAction *item = FindMenuItem(QStringLiteral("BackDir")))
    SetCommandEnabled(item, AppInfo->CanGoBackFolder());
  if (QAction *item = FindMenuItem(QStringLiteral("NextDir")))
    SetCommandEnabled(item, AppInfo->CanGoForwardFolder());
  // A single tab has no neighbour to switch to.
  const bool neighbours = AppInfo->TabCount() != 1;
  for (const char *name : {"ActiveRightSideTab", "ActiveLeftSideTab"})
    if (QAction *item = FindMenuItem(QString::fromLatin1(name)))
      SetCommandEnabled(item, neighbours);
}

void TKestline::AddSaveClick() {
  if (TTabItem *tab = AppInfo->GetActiveTab())
    AppInfo->SaveTab(tab);
}

void TKestline::SaveAsClick() {
  if (TTabItem *tab = AppInfo->GetActiveTab())
    AppInfo->SaveTabAs(tab);
}

void TKestline::SaveAllClick() {
  AppInfo->SaveAllTabs(false);
}

// The dialog starts in the current folder, and nothing is opened when Execute returns false.
void TKestline::DirectFileOpenClick() {
  TFileDialogRequest dialog;
  dialog.Folder = AppInfo->CurrentFolder;
  if (FileDialogs::Execute(this, dialog))
    AppInfo->OpenFile(dialog.Chosen, 2, 0, false);
}

void TKestline::CloseCurrentFileClick() {
  if (TTabItem *tab = AppInfo->GetActiveTab())
    AppInfo->CloseTab(QString(tab->Id), false, true);
}

void TKestline::CloseAllFilesClick() {
  AppInfo->CloseAllTabs(false, true);
}

// Goes through the window's close event, so its handler can still refuse to quit.
void TKestline::Exit1Click() {
  close();
}

void TKestline::CloseFileClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileBarMenu"))
    AppInfo->CloseTab(QString(tab->Id), false, true);
}

void TKestline::CloseFilesExceptThisFileClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileBarMenu"))
    AppInfo->CloseOtherTabs(QString(tab->Id), false);
}

// A group is addressed by its folder, not by a tab id.
void TKestline::CloseGroupClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileBarMenu"))
    AppInfo->CloseGroup(QString(tab->Folder), false);
}

void TKestline::CloseFilesExceptThisGroupClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileBarMenu"))
    AppInfo->CloseOtherGroups(QString(tab->Folder), false);
}

void TKestline::CloseFileFromTabClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileTabMenu"))
    AppInfo->CloseTab(QString(tab->Id), false, true);
}

// Rebuilds the variable part of the tab menu before it shows. The old tail has to go first, or the
// browser entries would pile up with each opening.
void TKestline::FileTabMenuPopup() {
  QMenu *menu = findChild<QMenu *>(QStringLiteral("FileTabMenu"));
  if (!menu)
    return;
  // This is a copy of the list, so removing actions from the menu does not shift the indexes. With
  // 13 actions, those at 10, 11 and 12 are removed.
  const QList<QAction *> items = menu->actions();
  for (qsizetype i = FileTabMenuDesignItems; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    // Only actions owned by the menu are deleted. The others are just detached, because their own
    // parent still holds them.
    if (items[i]->parent() == menu)
      delete items[i];
  }
  BuildBrowserMenu(menu, 2);
  QAction *related = FindMenuItem(QStringLiteral("RelativeFileListOnTabMenu"));
  if (!related || !related->menu())
    return;
  // Cleared before the tab is looked up, so a missing tab leaves an empty submenu and not the
  // files of an earlier one.
  ClearMenuItems(related->menu());
  if (TTabItem *tab = ClickedTab(*this, "FileTabMenu"))
    SmartView->FillRelatedFilesMenu(related->menu(), tab->FullPath);
  // The related-files bar connects each file it lists.
  for (QAction *item : related->menu()->actions())
    MarkHandled(item);
}

void TKestline::ExecuteFileByReffererClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileTabMenu"))
    ShellOpen(this, tab->FullPath, QString());
}

// Hands over the clicked tab's path, which need not be the active tab's.
void TKestline::OpenTabByBrowserClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileTabMenu"))
    BrowseWithBrowser(tab->FullPath, QString(), -1);
}

void TKestline::MoveTabToLeftClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileBarMenu"))
    AppInfo->MoveTabLeft(tab);
}

void TKestline::MoveTabToRightClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileBarMenu"))
    AppInfo->MoveTabRight(tab);
}

void TKestline::CloseAllTabsRightSideClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileBarMenu"))
    AppInfo->CloseTabsToRight(QString(tab->Id), false);
}

void TKestline::CloseAllTabsLeftSideClick() {
  if (TTabItem *tab = ClickedTab(*this, "FileBarMenu"))
    AppInfo->CloseTabsToLeft(QString(tab->Id), false);
}

// Works from the active tab, unlike the commands that go through ClickedTab.
void TKestline::ActiveLeftSideTabClick() {
  AppInfo->ActivatePreviousTab();
}

void TKestline::ActiveRightSideTabClick() {
  AppInfo->ActivateNextTab();
}

// Of the delta only the sign is used. In a scroller 600 pixels wide the step is 15, or 300 with
// Shift, negative for a negative delta.
int TKestline::FileBarScrollerScroll(int delta, Qt::KeyboardModifiers shift) {
  return FileCommands::FileBarScrollStep(delta, shift.testFlag(Qt::ShiftModifier),
                                         FileBarScroller->width());
}

// A right click on a tab button opens the bar's menu for that tab through
// the bar itself; only the empty area falls through to the scroller.
static bool OnTabButton(const TFileBar &bar, QPoint barPos) {
  // Button positions do not include the bar's scroll offset, so it is added to the point before
  // the comparison.
  const int x = barPos.x() + bar.Position();
  for (int i = 0; i < bar.ButtonCount(); ++i) {
    const TFileBarButton *button = bar.Button(i);
    // The right edge is exclusive: a button at 100 with width 80 covers 100 to 179, and 180
    // belongs to the next one.
    if (x >= button->Left && x < button->Left + button->Width)
      return true;
  }
  return false;
}

void TKestline::FileBarScrollerContextPopup(QPoint point, bool &handled) {
  TFileBar *bar = AppInfo->Host().FileBar();
  // The point is relative to the scroller, so it goes through global coordinates to reach the
  // bar's. Over a button, handled is left as it came.
  if (OnTabButton(*bar, bar->mapFromGlobal(FileBarScroller->mapToGlobal(point))))
    return;
  // Set before the checks below, so a click on the empty area counts as handled even when no menu
  // can open.
  handled = true;
  TTabItem *tab = AppInfo->GetActiveTab();
  QMenu *menu = findChild<QMenu *>(QStringLiteral("FileBarMenu"));
  if (!tab || !menu)
    return;
  // The active tab's own button: a lookup by path finds none for an
  // untitled tab.
  TFileBarButton *button = AppInfo->GetTabButton(tab);
  // The mark shows which tab the menu applies to while it is open.
  if (button)
    button->Marked = true;
  bar->update();
  // The commands find their tab through this tag, so it must be in place before exec.
  SetComponentTag(menu, AppInfo->IndexOfTab(tab));
  // exec returns only after the menu has closed, and a chosen command runs before that.
  menu->exec(FileBarScroller->mapToGlobal(point));
  // A command of the menu may have closed the tab and its button.
  if (button && bar->IndexOfButton(button) >= 0)
    button->Marked = false;
  bar->update();
}

// Reloads the clicked tab's file with encoding detection; the document
// manager asks first when the tab holds unsaved edits.
static void ReopenTabOf(TKestline &window, const char *popup) {
  if (TTabItem *tab = ClickedTab(window, popup)) {
    // Copied first, because reopening may change or replace the tab that holds the string.
    const QString path = tab->FullPath;
    if (!path.isEmpty())
      window.AppInfo->ReopenFile(path, 0);
    // CssTools may be null. It is told even when the tab has no path and nothing was reloaded.
    if (window.CssTools)
      window.CssTools->ReopenedTab();
  }
}

void TKestline::ReopenClick() {
  ReopenTabOf(*this, "FileTabMenu");
}

void TKestline::Reopen2Click() {
  ReopenTabOf(*this, "FileBarMenu");
}

// The menu's tag serves here as an index into the bar's buttons, while ClickedTab uses the same
// number for the tabs. Both lists must therefore keep the same order.
static void ShowFolderOf(TKestline &window, const char *popup) {
  const QMenu *menu = window.findChild<QMenu *>(QString::fromLatin1(popup));
  const TFileBarButton *button = menu ? window.FileBar->Button(ComponentTag(menu)) : nullptr;
  // An untitled tab's hint is a notice, not a folder.
  if (button && NativePath::Stat(button->Hint).IsDir)
    window.AppInfo->SetCurrentFolder(button->Hint, true);
}

void TKestline::SetActiveFolderClick() {
  ShowFolderOf(*this, "FileTabMenu");
}

void TKestline::SetActiveFolder2Click() {
  ShowFolderOf(*this, "FileBarMenu");
}

// A step back changes which folder moves are possible, so the tool buttons are refreshed
// afterwards.
void TKestline::BackDirClick() {
  AppInfo->GoBackFolder();
  UpdateToolButtonStates();
}

void TKestline::NextDirClick() {
  AppInfo->GoForwardFolder();
  UpdateToolButtonStates();
}

// Passes the word AUTO where OpenTabByBrowserClick passes a path.
void TKestline::BrowseCurrentFileClick() {
  BrowseWithBrowser(QStringLiteral("AUTO"), QString(), -1);
}
