// The settings dialogs the option menu opens. Their Apply goes through the
// window's own set-up functions, so a changed option acts at once.
#include "mainwindow/frame/TKestline.h"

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
#include "mainwindow/connect/FileSelectorConnect.h"
#include "mainwindow/menus/MainMenu.h"
#include "panels/FileSelector.h"
#include "settings/TFileSelectorOptionForm.h"
#include "settings/TToolBarOptionForm.h"

#include <QToolBar>

using namespace Qt::StringLiterals;

void TKestline::ConnectSettingsCommands() {
  ConnectMenuItem(u"OptionEditor"_s, [this] { OptionEditorClick(); });
  ConnectMenuItem(u"OptionEnvironment"_s, [this] { OptionEnvironmentClick(); });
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
  LoadAssistSettings();
  if (Outline)
    Outline->LoadSettings();
  GlobalOutput->LoadSettings();
  ApplyTimerSettings(false);
  const auto fileBarFlag = [this](const QString &key) {
    return ReadIniInteger(u"Kestline.ini"_s, u"FILEBAR"_s, key, 0) != 0;
  };
  FileBarSideToolBar->setVisible(fileBarFlag(u"RightSideToolBar"_s));
  FileBarToolBar->setVisible(fileBarFlag(u"LeftSideToolBar"_s));
  AppInfo->LoadSettings();
}

// ---- File-selector options and tool-bar customisation

void TKestline::ConnectSettingsDialogCommands() {
  for (const QString &name : {u"OptionFileSelector"_s, u"O2"_s})
    ConnectMenuItem(name, [this] { OptionFileSelectorClick(); });
  ConnectMenuItem(u"OptionToolBar"_s, [this] { OptionToolBarClick(); });
  ConnectMenuItem(u"ShowToolBarOptionDirect"_s, [this] { ShowToolBarOptionDirectClick(); });
}

void TKestline::OptionFileSelectorClick() {
  TFileSelectorOptionForm form(this);
  form.CurrentFolder = CurrentFolder();
  form.PickColor = [this, &form](int &color) { return PickColor(&form, color); };
  form.ReloadFileSelector = [this] {
    if (!FileSelectorPanels || !FileSelectorPanels->FileSelector)
      return;
    FileSelectorPanels->FileSelector->LoadSettings();
    FileSelectorPanels->FileSelector->Reload();
  };
  PlaceDialogAtCaret(&form, this);
  form.exec();
}

void TKestline::OptionToolBarClick() { ShowToolBarOptions(0); }

// The tool bars' menu opens on the page of the bar that was right-clicked.
void TKestline::ShowToolBarOptionDirectClick() {
  const QAction *item = FindMenuItem(u"ShowToolBarOptionDirect"_s);
  ShowToolBarOptions(item ? ComponentTag(item) : 0);
}

void TKestline::ShowToolBarOptions(int initialTab) {
  TToolBarListSource source;
  source.FindMenuItem = [this](const QString &name) { return FindMenuItem(name); };
  source.TagOf = [](const QAction *item) { return ComponentTag(item); };
  source.LoadToolBarList = [this](QStringList &list, const QString &section, bool forceDefault) {
    LoadToolBarList(list, section, forceDefault);
  };
  TToolBarOptionForm form(source, this);
  form.InitialTab = initialTab;
  form.ImageList = [this](int index) { return MiniIcons.Icon(index); };
  form.RebuildToolBar = [this](int tab) {
    BuildToolBar(tab == 1 ? HtmlToolBar : MainToolBar);
    UpdateToolButtonStates();
  };
  form.exec();
}
