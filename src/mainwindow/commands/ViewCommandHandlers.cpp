// The view menu: panes, pages and bars shown and hidden, and the check marks
// the menu shows when it opens.
#include "mainwindow/frame/TKestline.h"

#include "checks/HeaderControl.h"
#include "documents/TSmartView.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/commands/HighlightCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace {

// A null item is skipped, so a menu lacking one of the looked-up entries still gets its other
// marks. QAction::setChecked emits toggled but not triggered, so setting a mark does not act like
// a click on the item.
void SetChecked(QAction *item, bool checked) {
  if (item)
    item->setChecked(checked);
}

}  // namespace

// The left panel's page commands: the page that shows hides the panel, any
// other page is brought up in a visible panel.
static void ToggleLeftPage(TKestline &window, QWidget *page) {
  // Both conditions are needed: a page can stay current while the panel is hidden, and then the
  // command has to show it again. With LibraryPage current and visible, ShowLibraryClick hides the
  // panel; with the panel hidden, or CssPage in front, the same command brings LibraryPage up.
  if (window.LeftPanel->isVisible() && window.LeftPanel->currentWidget() == page) {
    window.LeftPanel->setVisible(false);
  } else {
    window.LeftPanel->setVisible(true);
    window.LeftPanel->setCurrentWidget(page);
  }
  // Runs after either branch, so the buttons are refreshed from the final state of the panel and
  // page.
  window.UpdateToolButtonStates();
}

// The tool panel's sheet commands never hide the panel.
static void ShowToolSheet(TKestline &window, QWidget *sheet) {
  // Nothing here depends on the previous state, so repeating the command with the sheet already in
  // front leaves it there.
  window.ToolPanel->setVisible(true);
  window.ToolPageControl->setCurrentWidget(sheet);
  window.UpdateToolButtonStates();
}

void TKestline::ShowFileSelectorClick() {
  ToggleLeftPage(*this, FileSelectorPage);
}

void TKestline::ShowLibraryClick() {
  ToggleLeftPage(*this, LibraryPage);
}

void TKestline::ShowStyleSheetClick() {
  ToggleLeftPage(*this, CssPage);
}

void TKestline::ShowStyleInspectorClick() {
  ToggleLeftPage(*this, StyleInspectorPage);
}

void TKestline::ShowLinkSensorClick() {
  ShowToolSheet(*this, SheetLinkSensor);
}

void TKestline::ShowColorSensorClick() {
  ShowToolSheet(*this, SheetColorSensor);
}

void TKestline::ShowClassSensorClick() {
  ShowToolSheet(*this, SheetClassSensor);
}

void TKestline::ShowLocationBarClick() {
  // The menu's mark for this bar is not set here; ShowMenuClick reads it from the widget's
  // visibility the next time the menu opens.
  LocationBarContainerPanel->setVisible(!LocationBarContainerPanel->isVisible());
}

void TKestline::ShowCssLadderClick() {
  CssLadderContainer->setVisible(!CssLadderContainer->isVisible());
  UpdateToolButtonStates();
}

// With a shared parent 300 pixels wide and a tool bar of 120, the box may grow to 180. A tool bar
// wider than the parent would give a negative limit, which the clamp turns into 0. The test for a
// parent keeps two parentless widgets from comparing equal and then being dereferenced.
void TKestline::CssPageResize() {
  // The class finder's search box takes the tool row's width beside its tool
  // bar; a box on a row of its own keeps the whole width.
  if (ClassFinderSearchEdit && ClassFinderToolBar && ClassFinderSearchEdit->parentWidget() &&
      ClassFinderSearchEdit->parentWidget() == ClassFinderToolBar->parentWidget())
    ClassFinderSearchEdit->setMaximumWidth(
        std::max(0, ClassFinderSearchEdit->parentWidget()->width() - ClassFinderToolBar->width()));
}

void TKestline::ColorCaretPositionSelectorsClick() {
  // Replaces whatever was typed in the box. QLineEdit::setText emits textChanged but not
  // textEdited, so only listeners of the former notice the new search text.
  ClassFinderSearchEdit->setText(QStringLiteral("/*CPA*/"));
}

void TKestline::FormResize() {
  // A left panel 250 pixels wide gives a minimum width of 264. A hidden panel still counts,
  // because width() does not depend on visibility.
  setMinimumSize(LeftPanel->width() + 14, 200);
}

