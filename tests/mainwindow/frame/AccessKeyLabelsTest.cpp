// A label that shows an access key ("検索フォルダ(&F):") hands the focus to
// its field: without a buddy it shows the "&" itself and Alt+key reaches
// whatever else carries the letter.
#include "checks/ClipDetailForm.h"
#include "checks/FileSearchForm.h"
#include "checks/HtmlValidationDetailForm.h"
#include "checks/Search.h"
#include "checks/SearchForms.h"
#include "common/TestSupport.h"
#include "css/colors/CommonClrNameDlgForm.h"
#include "css/colors/CommonColorDlgForm.h"
#include "css/colors/SwatchForm.h"
#include "css/style/BuildStyleSheetForm.h"
#include "css/style/SelectorEditorForm.h"
#include "css/style/StyleApplyForm.h"
#include "documents/TAppInfo.h"
#include "documents/TCharcodeSelectForm.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/connect/FileSelectorConnect.h"
#include "mainwindow/connect/ScriptConnect.h"
#include "mainwindow/frame/AboutForm.h"
#include "mainwindow/frame/TKestline.h"
#include "panels/Favorites.h"
#include "panels/FileDialogs.h"
#include "panels/PictureBrowser.h"
#include "panels/SnippetForms.h"
#include "panels/TFileLogForm.h"
#include "panels/TFileRestoreWizardForm.h"
#include "preview/TPreviewSettingForm.h"
#include "preview/TRegistForms.h"
#include "script/KlsScript.h"
#include "script/TScriptAssistForm.h"
#include "script/TScriptEditorForm.h"
#include "script/TScriptToolBarOptionForm.h"
#include "settings/EditorThemes.h"
#include "settings/TEditSpecialwordForm.h"
#include "settings/TEditorOptionForm.h"
#include "settings/TEnvironmentOptionForm.h"
#include "settings/TFileSelectorOptionForm.h"
#include "settings/TLinkSensorOptionForm.h"
#include "settings/TShortCutListForm.h"
#include "settings/TShortCutOptionForm.h"
#include "settings/TThemeForm.h"
#include "settings/TToolBarOptionForm.h"
#include "tags/builders/ClickableMapBuilder.h"
#include "tags/builders/DocumentBuilder.h"
#include "tags/builders/FrameBuilder.h"
#include "tags/builders/TableBuilder.h"
#include "tags/dialogs/AreaDialog.h"
#include "tags/dialogs/DoctypeDialog.h"
#include "tags/dialogs/HeadElementDialogs.h"
#include "tags/dialogs/StyleSheetTypeDialog.h"
#include "tags/dialogs/TagAForm.h"
#include "tags/dialogs/TagFontDialogs.h"
#include "tags/dialogs/TagFormDialogs.h"
#include "tags/dialogs/TagImgForm.h"
#include "tags/dialogs/TagInputDialogs.h"
#include "tags/dialogs/TagSelectForm.h"
#include "tags/dialogs/TagTableDialogs.h"
#include "tags/values/CommonCNumDlg.h"
#include "tags/values/CommonClassDlg.h"
#include "tags/values/CommonPathDialogs.h"
#include "tags/values/CommonValueDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Whether a label's text carries an access key: an "&" before a character
// other than "&" (a doubled "&&" shows one "&").
bool HasAccessKey(const QString &text) {
  // Stopping one short of the end keeps text[i + 1] in range. An "&" as the last character is
  // therefore no access key, and an empty text never enters the loop.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&')
      continue;
    // In "検索フォルダ(&F):" the "&" is at index 7 and "F" follows it, so the answer is true there.
    if (text[i + 1] != u'&')
      return true;
    // Steps over the second half of a doubled "&&". In "ID&&CLASS" the pair is at 2 and 3; without
    // this step index 3 would be read as an "&" before "C" and reported as a key. "&&&F" still
    // counts, as its third "&" stands before "F".
    ++i;
  }
  return false;
}

// "<window>: <label text>" for each label of a window whose access key leads
// nowhere.
QStringList LabelsWithoutBuddy(const QWidget &window) {
  // findChildren searches the whole tree below the window, so labels on nested panels and on pages
  // not currently shown are looked at too.
  QStringList found;
  for (const QLabel *label : window.findChildren<QLabel *>()) {
    // Labels set to rich text are passed over because an "&" there begins a character entity. Only
    // the explicit format is excluded; a label left on automatic detection is still examined.
    if (label->textFormat() != Qt::RichText && HasAccessKey(label->text()) && !label->buddy())
      found << window.metaObject()->className() + QStringLiteral(": ") + label->text();
  }
  return found;
}

}  // namespace

