// The windows and services other parts of the program reach through the main
// window: the picture loader, the markup library's view of the open
// documents, the restore wizard after an abnormal end, the backup browser and
// the theme editor.
#include "mainwindow/frame/TKestline.h"

#include "documents/AppInfoDocuments.h"
#include "documents/TAnyPicture.h"
#include "documents/TAppInfo.h"
#include "mainwindow/frame/KestlineHost.h"
#include "markup/HtmlMethod.h"
#include "panels/TFileLogForm.h"
#include "panels/TFileRestoreWizardForm.h"
#include "settings/EditorThemes.h"
#include "settings/TThemeForm.h"

using namespace Qt::StringLiterals;

// Runs while the engines are made, right after the markup library.
void TKestline::ConnectPanelsAndTools() {
  AnyPicture = std::make_unique<TAnyPicture>(AppInfo->SusieFolder, GlobalOutput.get());
  AnyPicture->ScaleFontSize = [this](double points) { return ScaleFontSize(points); };
  MarkupDocuments = std::make_unique<TAppInfoDocuments>(*AppInfo);
  HtmlMethod->Documents = MarkupDocuments.get();
  Host->OnRunRestoreWizard = [this](const QStringList &snapshots) {
    return RunRestoreWizard(snapshots);
  };
}

// Once the main menu exists.
void TKestline::ConnectPanelCommands() {
  ConnectMenuItem(u"ShowFileLog"_s, [this] { ShowFileLogClick(); });
  ConnectMenuItem(u"OptionTheme"_s, [this] { OptionThemeClick(); });
}

// Before the markup library goes: it must not read documents that are gone.
void TKestline::ReleasePanelsAndTools() {
  if (HtmlMethod)
    HtmlMethod->Documents = nullptr;
  MarkupDocuments.reset();
  AnyPicture.reset();
}

// The wizard itself restores the chosen snapshots into modified tabs and
// deletes only what it restored or the user agreed to discard.
bool TKestline::RunRestoreWizard(const QStringList &snapshotPaths) {
  TFileRestoreWizardForm wizard(*AppInfo, this);
  wizard.SnapshotFiles = snapshotPaths;
  wizard.exec();
  return true;
}

// Several may be open at once; each deletes itself when closed.
void TKestline::ShowFileLogClick() {
  auto *form = new TFileLogForm(*AppInfo, this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
}

void TKestline::OptionThemeClick() {
  TThemeForm form(*EditorThemes, Memo, this);
  form.StandardIcon = [this](int index) { return StandardIcons.Icon(index); };
  form.SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  form.PickColor = [this, &form](TColor &color) {
    int value = int(color);
    if (!PickColor(&form, value))
      return false;
    color = TColor(value);
    return true;
  };
  form.exec();
}
