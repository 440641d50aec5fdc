/*
 * Answers the document manager's requests in one of three ways: straight from the main window's
 * members, through a hook that another pane has set, or through the window's SmartView. Nothing is
 * cached, so each call sees the window as it is at that moment. The plain forwards use controls
 * such as StatusBar and FileBarPanel without a null test, so BuildFormDesign has to run before
 * they are called.
 */
#include "mainwindow/frame/KestlineHost.h"

#include <QFrame>
#include <QTabWidget>

#include "documents/TFileBar.h"
#include "documents/TGlobalOutput.h"
#include "documents/TSmartView.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/TKestline.h"
#include "markup/HtmlMethod.h"
#include "panels/FileDialogs.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFrame>
#include <QMenu>

namespace {

// Drops whatever the hook returns, so it suits only hooks without an answer. Those that return
// something are tested where they are used, each with its own fallback.
template <typename F, typename... A>
void Call(const F &hook, A &&...arguments) {
  if (hook)
    hook(std::forward<A>(arguments)...);
}

}  // namespace

TNotePad *TKestlineHost::Memo() { return FForm.Memo; }
TFileBar *TKestlineHost::FileBar() { return FForm.FileBar; }
QWidget *TKestlineHost::DialogOwner() { return &FForm; }
QObject *TKestlineHost::MessageReceiver() { return &FForm; }
// Lends the pointer; the window keeps ownership, so the caller must not delete it.
TGlobalOutput *TKestlineHost::GlobalOutput() { return FForm.GlobalOutput.get(); }
QString TKestlineHost::Caption() const { return FForm.windowTitle(); }
void TKestlineHost::SetCaption(const QString &caption) { FForm.setWindowTitle(caption); }
void TKestlineHost::SetStatusText(int panel, const QString &text) {
  FForm.StatusBar->SetPanelText(panel, text);
}
void TKestlineHost::SetFileBarPanelVisible(bool visible) { FForm.FileBarPanel->setVisible(visible); }
double TKestlineHost::ScaleX(double value) const { return FForm.ScaleX(value); }
double TKestlineHost::ScaleY(double value) const { return FForm.ScaleY(value); }
QIcon TKestlineHost::SmallIcon(int index) const { return FForm.SmallIconList.Icon(index); }
QIcon TKestlineHost::MiniIcon(int index) const { return FForm.MiniIcons.Icon(index); }
QIcon TKestlineHost::Image22x12(int index) const { return FForm.Images22x12.Icon(index); }

// Copies the request into a file dialog request and runs it. The chosen name and filter index are
// written back only after acceptance; on false this method leaves both as the caller set them.
bool TKestlineHost::ExecuteSaveDialog(TSaveDialogRequest &request) {
  TFileDialogRequest dialog;
  dialog.Mode = TFileDialogRequest::TMode::Save;
  dialog.Folder = request.InitialFolder;
  dialog.FileName = request.FileName;
  dialog.Filters = FileDialogs::FiltersFromBars(request.Filter);
  dialog.FilterIndex = request.FilterIndex;
  // The descriptions already name their patterns ("HTML ファイル (*.html;*.htm)").
  dialog.HideFilterDetails = true;
  // The editor asks itself before a file is written over, with the tab that
  // shows it in mind: the dialog asking too would make it twice.
  dialog.ConfirmOverwrite = false;
  dialog.Completed = request.Completed;
  dialog.MayWrite = request.MayWrite;
  if (!FileDialogs::Execute(&FForm, dialog))
    return false;
  request.FileName = dialog.Chosen;
  request.FilterIndex = dialog.FilterIndex;
  return true;
}

// The popups' commands act on the tab whose index the popup's Tag holds.
void TKestlineHost::PopupFileBarMenu(int tabIndex, QPoint globalPos) {
  // Found by object name on each call; if there is no such menu, nothing happens. The Tag has to
  // be set before exec, which returns only after the menu has closed, when a chosen command has
  // already run.
  if (auto *menu = FForm.findChild<QMenu *>(QStringLiteral("FileBarMenu"))) {
    menu->setProperty("Tag", tabIndex);
    menu->exec(globalPos);
  }
}