// Gathers the failing labels of the main window and of each dialog into one list and checks it
// once at the end, so a single run names every offender instead of stopping at the first.
TEST(AccessKeyLabels, EveryLabelWithAnAccessKeyHasABuddy) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  // The script engine and the panels start once the window's show is handled.
  QCoreApplication::processEvents();
  // Fatal, because the raw pointer taken from it below is handed to the script dialogs and
  // dereferenced for one of them.
  ASSERT_TRUE(window.ScriptEngine->KlsScript);
  TAppInfo &appInfo = *window.AppInfo;
  TKlsScript *script = window.ScriptEngine->KlsScript.get();
  // The favourites dialogs get a host whose icon callback answers with an empty icon for any role,
  // as pictures play no part in this check.
  TFavoritesHost favorites;
  favorites.Icon = [](TFavoritesHost::TIconRole) { return QIcon(); };
  // Its address goes to the search dialog, so it has to outlive the loop that builds the dialogs.
  // The same holds for the other locals here, which the factories capture by reference.
  TSearchOptions searchOptions;
  // Filled from the running window's own objects; the raw pointers are borrowed, and the window
  // has to stay alive while the selector editor exists.
  TSelectorEditorForm::THost selectorHost;
  selectorHost.AppInfo = &appInfo;
  selectorHost.MainEditor = window.Memo;
  selectorHost.HtmlMethod = window.HtmlMethod.get();
  selectorHost.InspectorFolder = appInfo.InspectorFolder;
  QWidget *owner = &window;

  // Factories rather than finished dialogs, so that each one is built only when its turn comes and
  // is gone before the next. The table is kept by hand: a new dialog is covered only once it has
  // an entry here. Each entry must return a newly allocated widget, since the loop takes ownership
  // of it.
  const std::vector<std::function<QWidget *()>> makers = {
      [&] { return new TAboutForm(owner); },
      [&] { return new THtmlValidationDetailForm(owner, window.Memo); },
      [&] { return new TFileSearchForm(owner, window.SearchSensor.get()); },
      [&] { return new TClipDetailForm(owner, window.MultiHistory.get()); },
      [&] { return new TSearchForm(owner, &searchOptions); },
      [&] { return new TConfirmReplaceForm(owner); },
      [&] { return new TLineJumpForm(owner, window.Memo); },
      [&] { return new TFileLogForm(appInfo, owner); },
      [&] { return new TFileRestoreWizardForm(appInfo, owner); },
      [&] { return new TRegFavoriteForm(appInfo.FavoriteFolder, favorites, owner); },
      [&] {
        return new TFavoriteEditorForm(appInfo.FavoriteFolder, appInfo.DataFolder, favorites,
                                       owner);
      },
      [&] { return new TSnippetEditor(appInfo, TSnippetEditorHost(), owner); },
      [&] { return new TConfirmSnippetForm({}, appInfo.DataFolder, owner); },
      [&] { return new TCreateDirForm(owner); },
      [&] { return new TRenameFileForm(owner); },
      [&] { return new TFileSelectorOptionForm(owner); },
      [&] { return new TEditSpecialwordForm(owner); },
      [&] { return new TEditorOptionForm(owner); },
      [&] { return new TLinkSensorOptionForm(owner); },
      [&] { return new TShortCutListForm(window.menuBar(), owner); },
      [&] { return new TShortCutOptionForm(window.menuBar(), owner); },
      [&] { return new TToolBarOptionForm(TToolBarListSource(), owner); },
      [&] { return new TThemeForm(*window.EditorThemes, window.Memo, owner); },
      [&] { return new TEnvironmentOptionForm(owner); },
      [&] { return new TStyleApplyForm(owner); },
      [&] { return new TBuildStyleSheetForm(owner); },
      [&] { return new TSelectorEditorForm(owner, selectorHost); },
      [&] { return new TSwatchForm(owner); },
      [&] { return new TCommonColorDlgForm(owner); },
      [&] { return new TCommonClrNameDlgForm(owner); },
      [&] { return new TScriptToolBarOptionForm(owner, script, appInfo.ScriptsFolder); },
      [&] { return new TScriptEditorForm(owner, script, appInfo.ScriptsFolder); },
      [&] { return new TScriptAssistForm(*script, owner); },
      [&] {
        return new TPreviewSettingForm(owner, appInfo.ResourcesFolder, appInfo.DevicesFolder,
                                       appInfo.UserDevicesFolder);
      },
      [&] { return new TRegistAppForm(owner); },
      [&] { return new TRootFolderRegistForm(owner); },
      [&] { return new TUserAgentRegistForm(owner); },
      [&] { return new TBuildTableForm(owner); },
      [&] { return new TBuildFrameUnitForm(owner); },
      [&] { return new TBuildFrameForm(owner); },
      [&] { return new TBuildClickableMapForm(owner); },
      [&] { return new TBuildDocumentForm(owner); },
      [&] { return new TCommonFilePathDlgForm(owner); },
      [&] { return new TCommonPicPathDlgForm(owner); },
      [&] { return new TCommonCNumDlgForm(owner); },
      [&] { return new TCommonStrDlgForm(owner); },
      [&] { return new TCommonNumDlgForm(owner); },
      [&] { return new TCommonValueDlgForm(owner); },
      [&] { return new TCommonJavaFuncDlgForm(owner); },
      [&] { return new TCommonFontDlgForm(owner); },
      [&] { return new TCommonClassDlgForm(owner); },
      [&] { return new TTagOptionForm(owner); },
      [&] { return new TTagSelectForm(owner); },
      [&] { return new TStyleSheetTypeForm(owner); },
      [&] { return new TTagBaseForm(owner); },
      [&] { return new TTagLinkForm(owner); },
      [&] { return new TTagMetaForm(owner); },
      [&] { return new TTagMetaCharsetForm(owner); },
      [&] { return new TTagMetaReloadForm(owner); },
      [&] { return new TTagAreaForm(owner); },
      [&] { return new TTagDoctypeForm(owner); },
      [&] { return new TTagImgForm(owner); },
      [&] { return new TTagInputButtonsForm(owner); },
      [&] { return new TTagInputCheckboxForm(owner); },
      [&] { return new TTagInputImageForm(owner); },
      [&] { return new TTagInputTextForm(owner); },
      [&] { return new TTagTableForm(owner); },
      [&] { return new TTagTrForm(owner); },
      [&] { return new TTagTdForm(owner); },
      [&] { return new TTagAppletForm(owner); },
      [&] { return new TTagButtonForm(owner); },
      [&] { return new TTagFormForm(owner); },
      [&] { return new TTagTextareaForm(owner); },
      [&] { return new TTagFrameForm(owner); },
      [&] { return new TTagFramesetForm(owner); },
      [&] { return new TTagIframeForm(owner); },
      [&] { return new TTagAForm(owner); },
      [&] { return new TTagFontForm(owner); },
      [&] { return new TTagHForm(owner); },
      [&] { return new TTagHRForm(owner); },
      [&] { return new TTagRubyForm(owner); },
      [&] { return new TCharcodeSelectForm(*appInfo.FileControl, owner); },
  };
  // The window is searched before any factory runs. The dialogs are given the window as owner, and
  // a living child dialog would have its labels counted as the window's.
  QStringList found = LabelsWithoutBuddy(window);
  // The list only has to be empty, so a label reached both through the window and through the
  // browser would merely be named twice.
  found << LabelsWithoutBuddy(window.FileSelectorPanels->PictureBrowser());
  for (const auto &make : makers) {
    // Deletes the dialog at the end of each pass. A QObject destroyed first takes itself off its
    // parent's child list, so the window does not delete it again. The dialog is never shown, so
    // only what its construction sets up is checked.
    std::unique_ptr<QWidget> dialog(make());
    found << LabelsWithoutBuddy(*dialog);
  }
  EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
  // These two lines test the helper itself: if it always answered false, the list above would be
  // empty and the test would pass without checking anything.
  EXPECT_FALSE(HasAccessKey(QStringLiteral("ID&&CLASS")));
  EXPECT_TRUE(HasAccessKey(QStringLiteral("検索フォルダ(&F):")));
}

// The search-in-files dialog's Alt+F reaches the folder, not the keyword.
TEST(AccessKeyLabels, SearchFolderLabelLeadsToTheFolder) {
  KlTest::TempDataFolder data;
  // Built without an owner or a search sensor, so this test needs no main window.
  TFileSearchForm form(nullptr, nullptr);
  const QLabel *folder = nullptr;
  // The caption must match exactly, colon included. There is no break, so if several labels
  // carried it, the last one would be used.
  for (const QLabel *label : form.findChildren<QLabel *>())
    if (label->text() == QStringLiteral("検索フォルダ(&F):"))
      folder = label;
  // A changed caption leaves the pointer null; the test must stop here, as the next line
  // dereferences it.
  ASSERT_NE(folder, nullptr);
  // The test above is content with any buddy, so a label tied to the wrong field would pass there;
  // this one names the field. The cast gives both sides the QWidget pointer type that buddy()
  // returns.
  EXPECT_EQ(folder->buddy(), static_cast<QWidget *>(form.SearchDir));
}
