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
#include "mainwindow/connect/FileSelectorConnect.h"
#include "mainwindow/connect/ScriptConnect.h"
#include "mainwindow/frame/AboutForm.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/menus/MainMenu.h"
#include "panels/FileSelector.h"
#include "platform/AppFolders.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/WebAddress.h"
#include "script/KlsScript.h"
#include "settings/TEditorOptionForm.h"
#include "settings/TEnvironmentOptionForm.h"
#include "settings/TFileSelectorOptionForm.h"
#include "settings/TLinkSensorOptionForm.h"
#include "settings/TShortCutListForm.h"
#include "settings/TShortCutOptionForm.h"
#include "settings/TToolBarOptionForm.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QToolBar>

using namespace Qt::StringLiterals;

void TKestline::ConnectSettingsCommands() {
  ConnectMenuItem(u"OptionEditor"_s, [this] { OptionEditorClick(); });
  ConnectMenuItem(u"OptionEnvironment"_s, [this] { OptionEnvironmentClick(); });
  // The option menu and the link list's popup open the same dialog.
  for (const QString &name : {u"OptionLinkSensor"_s, u"LinkSensorOptions"_s})
    ConnectMenuItem(name, [this] { OptionLinkSensorClick(); });
  ConnectShortcutAndHelpCommands();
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

// Keyboard shortcuts and the help menu.

namespace {

const QString NoResourcesMessage =
    u"システムリソースが不足しているため、ウインドウの作成に失敗しました。\r\n使用していないアプリケーションを終了してください。"_s;

}  // namespace

void TKestline::ConnectShortcutAndHelpCommands() {
  ConnectMenuItem(u"OptionShortCut"_s, [this] { OptionShortCutClick(); });
  ConnectMenuItem(u"ShowShortCutList"_s, [this] { ShowShortCutListClick(); });
  ConnectMenuItem(u"OpenReadmeText"_s, [this] { OpenReadmeTextClick(); });
  ConnectMenuItem(u"OpenInfoText"_s, [this] { OpenInfoTextClick(); });
  // The web pages are settings, empty by default: without one there is
  // nothing to open and the item stays disabled.
  if (!NetworkAddress(u"DocumentUrl"_s).isEmpty())
    ConnectMenuItem(u"ShowOnlineDocument"_s, [this] { ShowOnlineDocumentClick(); });
  if (!NetworkAddress(u"ContactForm"_s).isEmpty())
    ConnectMenuItem(u"SendMail"_s, [this] { SendMailClick(); });
}

// The shortcut dialogs read (and change) the main menu's items.
template <class TForm>
static void ShowMenuDialog(TKestline &window) {
  try {
    TForm form(window.MainMenu, &window);
    form.exec();
  } catch (const std::exception &) {
    MessageBox(&window, NoResourcesMessage, u"KEST LINE"_s, MB_ICONWARNING);
  }
}

void TKestline::OptionShortCutClick() {
  ShowMenuDialog<TShortCutOptionForm>(*this);
}

void TKestline::ShowShortCutListClick() {
  ShowMenuDialog<TShortCutListForm>(*this);
}

void TKestline::OpenReadmeTextClick() {
  ShellOpen(this, QDir(AppFolders::ResourcesFolder()).filePath(u"readme.txt"_s), QString());
}

void TKestline::OpenInfoTextClick() {
  ShellOpen(this, QDir(AppFolders::ResourcesFolder()).filePath(u"info.txt"_s), QString());
}

QString TKestline::NetworkAddress(const QString &key) const {
  return WebAddressSetting(key);
}

// Both pages ask once before the browser starts; a Yes is never asked again.
static void OpenWebPage(TKestline &window, const QString &question, const QString &address) {
  if (address.isEmpty())
    return;
  if (window.ReadIniInteger(u"Kestline.ini"_s, u"MANUAL"_s, u"ConfirmOpenManual"_s, 1) != 0 &&
      MessageBox(&window, question, u"KEST LINE"_s, MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  window.WriteIniInteger(u"Kestline.ini"_s, u"MANUAL"_s, u"ConfirmOpenManual"_s, 0);
  window.ShellOpen(&window, address, QString());
}

void TKestline::ShowOnlineDocumentClick() {
  OpenWebPage(*this,
              u"Kestlineのオンラインドキュメントを開くため、ブラウザーを起動します。\r\nよろしいですか？"
              "\r\n\r\n「はい」を選ぶと、次回からこの確認は表示されません。"_s,
              NetworkAddress(u"DocumentUrl"_s));
}

void TKestline::SendMailClick() {
  OpenWebPage(*this,
              u"Kestline公式サイトの問合せフォームをブラウザーで開きます。\r\nよろしいですか？"
              "\r\n\r\n「はい」を選ぶと、次回からこの確認は表示されません。"_s,
              NetworkAddress(u"ContactForm"_s));
}

// The mark of About is whether the script assist window is open, which the
// interpreter sets when it opens or closes the window; choosing the checkable
// item flips the mark first, so it is put back before anything else.
void TKestline::AboutClick() {
  TKlsScript *script = ScriptEngine ? ScriptEngine->KlsScript.get() : nullptr;
  if (QAction *about = FindMenuItem(u"About"_s))
    about->setChecked(script && script->AssistWindowOpen());
  if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) {
    (new TAboutForm(this))->show();
    return;
  }
  if (!script)
    return;
  if (script->AssistWindowOpen())
    script->CloseAssistWindow();
  else
    script->ShowAssistWindow();
}
