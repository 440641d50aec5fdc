// The view menu's switches that show or hide a part of the window or change
// how the main editor lays out its text.
#include "mainwindow/frame/TKestline.h"

#include "editor/view/NotePadView.h"

#include <QAction>
#include <QTabWidget>

void TKestline::EnableWordWrapClick() {
  const QString ini = QStringLiteral("Kestline.ini");
  const QString section = QStringLiteral("WRAP");
  // The stored setting, not the editor's current mode, decides the direction. A missing entry
  // reads as 0, so the first use turns wrapping on.
  const bool wrapping = ReadIniInteger(ini, section, QStringLiteral("AutoWrap"), 0) != 0;
  WriteIniInteger(ini, section, QStringLiteral("AutoWrap"), wrapping ? 0 : 1);
  // This still tests the old value although the new one is already written: wrapping that was on
  // is now turned off. With AutoWrap 0, LimitedWrap 1 and no WordCount entry, the command stores
  // AutoWrap 1 and wraps by count at 70.
  if (wrapping) {
    Memo->SetWordWrap(wwNone);
  } else if (ReadIniInteger(ini, section, QStringLiteral("LimitedWrap"), 0) != 0) {
    // The count is set before the mode, so the count mode starts with the configured value.
    Memo->SetWordWrapCount(ReadIniInteger(ini, section, QStringLiteral("WordCount"), 70));
    Memo->SetWordWrap(wwCount);
  } else {
    Memo->SetWordWrap(wwRight);
  }
  UpdateToolButtonStates();
}

void TKestline::ShowLeftPanelClick() {
  // isHidden reads the panel's own flag, whereas isVisible is also false while a parent is hidden.
  // The toggle therefore flips the panel's own state even when the window is not on screen.
  LeftPanel->setVisible(LeftPanel->isHidden());
  UpdateToolButtonStates();
}

void TKestline::ShowToolPanelClick() {
  ToolPanel->setVisible(ToolPanel->isHidden());
  UpdateToolButtonStates();
}

void TKestline::ShowPreviewAreaClick() {
  PreviewWholePanel->setVisible(PreviewWholePanel->isHidden());
  UpdateToolButtonStates();
}

void TKestline::ConnectViewToggles() {
  for (const char *name : {"ShowEditToolBar", "ShowEditBar"})
    ConnectMenuItem(QString::fromLatin1(name), [this] { ShowEditToolBarClick(); });
  for (const char *name : {"ShowHtmlToolBar", "ShowHtmlBar"})
    ConnectMenuItem(QString::fromLatin1(name), [this] { ShowHtmlToolBarClick(); });
  for (const char *name : {"ShowLeftPanel", "BaseShowLeftPanel"})
    ConnectMenuItem(QString::fromLatin1(name), [this] { ShowLeftPanelClick(); });
  for (const char *name : {"ShowToolPanel", "BaseShowToolPanel"})
    ConnectMenuItem(QString::fromLatin1(name), [this] { ShowToolPanelClick(); });
  // All three names reach the same toggle, so InternalBrowserClose closes the preview when it is
  // showing and would open it when it is hidden.
  for (const char *name : {"ShowPreviewArea", "BaseShowQuickPreview", "InternalBrowserClose"})
    ConnectMenuItem(QString::fromLatin1(name), [this] { ShowPreviewAreaClick(); });
  ConnectMenuItem(QStringLiteral("EnableWordWrap"), [this] { EnableWordWrapClick(); });
}

void TKestline::BoxSelectionModeClick() {
  Memo->SetBoxSelectMode(!Memo->BoxSelectMode());
  // The mark is read back from the editor instead of being assumed, so it shows the mode actually
  // in force after the call.
  if (QAction *item = FindMenuItem(QStringLiteral("BoxSelectionMode")))
    item->setChecked(Memo->BoxSelectMode());
  UpdateToolButtonStates();
}

void TKestline::ShowGlobalOutputClick() {
  ToolPanel->setVisible(true);
  ToolPageControl->setCurrentWidget(SheetGlobalOutput);
  UpdateToolButtonStates();
}

// The preview keeps its state in both layouts.
void TKestline::ShowAllToolsClick() {
  // The toggle is called only for a hidden panel, which makes it a one-way show: running the
  // command twice changes nothing the second time. Each toggle also refreshes the tool buttons.
  if (LeftPanel->isHidden())
    ShowLeftPanelClick();
  if (ToolPanel->isHidden())
    ShowToolPanelClick();
}

void TKestline::HideAllToolsClick() {
  // The reverse guard: calling the toggle on a panel already hidden would bring it back.
  if (!LeftPanel->isHidden())
    ShowLeftPanelClick();
  if (!ToolPanel->isHidden())
    ShowToolPanelClick();
}

void TKestline::A1Click() {
  HideAllToolsClick();
  // Goes one step beyond HideAllToolsClick by closing the preview as well, again only if it is not
  // already hidden.
  if (!PreviewWholePanel->isHidden())
    ShowPreviewAreaClick();
}

// The window's own commands that are not tied to a subsystem's engine.
void TKestline::ConnectWindowCommands() {
  // All handlers share one signature, so a single loop can connect them. The lambda copies the
  // member pointer, because this local table is gone by the time a command runs.
  const std::pair<const char *, void (TKestline::*)()> commands[] = {
      {"Reopen", &TKestline::ReopenClick},
      {"Reopen2", &TKestline::Reopen2Click},
      {"SetActiveFolder", &TKestline::SetActiveFolderClick},
      {"SetActiveFolder2", &TKestline::SetActiveFolder2Click},
      {"BackDir", &TKestline::BackDirClick},
      {"NextDir", &TKestline::NextDirClick},
      {"BrowseCurrentFile", &TKestline::BrowseCurrentFileClick},
      {"BoxSelectionMode", &TKestline::BoxSelectionModeClick},
      {"ShowGlobalOutput", &TKestline::ShowGlobalOutputClick},
      {"SelLayoutFullMode", &TKestline::ShowAllToolsClick},
      {"SetLayoutToCodingMode", &TKestline::HideAllToolsClick},
      {"A1", &TKestline::A1Click},
  };
  for (const auto &[name, handler] : commands)
    ConnectMenuItem(QString::fromLatin1(name), [this, handler] { (this->*handler)(); });
}
