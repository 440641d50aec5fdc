/*
 * Declares the adapter through which document code reaches the main window without including its
 * class. The overrides form the interface that the document side calls; the public std::function
 * members are the other side, filled in by the panes that do the work. A call runs from an
 * override to its hook, at once and on the caller's thread. Hooks are looked up at each call, so
 * they can be set or replaced after the host is made.
 */
#pragma once

#include "documents/AppInfoHost.h"

#include <functional>

class TKestline;

// The main window as the document manager sees it. Services of panes that
// other parts of the window own are reached through the hooks below; a hook
// left unset does nothing (or answers "none").
class TKestlineHost : public TAppInfoHost {
 public:
  // Stores a reference to the form and touches nothing in it, so the host can be made before the
  // form's controls exist.
  explicit TKestlineHost(TKestline &form) : FForm(form) {}

  TNotePad *Memo() override;
  TFileBar *FileBar() override;
  QWidget *DialogOwner() override;
  QObject *MessageReceiver() override;
  TGlobalOutput *GlobalOutput() override;
  QString Caption() const override;
  void SetCaption(const QString &caption) override;
  void SetStatusText(int panel, const QString &text) override;
  void SetFileBarPanelVisible(bool visible) override;
  double ScaleX(double value) const override;
  double ScaleY(double value) const override;
  QIcon SmallIcon(int index) const override;
  QIcon MiniIcon(int index) const override;
  QIcon Image22x12(int index) const override;
  // `request` is both input and output: on true it holds the chosen file name and filter index.
  bool ExecuteSaveDialog(TSaveDialogRequest &request) override;
  void PopupFileBarMenu(int tabIndex, QPoint globalPos) override;
  void PopupFileTabMenu(int tabIndex, QPoint globalPos) override;
  void UpdateToolButtonStates() override;
  void SetTabStepButtons(bool previousEnabled, bool nextEnabled) override;
  void SetMoveUpEnabled(bool enabled) override;
  void RefreshClassFinder() override;
  void RefreshLocationBar() override;
  void RefreshRelatedFiles() override;
  bool RelatedFilesLocked() const override;
  QString RelatedFilesBaseFile() const override;
  // Works without its hook too, by toggling the lock of the window's SmartView.
  void LockRelativeFilesModeClick() override;
  bool FileSelectorIsSearching() const override;
  void FileSelectorReload() override;
  void FileSelectorSelectActiveFile() override;
  void FileSelectorRepaint() override;
  void FileSelectorBeginUpdate() override;
  void FileSelectorEndUpdate() override;
  void FileSelectorUpdateItemCharCode(const QString &path) override;
  QStringList FirstInsertionSnippets() override;
  QString ConfirmSnippet(const QStringList &candidates) override;
  std::optional<QString> ScanText(const QString &text, QObject *owner) override;
  bool IsDeclaredCharset(const QString &text, int code) override;
  bool RunRestoreWizard(const QStringList &snapshotPaths) override;
  void ShowLogPane() override;

  // Hooks of the panes owned elsewhere.
  std::function<void()> OnUpdateToolButtonStates;
  // Both states travel in one call, so the two buttons are updated together.
  std::function<void(bool previousEnabled, bool nextEnabled)> OnSetTabStepButtons;
  std::function<void(bool enabled)> OnSetMoveUpEnabled;
  std::function<void()> OnRefreshClassFinder;
  std::function<void()> OnRefreshLocationBar;
  // Setting this switches off the built-in toggle, so the hook has to change the lock and refresh
  // the list itself.
  std::function<void()> OnLockRelativeFilesModeClick;
  std::function<bool()> OnFileSelectorIsSearching;
  // True while the file selector lists a folder; closing waits for it.
  std::function<bool()> OnFileSelectorIsBusy;
  std::function<void()> OnFileSelectorReload;
  std::function<void()> OnFileSelectorSelectActiveFile;
  std::function<void()> OnFileSelectorRepaint;
  // Passed on one for one with OnFileSelectorEndUpdate. The host doesn't count or pair the calls,
  // so nesting is up to the hooks and their callers.
  std::function<void()> OnFileSelectorBeginUpdate;
  std::function<void()> OnFileSelectorEndUpdate;
  std::function<void(const QString &path)> OnFileSelectorUpdateItemCharCode;
  std::function<QStringList()> OnFirstInsertionSnippets;
  std::function<QString(const QStringList &candidates)> OnConfirmSnippet;
  // Its result is handed on as it is, including an empty optional, which the caller then has to
  // deal with.
  std::function<std::optional<QString>(const QString &text, QObject *owner)> OnScanText;
  std::function<bool(const QStringList &snapshotPaths)> OnRunRestoreWizard;

 private:
  // Not owned, and fixed for the host's whole life: the form has to outlive the host. Being a
  // reference, it also rules out assigning one host to another.
  TKestline &FForm;
};