// Takes the marks for panes, pages and bars from the widgets themselves as the menu opens, so
// changes made through buttons or other commands show up without each of them having to update the
// menu.
void TKestline::ShowMenuClick() {
  const auto item = [this](const char *name) { return FindMenuItem(QString::fromLatin1(name)); };
  const bool left = LeftPanel->isVisible();
  SetChecked(item("ShowLeftPanel"), left);
  const std::pair<const char *, QWidget *> pages[] = {
      {"ShowFileSelector", FileSelectorPage}, {"ShowStyleSheet", CssPage},
      {"ShowLibrary", LibraryPage},           {"ShowOutline", OutlinePage},
      {"ShowStyleInspector", StyleInspectorPage}};
  // A page is marked only while the panel is visible, matching the test in ToggleLeftPage: a
  // marked page is one whose command would hide the panel.
  for (const auto &[name, page] : pages)
    SetChecked(item(name), left && LeftPanel->currentWidget() == page);
  SetChecked(item("ShowToolPalette"), ToolPalettePanel->isVisible());
  SetChecked(item("ShowToolPanel"), ToolPanel->isVisible());
  const std::pair<const char *, QWidget *> sheets[] = {
      {"ShowLinkSensor", SheetLinkSensor},     {"ShowClassSensor", SheetClassSensor},
      {"ShowHtmlValidationSensor", SheetValidator}, {"ShowKeywordSensor", SheetKeywordSensor},
      {"ShowColorSensor", SheetColorSensor},   {"ShowStyleLoupe", SheetStyleLoupe},
      {"ShowGlobalOutput", SheetGlobalOutput}};
  // A sheet's mark follows the current tab alone, so it stays when the tool panel is hidden; the
  // panel's own visibility is shown by ShowToolPanel.
  for (const auto &[name, sheet] : sheets)
    SetChecked(item(name), ToolPageControl->currentWidget() == sheet);
  SetChecked(item("ModeAutoDetect"), HighlightCommands::ModeAutoDetect());
  SetChecked(FindMenuItem(HighlightCommands::MainItemForMode(Memo->EditMode())), true);
  SetChecked(item("ShowEditToolBar"), MainToolBar->isVisible());
  SetChecked(item("ShowHtmlToolBar"), HtmlToolBar->isVisible());
  SetChecked(item("ShowStandardToolBar"), BaseToolBar->isVisible());
  SetChecked(item("ShowCssLadder"), CssLadderContainer->isVisible());
  SetChecked(item("ShowLocationBar"), LocationBarContainerPanel->isVisible());
  // The history view may be null, which counts as not shown.
  SetChecked(item("ShowMultiHistory"), MultiHistoryView && MultiHistoryView->isVisible());
  SetChecked(item("ShowQuickSearchBar"), QuickSearchBox->isVisible());
  SetChecked(item("ShowPreviewArea"), PreviewWholePanel->isVisible());
  // The browser is also shown by the lists' entries and by scripts, and
  // closed from its own window: its item's own toggling cannot know.
  SetChecked(item("ShowPictureExplorer"),
             MenuHooks.PictureBrowserVisible && MenuHooks.PictureBrowserVisible());
}

void TKestline::LockRelativeFilesModeClick() {
  // Holds the mode being switched to, read before the switch. The buttons, icon and hint below all
  // use this one value, so they agree with each other.
  const bool lock = !SmartView->IsLocked();
  if (lock)
    SmartView->Lock();
  else
    SmartView->Unlock();
  SmartView->Refresh(true);
  // Several actions can share this object name, so each one found below the window is set, not
  // just the one that was clicked.
  for (QAction *button : findChildren<QAction *>(QStringLiteral("LockRelativeFilesMode")))
    button->setChecked(lock);
  // Only the locked hint names the base file, and without its folder: a base file of
  // /site/index.html appears as index.html. It is built after the switch and the refresh, so it
  // reads the base file as they left it.
  const QString hint =
      lock ? QStringLiteral("ファイルをプレビューする\n[ロック]モード:\nロックモードが適用されています。\n"
                            "関連ファイル(JS,CSS)の編集で、\nベースファイル(") +
                 QFileInfo(SmartView->BaseFile()).fileName() + QStringLiteral(")をプレビューします")
           : QStringLiteral("ファイルをプレビューする\n[通常]モード:\n現在編集中のファイルのプレビュー\n"
                            "※モード切替:関連ファイルバーの鍵アイコン");
  for (QAction *preview : findChildren<QAction *>(QStringLiteral("BaseShowPreview"))) {
    preview->setIcon(StandardIcons.Icon(lock ? 23 : 3));
    preview->setToolTip(hint);
  }
}