void TKestlineHost::PopupFileTabMenu(int tabIndex, QPoint globalPos) {
  if (auto *menu = FForm.findChild<QMenu *>(QStringLiteral("FileTabMenu"))) {
    menu->setProperty("Tag", tabIndex);
    menu->exec(globalPos);
  }
}

void TKestlineHost::UpdateToolButtonStates() { Call(OnUpdateToolButtonStates); }
void TKestlineHost::SetTabStepButtons(bool previousEnabled, bool nextEnabled) {
  Call(OnSetTabStepButtons, previousEnabled, nextEnabled);
}
void TKestlineHost::SetMoveUpEnabled(bool enabled) { Call(OnSetMoveUpEnabled, enabled); }
void TKestlineHost::RefreshClassFinder() { Call(OnRefreshClassFinder); }
void TKestlineHost::RefreshLocationBar() { Call(OnRefreshLocationBar); }

void TKestlineHost::RefreshRelatedFiles() {
  if (FForm.SmartView)
    FForm.SmartView->Refresh(false);
}

// Without a SmartView the answer is false, the same as for an unlocked one.
bool TKestlineHost::RelatedFilesLocked() const {
  return FForm.SmartView && FForm.SmartView->IsLocked();
}

QString TKestlineHost::RelatedFilesBaseFile() const {
  return FForm.SmartView ? FForm.SmartView->BaseFile() : QString();
}

// A set hook replaces the built-in behaviour entirely. Otherwise the lock is toggled here, and the
// refresh comes after the change so that it works with the new state.
void TKestlineHost::LockRelativeFilesModeClick() {
  if (OnLockRelativeFilesModeClick) {
    OnLockRelativeFilesModeClick();
  } else if (FForm.SmartView) {
    if (FForm.SmartView->IsLocked())
      FForm.SmartView->Unlock();
    else
      FForm.SmartView->Lock();
    FForm.SmartView->Refresh(true);
  }
}

bool TKestlineHost::FileSelectorIsSearching() const {
  return OnFileSelectorIsSearching && OnFileSelectorIsSearching();
}
void TKestlineHost::FileSelectorReload() { Call(OnFileSelectorReload); }
void TKestlineHost::FileSelectorSelectActiveFile() { Call(OnFileSelectorSelectActiveFile); }
void TKestlineHost::FileSelectorRepaint() { Call(OnFileSelectorRepaint); }
void TKestlineHost::FileSelectorBeginUpdate() { Call(OnFileSelectorBeginUpdate); }
void TKestlineHost::FileSelectorEndUpdate() { Call(OnFileSelectorEndUpdate); }
void TKestlineHost::FileSelectorUpdateItemCharCode(const QString &path) {
  Call(OnFileSelectorUpdateItemCharCode, path);
}

// An unset hook gives an empty list, and ConfirmSnippet below likewise an empty string.
QStringList TKestlineHost::FirstInsertionSnippets() {
  return OnFirstInsertionSnippets ? OnFirstInsertionSnippets() : QStringList();
}

QString TKestlineHost::ConfirmSnippet(const QStringList &candidates) {
  return OnConfirmSnippet ? OnConfirmSnippet(candidates) : QString();
}

// Without a hook the text comes back unchanged, so an empty optional can only come from the hook
// itself.
std::optional<QString> TKestlineHost::ScanText(const QString &text, QObject *owner) {
  return OnScanText ? OnScanText(text, owner) : text;
}

// The cast isn't checked: `code` has to be the number of a TFileCode value.
bool TKestlineHost::IsDeclaredCharset(const QString &text, int code) {
  return THtmlMethod::IsDeclaredCharset(text, TFileCode(code));
}

// Does nothing until BuildToolPanel has made all three controls. The panel is shown as well as the
// page chosen, since a page in a hidden panel would stay unseen; the button states are updated
// last, to match the new visibility.
void TKestlineHost::ShowLogPane() {
  if (!FForm.ToolPanel || !FForm.ToolPageControl || !FForm.SheetGlobalOutput)
    return;
  FForm.ToolPanel->setVisible(true);
  FForm.ToolPageControl->setCurrentWidget(FForm.SheetGlobalOutput);
  UpdateToolButtonStates();
}

bool TKestlineHost::RunRestoreWizard(const QStringList &snapshotPaths) {
  return OnRunRestoreWizard && OnRunRestoreWizard(snapshotPaths);
}
