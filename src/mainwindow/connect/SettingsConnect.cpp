// The settings dialogs the option menu opens. Their Apply goes through the
// window's own set-up functions, so a changed option acts at once.
#include "mainwindow/frame/TKestline.h"

#include "assist/KeyAssist.h"
#include "assist/QuickInfo.h"
#include "assist/SmartEdit.h"
#include "checks/LinkSensor.h"
#include "checks/Outline.h"
#include "css/CssLadder.h"
#include "css/inspector/StyleInspector.h"
#include "documents/TAppInfo.h"
#include "documents/TGlobalOutput.h"
#include "mainwindow/connect/CssToolsConnect.h"
#include "mainwindow/frame/KestlineHost.h"
#include "platform/IniSettings.h"
#include "settings/TEditorOptionForm.h"
#include "settings/TEnvironmentOptionForm.h"
#include "settings/TLinkSensorOptionForm.h"

#include <QToolBar>

using namespace Qt::StringLiterals;

void TKestline::ConnectSettingsCommands() {
  ConnectMenuItem(u"OptionEditor"_s, [this] { OptionEditorClick(); });
  ConnectMenuItem(u"OptionEnvironment"_s, [this] { OptionEnvironmentClick(); });
  ConnectMenuItem(u"OptionLinkSensor"_s, [this] { OptionLinkSensorClick(); });
  ConnectMenuItem(u"LinkSensorOptions"_s, [this] { LinkSensorOptionsClick(); });
}

void TKestline::OptionEditorClick() {
  TEditorOptionForm form(this);
  ListFonts(form.Fonts, 3);
  form.ApplyToProgram = [this] {
    ApplyEditorSettings();
    AppInfo->LoadSettings();
  };
  PlaceDialogAtCaret(&form, this);
  form.exec();
}

void TKestline::OptionEnvironmentClick() {
  TEnvironmentOptionForm form(this);
  form.DataFolder = Settings().DataFolder();
  form.PluginFolder = AppInfo->SusieFolder;
  form.ScriptFolder = AppInfo->KlsFolder;
  form.InspectorFolder = AppInfo->InspectorFolder;
  form.MiniIcon = [this](int index) { return MiniIcons.Icon(index); };
  form.SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  // Picture plug-ins are not read on this platform: the list stays empty.
  form.OpenLink = [this, &form](const QString &target) { ShellOpen(&form, target, QString()); };
  form.ReloadSettings = [this] { ReloadEnvironmentSettings(); };
  PlaceDialogAtCaret(&form, this);
  form.exec();
}

// Each engine that keeps a copy of these options reads them again, in the
// order the document settings need: they are read first and last.
void TKestline::ReloadEnvironmentSettings() {
  // The inspector loads the definitions now named in the settings ("0").
  if (StyleInspector)
    StyleInspector->ReloadDefinitions(u"0"_s);
  AppInfo->LoadSettings();
  Host->RefreshClassFinder();
  if (CssTools && CssTools->CssLadder)
    CssTools->CssLadder->ResetAppearance();
  if (SmartEdit)
    SmartEdit->LoadSettings();
  if (KeyAssist)
    KeyAssist->LoadSettings();
  if (Outline)
    Outline->LoadSettings();
  GlobalOutput->LoadSettings();
  if (QuickInfo)
    QuickInfo->LoadSettings();
  ApplyTimerSettings(false);
  const auto fileBarFlag = [this](const QString &key) {
    return ReadIniInteger(u"Kestline.ini"_s, u"FILEBAR"_s, key, 0) != 0;
  };
  FileBarSideToolBar->setVisible(fileBarFlag(u"RightSideToolBar"_s));
  FileBarToolBar->setVisible(fileBarFlag(u"LeftSideToolBar"_s));
  AppInfo->LoadSettings();
}

void TKestline::OptionLinkSensorClick() {
  TLinkSensorOptionForm form(this);
  form.SmallIcon = [this](int index) { return SmallIconList.Icon(index); };
  form.ReloadLinkSensor = [this] {
    if (LinkSensor)
      LinkSensor->LoadOptions();
  };
  PlaceDialogAtCaret(&form, this);
  form.exec();
}

void TKestline::LinkSensorOptionsClick() { OptionLinkSensorClick(); }
