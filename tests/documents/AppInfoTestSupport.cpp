/*
 * Stands in for the main window with real widgets and scripted answers, and joins it to a document
 * manager. Editor changes flow through a handler into the active tab's modified flag, so the
 * handler must go before the manager does.
 */
#include "AppInfoTestSupport.h"

#include "editor/view/NotePadView.h"

namespace KlDocumentsTest {

TFakeHost::TFakeHost()
    : FMemo(new TNotePad(&FWindow)), FBar(new TFileBar(&FWindow)), FLog(FMemo, nullptr) {
  FLog.ShowNoticeHint = [](const QString &, const QString &, QPoint) {};
  FBar->resize(600, 24);
}

TFakeHost::~TFakeHost() = default;

bool TFakeHost::ExecuteSaveDialog(TSaveDialogRequest &request) {
  // Recorded before the answer is known, so cancelled dialogs count too and the record keeps the
  // file name as it was proposed.
  SaveDialogRequests.push_back(request);
  const QString chosen = SaveDialogAnswer ? SaveDialogAnswer(request) : QString();
  if (chosen.isEmpty())
    return false;
  request.FileName = chosen;
  request.FilterIndex = ChosenFilterIndex;
  return true;
}

bool TFakeHost::RunRestoreWizard(const QStringList &paths) {
  if (!HasWizard)
    return false;
  WizardSnapshots = paths;
  return true;
}

TAppInfoFixture::TAppInfoFixture(const QString &dataFolder) : AppInfo(std::make_unique<TAppInfo>(Host)) {
  AppInfo->SetDataFolder(dataFolder);
  AppInfo->CreateFolders();
  AppInfo->LoadSettings();
  Host.Memo()->OnModifiedChanged = [this](TNotePad *memo) {
    if (AppInfo && AppInfo->Ready)
      if (TTabItem *tab = AppInfo->GetActiveTab())
        tab->Modified = memo->Modified();
  };
}

TAppInfoFixture::~TAppInfoFixture() {
  // The editor belongs to Host, which outlives AppInfo, so a change during the manager's teardown
  // could otherwise still call the handler.
  Host.Memo()->OnModifiedChanged = nullptr;
  AppInfo.reset();
}

void TAppInfoFixture::Type(const QString &text) {
  TNotePad *memo = Host.Memo();
  memo->SetSelectedText(text);
  // Set directly because the handler ignores changes until the manager is Ready.
  if (TTabItem *tab = AppInfo->GetActiveTab())
    tab->Modified = true;
  memo->SetModified(true);
}

}  // namespace KlDocumentsTest
