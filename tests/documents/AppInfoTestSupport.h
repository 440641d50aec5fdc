#pragma once

#include "documents/AppInfoHost.h"
#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "documents/TGlobalOutput.h"
#include "editor/view/NotePadView.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

namespace KlDocumentsTest {

// The main window as far as the document manager needs it: a real editor
// and file bar, a log, and records of what was asked of it.
class TFakeHost : public TAppInfoHost {
 public:
  TFakeHost();
  ~TFakeHost() override;

  TNotePad *Memo() override { return FMemo; }
  TFileBar *FileBar() override { return FBar; }
  QWidget *DialogOwner() override { return &FWindow; }
  QObject *MessageReceiver() override { return &FWindow; }
  TGlobalOutput *GlobalOutput() override { return &FLog; }
  QString Caption() const override { return FCaption; }
  void SetCaption(const QString &caption) override { FCaption = caption; }
  void SetStatusText(int panel, const QString &text) override { Status[panel] = text; }
  void SetFileBarPanelVisible(bool visible) override { FileBarVisible = visible; }
  double ScaleX(double value) const override { return value; }
  double ScaleY(double value) const override { return value; }
  QIcon SmallIcon(int) const override { return {}; }
  QIcon MiniIcon(int) const override { return {}; }
  QIcon Image22x12(int) const override { return {}; }
  bool ExecuteSaveDialog(TSaveDialogRequest &request) override;
  void PopupFileBarMenu(int tabIndex, QPoint) override { MenuPopups << u"bar:%1"_qs.arg(tabIndex); }
  void PopupFileTabMenu(int tabIndex, QPoint) override { MenuPopups << u"tab:%1"_qs.arg(tabIndex); }
  void UpdateToolButtonStates() override {}
  void SetTabStepButtons(bool previous, bool next) override { StepButtons = {previous, next}; }
  void SetMoveUpEnabled(bool) override {}
  void RefreshClassFinder() override {}
  void RefreshLocationBar() override {}
  void RefreshRelatedFiles() override {}
  bool RelatedFilesLocked() const override { return false; }
  QString RelatedFilesBaseFile() const override { return {}; }
  void LockRelativeFilesModeClick() override {}
  bool FileSelectorIsSearching() const override { return false; }
  void FileSelectorReload() override {}
  void FileSelectorSelectActiveFile() override {}
  void FileSelectorRepaint() override {}
  void FileSelectorBeginUpdate() override {}
  void FileSelectorEndUpdate() override {}
  void FileSelectorUpdateItemCharCode(const QString &) override {}
  QStringList FirstInsertionSnippets() override { return Snippets; }
  // The expansion is stopped by the script's bounds.
  bool ScanStops = false;
  QString ConfirmSnippet(const QStringList &candidates) override { return candidates.last(); }
  std::optional<QString> ScanText(const QString &text, QObject *) override {
    if (ScanStops)
      return std::nullopt;
    return text;
  }
  bool IsDeclaredCharset(const QString &, int) override { return true; }
  bool RunRestoreWizard(const QStringList &paths) override;
  void ShowLogPane() override { ++LogPaneShown; }

  // The Save dialog's answer: the chosen path, or empty for Cancel.
  std::function<QString(const TSaveDialogRequest &)> SaveDialogAnswer;
  int ChosenFilterIndex = 1;
  std::vector<TSaveDialogRequest> SaveDialogRequests;
  QMap<int, QString> Status;
  QStringList MenuPopups;
  QStringList Snippets;
  bool FileBarVisible = true;
  std::pair<bool, bool> StepButtons{false, false};
  // When set, the wizard is "available" and receives the snapshot list.
  bool HasWizard = false;
  int LogPaneShown = 0;
  QStringList WizardSnapshots;

 private:
  QWidget FWindow;
  TNotePad *FMemo;
  TFileBar *FBar;
  TGlobalOutput FLog;
  QString FCaption;
};

// A document manager on a temporary data folder with its folders created and
// its settings read; the editor's changes mark the active tab modified, as
// the main window does.
struct TAppInfoFixture {
  explicit TAppInfoFixture(const QString &dataFolder);
  ~TAppInfoFixture();
  TFakeHost Host;
  std::unique_ptr<TAppInfo> AppInfo;
  // Types into the editor as a user would (the tab becomes modified).
  void Type(const QString &text);
};

}  // namespace KlDocumentsTest
